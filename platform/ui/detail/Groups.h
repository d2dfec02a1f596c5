#pragma once
// Control groups of a dialog: the controls from one WS_GROUP control up to
// the next one, in z-order.

#include <vector>

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

std::vector<HWND> GroupOf(HWND control);
bool IsAutoRadio(HWND hwnd);
bool IsRadio(HWND hwnd);
// Whether the dialog manager counts a control as shown: by its own style,
// not by the windows above it, so that a dialog being made, which shows
// only once its initialisation has given the keyboard to a control, finds
// its tab stops; a hidden property page is left out.
bool ShownInDialog(HWND control);
// Where the keyboard goes for a control it is sent to: for an unchecked
// radio button, the checked one of its group, when the group has one; for
// anything else the control itself.
HWND CheckedRadioOr(HWND control);
// The control a dialog (or a property page) gives the keyboard first: its
// first tab stop, or the checked radio button of the group that stop
// begins; null when it has no tab stop.
HWND FirstTabItem(HWND dialog);

}  // namespace ui::detail
