// Drawing areas: what a window paints, shown from the surface of its
// top-level window, the mouse over it told to the window as the platform's
// mouse messages, a window's own scroll bars and the up-down control.

#include "platform/ui/gtk/GtkAreas.h"

#include <cairo.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ui/backend/WindowSurfaces.h"
#include "platform/ui/detail/Input.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/gtk/GtkWindows.h"
#include "platform/ui/window/CommCtrl.h"

namespace ui {

namespace gtk {

namespace {

constexpr double WHEEL_DELTA_UNITS = 120.0;

// Keys of the data GTK widgets carry for the handlers: an area that shows
// only its window's client area (a top-level window's), and the
// smooth-scroll distance not yet sent as wheel notches.
constexpr const char* kClientOnly = "kavelo-client-only";
constexpr const char* kWheelRest = "kavelo-wheel-rest";

// Where a drawing area starts on the screen: the client area of a
// top-level window, the whole window of a child.
POINT AreaOrigin(GtkWidget* area, HWND hwnd) {
  if (g_object_get_data(G_OBJECT(area), kClientOnly)) return ClientOrigin(hwnd);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return POINT{rect.left, rect.top};
}

gboolean OnDraw(GtkWidget* area, cairo_t* cr, gpointer data) {
  const HWND hwnd = HwndOf(data);
  if (!IsWindow(hwnd)) return FALSE;
  // Parents paint before their children: a parent that paints later would
  // cover what the child painted in the pixels they share.
  std::vector<HWND> chain;
  for (HWND w = hwnd; w != nullptr; w = (GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr) {
    chain.push_back(w);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) UpdateWindow(*it);
  const HWND root = GetAncestor(hwnd, GA_ROOT);
  cairo_surface_t* surface = WindowSurfaces::Instance().SurfaceOf(root);
  if (!surface) return FALSE;
  RECT rootRect{};
  GetWindowRect(root, &rootRect);
  const POINT origin = AreaOrigin(area, hwnd);
  cairo_set_source_surface(cr, surface, rootRect.left - origin.x, rootRect.top - origin.y);
  cairo_paint(cr);
  return TRUE;
}

UINT ButtonMessage(const GdkEventButton* e, bool down) {
  if (e->button == 3) return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (e->button == 2) return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
}

WPARAM KeyFlags(guint state) {
  WPARAM flags = 0;
  if (state & GDK_SHIFT_MASK) flags |= MK_SHIFT;
  if (state & GDK_CONTROL_MASK) flags |= MK_CONTROL;
  if (state & GDK_BUTTON1_MASK) flags |= MK_LBUTTON;
  if (state & GDK_BUTTON3_MASK) flags |= MK_RBUTTON;
  return flags;
}

// A press (with the input's time) may become a double click; the other
// mouse messages are queued as they come.
void PostMouse(GtkWidget* area, HWND hwnd, UINT message, WPARAM flags, double x, double y,
               std::optional<guint32> pressTime = std::nullopt) {
  const POINT origin = AreaOrigin(area, hwnd);
  POINT client{static_cast<LONG>(x) + origin.x, static_cast<LONG>(y) + origin.y};
  const POINT screen = client;
  ScreenToClient(hwnd, &client);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
  if (pressTime) {
    detail::PostButtonPress(hwnd, message, flags, at, screen, *pressTime);
  } else {
    detail::PostInput(hwnd, message, flags, at, screen);
  }
}

// The entry (an edit box's, or an editable combo box's) among the widgets
// over the area whose drawn field holds the point of the area. GTK gives an
// entry only the clicks on its text, not those on its frame and padding, up
// to 3 pixels in from its edges: those came to the area under the entry,
// which took the keyboard from the box, and what was typed next was lost.
GtkWidget* EntryUnder(GtkWidget* area, double x, double y) {
  struct Search {
    GtkWidget* area;
    double x, y;
    GtkWidget* found;
  } search{area, x, y, nullptr};
  struct Walk {
    static void Visit(GtkWidget* widget, gpointer data) {
      auto* s = static_cast<Search*>(data);
      if (s->found != nullptr || widget == s->area || !gtk_widget_is_drawable(widget)) return;
      if (GTK_IS_ENTRY(widget)) {
        int ex = 0, ey = 0;
        gtk_widget_translate_coordinates(s->area, widget, static_cast<int>(s->x), static_cast<int>(s->y), &ex, &ey);
        if (ex >= 0 && ey >= 0 && ex < gtk_widget_get_allocated_width(widget) && ey < gtk_widget_get_allocated_height(widget)) {
          s->found = widget;
        }
      } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), Visit, data);
      }
    }
  };
  if (GtkWidget* parent = gtk_widget_get_parent(area); parent != nullptr && GTK_IS_CONTAINER(parent)) {
    gtk_container_forall(GTK_CONTAINER(parent), Walk::Visit, &search);
  }
  return search.found;
}

// A press on an entry's frame takes the keyboard to the entry, the caret
// before the character nearest to it, as a press on its text does.
void PutCaretInEntry(GtkWidget* area, GtkWidget* entry, double x, double y) {
  int ex = 0, ey = 0;
  gtk_widget_translate_coordinates(area, entry, static_cast<int>(x), static_cast<int>(y), &ex, &ey);
  int layoutX = 0, layoutY = 0;
  gtk_entry_get_layout_offsets(GTK_ENTRY(entry), &layoutX, &layoutY);
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(gtk_entry_get_layout(GTK_ENTRY(entry)), (ex - layoutX) * PANGO_SCALE, 0, &index, &trailing);
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry));
  const int byte = gtk_entry_layout_index_to_text_index(GTK_ENTRY(entry), index);
  const glong at = g_utf8_pointer_to_offset(text, text + byte) + trailing;
  gtk_widget_grab_focus(entry);
  gtk_editable_set_position(GTK_EDITABLE(entry), static_cast<gint>(std::min<glong>(at, g_utf8_strlen(text, -1))));
}

