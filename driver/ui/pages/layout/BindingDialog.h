#pragma once
// The binding settings of two-sided printing (modal dialog 4100): the
// binding edge (left, top, right), the binding margin with its allowed
// range, and the margin's unit (0.1 mm or 0.01 inch). The settings change
// while the dialog is open; Cancel puts back the DEVMODE taken when it
// opened.

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

INT_PTR BindingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
