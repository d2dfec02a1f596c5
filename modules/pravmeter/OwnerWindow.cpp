#include "modules/pravmeter/OwnerWindow.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/ProcessLifeProperty.h"

// Last: Xlib's names (None, Status) would clash with those above.
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// How deep below the root a program's top-level window may lie: the root's
// own child without a window manager, inside the frame of one (which may
// nest it once more) with one.
constexpr int kFrameDepth = 3;

// Whether a window carries a process id: a program's top-level window.
bool CarriesProcessId(Display* display, Window window, Atom pidAtom) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
          Success ||
      !data) {
    return false;
  }
  XFree(data);
  return type == XA_CARDINAL && format == 32 && count == 1;
}

// The life a window's process put on it ("" where none).
std::string LifeOf(Display* display, Window window, Atom lifeAtom) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string life;
  if (XGetWindowProperty(display, window, lifeAtom, 0, 16, False, XA_STRING, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (type == XA_STRING && format == 8 && after == 0) life.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return life;
}

struct Atoms {
  Atom pid;
  Atom life;
};

// The shown top-level windows of the process of `life` under `parent`
// that are no dialog of another, bottom first (the stacking order). A
// window that carries a process id is a program's top-level window, so
// the walk goes no deeper there.
void Collect(Display* display, Window parent, int depth, const std::string& life, const Atoms& atoms,
             std::vector<Window>* found) {
  Window root = 0, above = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &above, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
        attributes.override_redirect) {
      continue;
    }
    if (!CarriesProcessId(display, children[i], atoms.pid)) {
      if (depth > 1) Collect(display, children[i], depth - 1, life, atoms, found);
      continue;
    }
    Window owner = 0;
    if (LifeOf(display, children[i], atoms.life) == life && !XGetTransientForHint(display, children[i], &owner)) {
      found->push_back(children[i]);
    }
  }
  if (children) XFree(children);
}

}  // namespace

unsigned long OwnerWindowOf(GdkDisplay* display, const ProcessLife& life) {
  if (!display || !GDK_IS_X11_DISPLAY(display) || life.key.empty()) return 0;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  std::vector<Window> found;
  // The other program's windows may go while they are looked at.
  gdk_x11_display_error_trap_push(display);
  const Atoms atoms{XInternAtom(x, "_NET_WM_PID", False), XInternAtom(x, kProcessLifeProperty, False)};
  Collect(x, DefaultRootWindow(x), kFrameDepth, life.Text(), atoms, &found);
  gdk_x11_display_error_trap_pop_ignored(display);
  return found.empty() ? 0 : found.back();
}

bool MarkTransientForOwner(HWND window, const ProcessLife& life) {
  ui::GtkBackend* backend = ui::GtkBackend::Current();
  GtkWidget* widget = backend ? backend->WidgetOf(window) : nullptr;
  if (!widget || !GTK_IS_WINDOW(widget)) return false;
  gtk_widget_realize(widget);
  GdkWindow* own = gtk_widget_get_window(widget);
  GdkDisplay* display = own ? gdk_window_get_display(own) : nullptr;
  const unsigned long owner = OwnerWindowOf(display, life);
  if (!owner) return false;
  // Set with Xlib: GDK's own call wants an object for the other program's
  // window, which would have to live as long as this one.
  XSetTransientForHint(GDK_DISPLAY_XDISPLAY(display), gdk_x11_window_get_xid(own), owner);
  return true;
}
