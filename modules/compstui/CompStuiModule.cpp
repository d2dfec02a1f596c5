// "compstui.dll" of ours: the common property-sheet host that the print
// system and a driver's entry points load by name for each sheet.

#include "platform/ui/dialogs/CommonPropertySheetHost.h"

extern "C" __attribute__((visibility("default"))) LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI sheet,
                                                                              LPARAM lParam, DWORD* result) {
  try {
    return RunCommonPropertySheet(owner, sheet, lParam, result);
  } catch (...) {
    return -1;
  }
}
