#include "platform/ui/gtk/GtkFrames.h"

#include <thread>

// Last: Xlib's names (None, Status) would clash with others'.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace ui::gtk {

namespace {

// The display's X connection, or null when the display is not X.
Display* XDisplayOf(GdkDisplay* display) {
  return display != nullptr && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

// The window that holds `window` below the root (a window manager's frame
// or a part of one), or 0 when the root holds it or it is gone.
Window ParentBelowRoot(Display* x, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(x, window, &root, &parent, &children, &count)) return 0;
  if (children != nullptr) XFree(children);
  return parent == root ? 0 : parent;
}

}  // namespace

unsigned long ScreenFrameOf(GdkWindow* window) {
  if (window == nullptr || !gdk_window_is_viewable(window)) return 0;
  GdkDisplay* display = gdk_window_get_display(window);
  Display* x = XDisplayOf(display);
  if (x == nullptr) return 0;
  // Up from the window to the child of the root that holds it.
  Window at = GDK_WINDOW_XID(window);
  gdk_x11_display_error_trap_push(display);
  while (const Window up = ParentBelowRoot(x, at)) at = up;
  gdk_x11_display_error_trap_pop_ignored(display);
  return at;
}

bool InFrame(GdkWindow* window) {
  GdkDisplay* display = window != nullptr ? gdk_window_get_display(window) : nullptr;
  Display* x = XDisplayOf(display);
  if (x == nullptr) return false;
  gdk_x11_display_error_trap_push(display);
  const bool framed = ParentBelowRoot(x, GDK_WINDOW_XID(window)) != 0;
  gdk_x11_display_error_trap_pop_ignored(display);
  return framed;
}

bool FrameOnScreen(unsigned long frame) {
  GdkDisplay* display = gdk_display_get_default();
  Display* x = XDisplayOf(display);
  if (x == nullptr || frame == 0) return false;
  // A frame the window manager destroyed is off the screen too.
  XWindowAttributes attributes{};
  gdk_x11_display_error_trap_push(display);
  const bool known = XGetWindowAttributes(x, frame, &attributes) != 0;
  gdk_x11_display_error_trap_pop_ignored(display);
  return known && attributes.map_state == IsViewable;
}

void WaitUntilOffScreen(unsigned long frame, std::chrono::steady_clock::time_point until) {
  while (FrameOnScreen(frame) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace ui::gtk
