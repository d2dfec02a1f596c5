#pragma once
// The common property-sheet host that a printer driver's property sheets
// run in: it calls the driver's sheet function through its reasons (INIT,
// GET_INFO_HEADER, SET_RESULT for each page that reports, DESTROY), takes
// the pages the driver adds with CPSFUNC_ADD_HPROPSHEETPAGE and shows them
// as one modal property sheet. The module "compstui.dll" of ours exports it
// as CommonPropertySheetUIW.

#include "platform/print/DriverUi.h"
#include "platform/ui/window/WinUser.h"

// Runs the sheet of `sheet` for `lParam` (the sheet's lParamInit) modally
// over `owner`. *result becomes CPSUI_OK when the user ended the sheet with
// OK or applied its changes, else CPSUI_CANCEL. Answers 1 when the sheet
// was shown, -1 when the sheet function refused INIT or added no page (then
// *result is left alone).
LONG RunCommonPropertySheet(HWND owner, PFNPROPSHEETUI sheet, LPARAM lParam, DWORD* result);
