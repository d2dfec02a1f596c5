#pragma once
// The page order of two-up and four-up layouts (modal dialog 3570), chosen
// with four owner-drawn picture buttons 3572 to 3575 (orders 0 to 3). A
// two-up layout whose pages sit one above the other offers only order 2.
// Cancel puts back the DEVMODE and the order shown when it opened.

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

class CDriverSettings;

INT_PTR PageOrderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The printable area is at least as tall as it is wide, as the page order
// and its pictures read it.
BOOL IsPrintableAreaTall(CDriverSettings* settings);
