#pragma once
// The session of one open driver property sheet: the owner of everything
// the sheet allocates. It lives in a private heap of its own, and the
// SheetContext, the SheetState and the property-page records are allocated
// from that heap and go with it. The sheet's entry points create and free
// it; the pages read the caller's permission and reach the sheet's objects
// here.

#include "driver/ui/settings/DriverDevMode.h"
#include "driver/ui/sheetsupport/sheet/PrinterPropertyRecord.h"
#include "platform/base/types/WinTypes.h"
#include "platform/print/DriverUi.h"

class CDriverSettings;
class CThemeHelper;
class CHtmlHelpHost;
class CUiResources;

// Pages of a document sheet, in the order they are added.
constexpr int kDocumentPageCount = 3;

struct SheetSession {
  HANDLE heap;                         // destroyed last by FreeSheetSession
  PFNCOMPROPSHEET commonUiCallback;    // the common UI's service routine
  HANDLE commonUiHandle;               // its first argument
  LONG permission;                     // 1 unless the caller's fMode has DM_NOPERMISSION
  PrinterPropertyRecord property;
  BYTE resultDevMode[kDriverDevModeSize];
  HANDLE printer;                      // the caller's printer handle
  LONG_PTR pageHandles[kDocumentPageCount];
  CUiResources* resources;             // the sheet's resource modules, owned here
  CDriverSettings* settings;           // the one settings object of the sheet
  CThemeHelper* themeHelper;
  CHtmlHelpHost* helpHost;
};
