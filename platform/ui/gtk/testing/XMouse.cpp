#include "platform/ui/gtk/testing/XMouse.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace uitest {

namespace {

// The display's connection when the X server makes pointer events, or null.
Display* PointerServer() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  Display* server = gdk_x11_display_get_xdisplay(display);
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(server, &event, &error, &major, &minor) ? server : nullptr;
}

}  // namespace

bool ClickOnScreen(int x, int y, unsigned button) {
  Display* server = PointerServer();
  if (server == nullptr) return false;
  // The server takes the requests in order: the press comes where the
  // pointer has just gone.
  XTestFakeMotionEvent(server, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(server, button, True, CurrentTime);
  XTestFakeButtonEvent(server, button, False, CurrentTime);
  XFlush(server);
  return true;
}

bool DoubleClickOnScreen(int x, int y) {
  Display* server = PointerServer();
  if (server == nullptr) return false;
  XTestFakeMotionEvent(server, -1, x, y, CurrentTime);
  XFlush(server);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // The four events reach the server together, so that the presses are
  // no farther apart than a double click's time on a busy machine.
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(server, 1, True, CurrentTime);
    XTestFakeButtonEvent(server, 1, False, CurrentTime);
  }
  XFlush(server);
  return true;
}

bool DragOnScreen(int fromX, int fromY, int toX, int toY) {
  Display* server = PointerServer();
  if (server == nullptr) return false;
  // A hand takes its time: whoever the press went to (a window manager
  // starting a move) has seen it, and each step, before the next comes.
  const auto pause = [server] {
    XFlush(server);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  };
  XTestFakeMotionEvent(server, -1, fromX, fromY, CurrentTime);
  XTestFakeButtonEvent(server, 1, True, CurrentTime);
  pause();
  constexpr int kSteps = 10;
  for (int step = 1; step <= kSteps; ++step) {
    XTestFakeMotionEvent(server, -1, fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps,
                         CurrentTime);
    pause();
  }
  XTestFakeButtonEvent(server, 1, False, CurrentTime);
  XFlush(server);
  return true;
}

bool ClickOnWidget(GtkWidget* widget, unsigned button) {
  if (widget == nullptr || !gtk_widget_get_mapped(widget)) return false;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, originX = 0, originY = 0;
  gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                   gtk_widget_get_allocated_height(widget) / 2, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
  return ClickOnScreen(originX + x, originY + y, button);
}

}  // namespace uitest
