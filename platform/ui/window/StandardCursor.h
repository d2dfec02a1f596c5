#pragma once
// The standard cursors (IDC_ARROW...) as handles that backends can read.

#include "platform/ui/window/WinUser.h"

namespace ui {

// The IDC_ number of a standard cursor handle, or 0 for any other handle.
int StandardCursorId(HCURSOR cursor);

}  // namespace ui
