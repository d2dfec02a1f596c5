#pragma once
// Window geometry: the frame around the client area and where a window's
// client area lies on the screen.

#include "platform/ui/detail/Window.h"

namespace ui::detail {

// The widths of the frame on each side (caption, borders, menu bar, the
// window's own scroll bars) between the window and its client rectangle.
RECT FrameInsets(const Window& w);
RECT ClientRectOf(const Window& w);  // in client coordinates
POINT ClientOriginOnScreen(const Window& w);
RECT WindowRectOnScreen(const Window& w);

}  // namespace ui::detail
