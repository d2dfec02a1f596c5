#pragma once
// Control groups of a dialog: the controls from one WS_GROUP control up to
// the next one, in z-order.

#include <vector>

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

std::vector<HWND> GroupOf(HWND control);
bool IsAutoRadio(HWND hwnd);
bool IsRadio(HWND hwnd);

}  // namespace ui::detail
