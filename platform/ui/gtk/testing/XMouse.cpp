#include "platform/ui/gtk/testing/XMouse.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace uitest {

bool ClickOnScreen(int x, int y) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* server = gdk_x11_display_get_xdisplay(display);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(server, &event, &error, &major, &minor)) return false;
  // The server takes the requests in order: the press comes where the
  // pointer has just gone.
  XTestFakeMotionEvent(server, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(server, 1, True, CurrentTime);
  XTestFakeButtonEvent(server, 1, False, CurrentTime);
  XFlush(server);
  return true;
}

bool ClickOnWidget(GtkWidget* widget) {
  if (widget == nullptr || !gtk_widget_get_mapped(widget)) return false;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, originX = 0, originY = 0;
  gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                   gtk_widget_get_allocated_height(widget) / 2, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
  return ClickOnScreen(originX + x, originY + y);
}

}  // namespace uitest
