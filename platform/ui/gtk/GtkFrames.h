#pragma once
// The frames a window manager draws around top-level windows, as the X
// server tells of them. When a window of ours is hidden, the window
// manager takes its frame off the screen on its own time, and only then do
// the windows under it hear that they must be drawn again.

#include <chrono>

typedef struct _GdkWindow GdkWindow;

namespace ui::gtk {

// The window that stands for a shown top-level window on the screen: the
// window manager's frame around it, or the window itself when it has none
// (or the display is not X); 0 when it is not shown.
unsigned long ScreenFrameOf(GdkWindow* window);
// Whether a window manager holds the top-level window in a frame of its
// own: its X parent is not the root. False when the display is not X.
bool InFrame(GdkWindow* window);
// Whether that frame is still on the screen.
bool FrameOnScreen(unsigned long frame);
// Waits until the frame has left the screen, or the time has come.
void WaitUntilOffScreen(unsigned long frame, std::chrono::steady_clock::time_point until);

}  // namespace ui::gtk
