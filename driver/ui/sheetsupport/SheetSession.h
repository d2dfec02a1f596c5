#pragma once
// The session of one open driver property sheet: the owner of everything
// the sheet allocates. The sheet's entry points create and free it; the
// pages read the caller's permission and reach the sheet's objects here.

#include "driver/ui/ddi/PrinterPropertyRecord.h"
#include "driver/ui/settings/DriverDevMode.h"
#include "platform/base/WinTypes.h"
#include "platform/print/DriverUi.h"

class CDriverSettings;
class CThemeHelper;
class CHtmlHelpHost;
class UiResourceServices;

// Pages of a document sheet, in the order they are added.
constexpr int kDocumentPageCount = 3;

struct SheetSession {
  HANDLE heap;                        // destroyed last by FreeSheetSession
  PFNCOMPROPSHEET commonUiCallback;   // the common UI's service routine
  HANDLE commonUiHandle;              // its first argument
  LONG permission;  // 1 when the caller may change the settings
  PrinterPropertyRecord property;
  BYTE resultDevMode[kDriverDevModeSize];
  HANDLE printer;  // the caller's printer handle
  LONG_PTR pageHandles[kDocumentPageCount];
  UiResourceServices* resources;
  CDriverSettings* settings;  // the one settings object of the sheet
  CThemeHelper* themeHelper;
  CHtmlHelpHost* helpHost;
};
