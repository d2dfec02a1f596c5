#pragma once
// Control groups of a dialog: the controls from one WS_GROUP control up to
// the next one, in z-order.

#include <vector>

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

std::vector<HWND> GroupOf(HWND control);
bool IsAutoRadio(HWND hwnd);
bool IsRadio(HWND hwnd);
// Where the keyboard goes for a control it is sent to: for an unchecked
// radio button, the checked one of its group, when the group has one; for
// anything else the control itself.
HWND CheckedRadioOr(HWND control);

}  // namespace ui::detail
