#include "platform/ui/gtk/testing/XKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace uitest {

bool TypeOnKeyboard(GtkWidget* window, const char* key, KeyStroke stroke) {
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* shown = window != nullptr ? gtk_widget_get_window(window) : nullptr;
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display) || shown == nullptr || !gdk_window_is_viewable(shown)) {
    return false;
  }
  Display* x = gdk_x11_display_get_xdisplay(display);
  int event = 0, error = 0, major = 0, minor = 0;
  const KeySym symbol = XStringToKeysym(key);
  const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(x, symbol) : 0;
  if (!XTestQueryExtension(x, &event, &error, &major, &minor) || code == 0) return false;
  // The server takes the requests in order: the key goes to the window
  // that has just been given the focus.
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(x, GDK_WINDOW_XID(shown), RevertToParent, CurrentTime);
  const bool focused = gdk_x11_display_error_trap_pop(display) == 0;
  if (!focused) return false;
  if (stroke != KeyStroke::kRelease) XTestFakeKeyEvent(x, code, True, CurrentTime);
  if (stroke != KeyStroke::kPress) XTestFakeKeyEvent(x, code, False, CurrentTime);
  XFlush(x);
  return true;
}

}  // namespace uitest
