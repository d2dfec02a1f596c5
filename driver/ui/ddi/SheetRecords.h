#pragma once
// The life of the records every page and dialog of a driver property
// sheet shares (SheetContext.h, SheetSession.h). A SheetSession owns
// everything the sheet allocates: it lives in a private heap of its own,
// and the SheetContext, the SheetState and the property-page records are
// allocated from that heap and go with it.

#include "driver/ui/sheetsupport/SheetContext.h"
#include "driver/ui/sheetsupport/SheetSession.h"

// Mode 1 (device sheet) ignores the input DEVMODE; mode 2 (document sheet
// and the no-UI paths) merges it. Null when any step fails.
constexpr int kSessionDevice = 1;
constexpr int kSessionDocument = 2;
SheetSession* CreateSheetSession(HANDLE printer, const DEVMODEW* input, int mode);
// Deletes the settings object and destroys the heap (the session with it).
void FreeSheetSession(SheetSession* session);
// A zero-filled block of the session's heap, or null.
void* SessionAlloc(SheetSession* session, SIZE_T bytes);
