#pragma once
// Making and freeing the session every page and dialog of a driver
// property sheet shares; the session, the shared state and the context
// records themselves are the page services' (SheetSession.h,
// SheetContext.h).

#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/SheetSession.h"
#include "platform/base/types/WinTypes.h"
#include "platform/print/DriverUi.h"

// Mode 1 (device sheet) ignores the input DEVMODE; mode 2 (document sheet
// and the no-UI paths) merges it. Null when any step fails.
constexpr int kSessionDevice = 1;
constexpr int kSessionDocument = 2;
SheetSession* CreateSheetSession(HANDLE printer, const DEVMODEW* input, int mode);
// Deletes the settings object and destroys the heap (the session with it).
void FreeSheetSession(SheetSession* session);
// A zero-filled block of the session's heap, or null.
void* SessionAlloc(SheetSession* session, SIZE_T bytes);
