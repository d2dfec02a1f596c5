#pragma once
// The session of one open driver property sheet: the owner of everything
// the sheet allocates. The sheet's entry points create and free it; the
// pages read the caller's permission and reach the sheet's objects here.

#include "driver/ui/settings/DriverDevMode.h"
#include "platform/base/WinTypes.h"

class CDriverSettings;
class CThemeHelper;
class CHtmlHelpHost;
class UiResourceServices;

using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE comPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

struct SheetSession {
  HANDLE heap;
  PFNCOMPROPSHEET commonUiCallback;
  HANDLE commonUiHandle;
  LONG permission;  // 1 when the caller may change the settings
  BYTE propertyRecord[88];
  BYTE resultDevMode[kDriverDevModeSize];
  HANDLE printer;
  LONG_PTR pageHandles[3];
  UiResourceServices* resources;
  CDriverSettings* settings;
  CThemeHelper* themeHelper;
  CHtmlHelpHost* helpHost;
};