gboolean OnButton(GtkWidget* area, GdkEventButton* e, gpointer data) {
  // The window model makes its own double clicks of the presses, as the
  // system does: GTK's second press of a double click would come as a
  // press and then once more as a double click.
  if (e->type == GDK_2BUTTON_PRESS || e->type == GDK_3BUTTON_PRESS) return TRUE;
  const bool down = e->type != GDK_BUTTON_RELEASE;
  if (GtkWidget* entry = EntryUnder(area, e->x, e->y)) {
    if (down && e->button == 1 && gtk_widget_is_sensitive(entry)) PutCaretInEntry(area, entry, e->x, e->y);
    return TRUE;
  }
  // A click takes the keyboard away from any GTK text field.
  if (down && gtk_widget_get_can_focus(area) && !gtk_widget_has_focus(area)) gtk_widget_grab_focus(area);
  PostMouse(area, HwndOf(data), ButtonMessage(e, down), KeyFlags(e->state), e->x, e->y,
            down ? std::optional<guint32>(e->time) : std::nullopt);
  return TRUE;
}

gboolean OnMotion(GtkWidget* area, GdkEventMotion* e, gpointer data) {
  PostMouse(area, HwndOf(data), WM_MOUSEMOVE, KeyFlags(e->state), e->x, e->y);
  return TRUE;
}

