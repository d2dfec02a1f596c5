#pragma once
// How the built-in controls tell their parent what happened.

#include "platform/ui/window/WinUser.h"
#include "platform/ui/backend/Backend.h"

namespace ui::detail {

// WM_COMMAND (id, code) from a control to its parent.
void NotifyCommand(HWND control, WORD code);
// WM_NOTIFY to the parent; fills hwndFrom and idFrom of the record first.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);
// Tells the backend that a window changed.
void Changed(HWND hwnd, WindowChange what);

}  // namespace ui::detail