// The pointer left the window: to the desktop, another program's window or
// a window that opened over it (a dialog its click opened). No mouse move
// of ours tells of that, so a window that asked to hear when the pointer
// leaves (a hot tool button) hears it now, after the moves queued before.
gboolean OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer data) {
  if (e->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  detail::ThreadState& thread = detail::ThreadState::Current();
  if (thread.mouseTracked != HwndOf(data)) return FALSE;
  thread.mouseTracked = nullptr;
  detail::PostInput(HwndOf(data), WM_MOUSELEAVE, 0, 0, POINT{static_cast<LONG>(e->x_root), static_cast<LONG>(e->y_root)});
  return FALSE;
}

gboolean OnWheel(GtkWidget* area, GdkEventScroll* e, gpointer data) {
  double notches = 0;
  switch (e->direction) {
    case GDK_SCROLL_UP: notches = 1; break;
    case GDK_SCROLL_DOWN: notches = -1; break;
    case GDK_SCROLL_SMOOTH: {
      double dx = 0, dy = 0;
      gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(e), &dx, &dy);
      notches = -dy;
      break;
    }
    default: return FALSE;
  }
  // Smooth scrolling comes in parts of a notch; they add up.
  auto* rest = static_cast<double*>(g_object_get_data(G_OBJECT(area), kWheelRest));
  if (!rest) {
    rest = g_new0(double, 1);
    g_object_set_data_full(G_OBJECT(area), kWheelRest, rest, g_free);
  }
  *rest += notches * WHEEL_DELTA_UNITS;
  const int delta = static_cast<int>(*rest);
  if (delta == 0) return TRUE;
  *rest -= delta;
  const POINT origin = AreaOrigin(area, HwndOf(data));
  const POINT screen{static_cast<LONG>(e->x) + origin.x, static_cast<LONG>(e->y) + origin.y};
  detail::PostInput(HwndOf(data), WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(KeyFlags(e->state)), static_cast<WORD>(delta)),
                    MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)), screen);
  return TRUE;
}

// A window's own scroll bar moved by the user: the window hears it as
// WM_HSCROLL or WM_VSCROLL.
gboolean OnWindowBarChange(GtkRange* range, GtkScrollType scroll, gdouble value, gpointer data) {
  if (IsSyncing()) return FALSE;
  const HWND hwnd = HwndOf(data);
  const bool vertical = gtk_orientable_get_orientation(GTK_ORIENTABLE(range)) == GTK_ORIENTATION_VERTICAL;
  int code = SB_THUMBTRACK;
  switch (scroll) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_UP:
    case GTK_SCROLL_STEP_LEFT: code = SB_LINEUP; break;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_DOWN:
    case GTK_SCROLL_STEP_RIGHT: code = SB_LINEDOWN; break;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_UP:
    case GTK_SCROLL_PAGE_LEFT: code = SB_PAGEUP; break;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_DOWN:
    case GTK_SCROLL_PAGE_RIGHT: code = SB_PAGEDOWN; break;
    case GTK_SCROLL_START: code = SB_TOP; break;
    case GTK_SCROLL_END: code = SB_BOTTOM; break;
    default: break;
  }
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, vertical ? SB_VERT : SB_HORZ, &info);
  const int last = std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1);
  const int pos = std::clamp(static_cast<int>(value), info.nMin, last);
  SendMessageW(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
  if (GtkBackend::Current()) GtkBackend::Current()->WindowChanged(hwnd, WindowChange::State);
  return TRUE;
}

// The up-down control: two arrow buttons drawn with the theme.
gboolean OnSpinDraw(GtkWidget* area, cairo_t* cr, gpointer data) {
  const HWND hwnd = HwndOf(data);
  const int width = gtk_widget_get_allocated_width(area);
  const int height = gtk_widget_get_allocated_height(area);
  const bool horizontal = (Style(hwnd) & UDS_HORZ) != 0;
  // The theme's look of a button node below the area.
  GtkWidgetPath* path = gtk_widget_path_copy(gtk_widget_get_path(area));
  gtk_widget_path_append_type(path, GTK_TYPE_BUTTON);
  gtk_widget_path_iter_set_object_name(path, -1, "button");
  GtkStyleContext* style = gtk_style_context_new();
  gtk_style_context_set_path(style, path);
  gtk_style_context_set_parent(style, gtk_widget_get_style_context(area));
  gtk_widget_path_unref(path);
  if (!IsWindowEnabled(hwnd)) gtk_style_context_set_state(style, GTK_STATE_FLAG_INSENSITIVE);
  for (int half = 0; half < 2; ++half) {
    const double x = horizontal ? half * width / 2.0 : 0;
    const double y = horizontal ? 0 : half * height / 2.0;
    const double w = horizontal ? width / 2.0 : width;
    const double h = horizontal ? height : height / 2.0;
    gtk_render_background(style, cr, x, y, w, h);
    gtk_render_frame(style, cr, x, y, w, h);
    const double size = std::max(4.0, std::min(w, h) - 6);
    // Up is the upper (or right) half.
    const double angle = horizontal ? (half == 0 ? 3 * G_PI / 2 : G_PI / 2) : (half == 0 ? 0 : G_PI);
    gtk_render_arrow(style, cr, angle, x + (w - size) / 2, y + (h - size) / 2, size);
  }
  g_object_unref(style);
  return TRUE;
}

void ConnectArea(GtkWidget* area, gpointer data) {
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), data);
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                  GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK);
  gtk_widget_set_can_focus(area, TRUE);
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), data);
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnButton), data);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), data);
  g_signal_connect(area, "scroll-event", G_CALLBACK(OnWheel), data);
  g_signal_connect(area, "leave-notify-event", G_CALLBACK(OnLeave), data);
}

}  // namespace

void MakeDrawing(Record& r) {
  r.outer = r.fixed = gtk_fixed_new();
  r.inner = gtk_drawing_area_new();
  gtk_fixed_put(GTK_FIXED(r.fixed), r.inner, 0, 0);
  ConnectArea(r.inner, r.hwnd);
  gtk_widget_show(r.inner);
}

GtkWidget* NewClientArea(HWND hwnd) {
  GtkWidget* area = gtk_drawing_area_new();
  g_object_set_data(G_OBJECT(area), kClientOnly, GINT_TO_POINTER(1));
  ConnectArea(area, hwnd);
  return area;
}

void MakeSpin(Record& r) {
  const gpointer data = r.hwnd;
  // The control itself takes the clicks (its upper half steps up).
  r.outer = r.inner = gtk_drawing_area_new();
  g_signal_connect(r.inner, "draw", G_CALLBACK(OnSpinDraw), data);
  gtk_widget_add_events(r.inner, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(r.inner, "button-press-event", G_CALLBACK(OnButton), data);
  g_signal_connect(r.inner, "button-release-event", G_CALLBACK(OnButton), data);
}

}  // namespace gtk

using namespace gtk;

void GtkBackend::Impl::PlaceScrollBars(Record& r, int width, int height) {
  RECT rect{};
  GetWindowRect(r.hwnd, &rect);
  const POINT client = ClientOrigin(r.hwnd);
  RECT area{};
  GetClientRect(r.hwnd, &area);
  const int left = client.x - rect.left;
  const int top = client.y - rect.top;
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  if (r.vbar) {
    MoveChild(r.fixed, r.vbar, std::min(left + area.right, width - bar), top);
    gtk_widget_set_size_request(r.vbar, bar, std::max<int>(1, area.bottom));
  }
  if (r.hbar) {
    MoveChild(r.fixed, r.hbar, left, std::min(top + area.bottom, height - bar));
    gtk_widget_set_size_request(r.hbar, std::max<int>(1, area.right), bar);
  }
}

void GtkBackend::Impl::SyncScrollBars(Record& r) {
  Syncing guard;
  const DWORD style = Style(r.hwnd);
  auto bar = [&](GtkWidget*& widget, bool vertical, bool shown) {
    if (!shown) {
      if (widget) gtk_widget_hide(widget);
      return;
    }
    if (!widget) {
      widget = gtk_scrollbar_new(vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, nullptr);
      g_signal_connect(widget, "change-value", G_CALLBACK(OnWindowBarChange), r.hwnd);
      gtk_fixed_put(GTK_FIXED(r.fixed), widget, 0, 0);
    }
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(r.hwnd, vertical ? SB_VERT : SB_HORZ, &info);
    const double page = std::max<UINT>(info.nPage, 1);
    gtk_range_set_adjustment(GTK_RANGE(widget), gtk_adjustment_new(info.nPos, info.nMin, info.nMax + 1, 1, page, page));
    gtk_widget_show(widget);
  };
  bar(r.vbar, true, (style & WS_VSCROLL) != 0);
  bar(r.hbar, false, (style & WS_HSCROLL) != 0);
  RECT rect{};
  GetWindowRect(r.hwnd, &rect);
  PlaceScrollBars(r, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace ui
