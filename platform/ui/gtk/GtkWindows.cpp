// Top-level windows and the places of all windows: a top-level window
// shown where its window object stands, with the frame and functions its
// style asks for, over the window it belongs to and modal where its window
// object runs a modal loop; a child placed in its parent's container; and
// what the user does to a top-level window on the screen (moves, resizes,
// maximises, minimises, closes it, drops files on it) told to its window
// object.

#include "platform/ui/gtk/GtkWindows.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application/DropFiles.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/gtk/GtkAreas.h"
#include "platform/ui/gtk/GtkFrames.h"
#include "platform/ui/gtk/GtkKeyboard.h"
#include "platform/ui/gtk/GtkMenus.h"
#include "platform/ui/gtk/ProcessLifeProperty.h"

namespace ui {

namespace gtk {

void PutChild(GtkWidget* container, GtkWidget* child, int x, int y) {
  if (GTK_IS_LAYOUT(container)) {
    gtk_layout_put(GTK_LAYOUT(container), child, x, y);
  } else {
    gtk_fixed_put(GTK_FIXED(container), child, x, y);
  }
}

void MoveChild(GtkWidget* container, GtkWidget* child, int x, int y) {
  if (GTK_IS_LAYOUT(container)) {
    gtk_layout_move(GTK_LAYOUT(container), child, x, y);
  } else {
    gtk_fixed_move(GTK_FIXED(container), child, x, y);
  }
}

namespace {

// The pointer passes through a tip to the window under it. GTK gives the
// window its whole area as its input again as it maps the window's
// children, so the tip's empty input region is given each time the tip is
// mapped: given as its window was made, it lasted until the tip was first
// shown, and the note shown by a box took the clicks meant for the control
// beneath it.
void OnToolTipMap(GtkWidget* window, gpointer) {
  cairo_region_t* nothing = cairo_region_create();
  gtk_widget_input_shape_combine_region(window, nothing);
  cairo_region_destroy(nothing);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  // What the program keeps of a window as it closes (the main window's
  // placement) is where and as large as the user left it, though the close
  // may come straight after a move or a resize, before the window object
  // took them.
  GtkBackend::Current()->TakeUserGeometry(HwndOf(data));
  PostMessageW(HwndOf(data), WM_CLOSE, 0, 0);
  return TRUE;
}

// What the window manager lets the user do with a top-level window follows
// its style.
void OnTopLevelRealize(GtkWidget* window, gpointer data) {
  MarkWithProcessLife(gtk_widget_get_window(window));
  const DWORD style = Style(HwndOf(data));
  int functions = GDK_FUNC_MOVE;
  if (style & WS_THICKFRAME) functions |= GDK_FUNC_RESIZE;
  if (style & WS_SYSMENU) functions |= GDK_FUNC_CLOSE;
  if (style & WS_MINIMIZEBOX) functions |= GDK_FUNC_MINIMIZE;
  if (style & WS_MAXIMIZEBOX) functions |= GDK_FUNC_MAXIMIZE;
  gdk_window_set_functions(gtk_widget_get_window(window), static_cast<GdkWMFunction>(functions));
  // The frame shows the buttons of those functions only (some window
  // managers draw every button unless told which).
  if ((style & WS_CAPTION) != WS_CAPTION) return;
  int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
  if (style & WS_SYSMENU) decorations |= GDK_DECOR_MENU;
  if (style & WS_THICKFRAME) decorations |= GDK_DECOR_RESIZEH;
  if (style & WS_MINIMIZEBOX) decorations |= GDK_DECOR_MINIMIZE;
  if (style & WS_MAXIMIZEBOX) decorations |= GDK_DECOR_MAXIMIZE;
  gdk_window_set_decorations(gtk_widget_get_window(window), static_cast<GdkWMDecoration>(decorations));
}

// The user moved, resized, maximised or minimised a top-level window: the
// window object takes the new geometry once GTK is done with its own.
struct UserGeometry {
  HWND hwnd;
  bool size;
  int x, y, width, height;
};

gboolean ApplyUserGeometry(gpointer data) {
  std::unique_ptr<UserGeometry> change(static_cast<UserGeometry*>(data));
  GtkBackend* backend = GtkBackend::Current();
  if (!backend || !IsWindow(change->hwnd)) return G_SOURCE_REMOVE;
  backend->ApplyUserGeometry(change->hwnd, change->size, change->x, change->y, change->width, change->height);
  return G_SOURCE_REMOVE;
}

// Whether a top-level window stands elsewhere on the screen (`x`, `y`), or
// has its client area laid out at another size, than its window object
// has it: the user moved or resized it.
bool MovedByUser(GtkWidget* window, HWND hwnd, int* x, int* y) {
  gtk_window_get_position(GTK_WINDOW(window), x, y);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return *x != rect.left || *y != rect.top;
}

bool ResizedByUser(const GdkRectangle& allocation, HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return allocation.width != client.right || allocation.height != client.bottom;
}

// A window the window manager has framed is moved by the user only as the
// manager tells it, in a configure event the manager sends itself; the
// server's own configure events tell of the window inside its frame. One
// of those that came while the manager framed a window just shown (its
// frame made at the screen's corner and not yet put in its place) was
// taken for the user's move to that corner, and a dialog or message box
// shown over the window then opened there. Whether the window is framed is
// asked after its place is read: a window framed by then may have been
// read in its frame's corner, while one still unframed was read where it
// stands.
gboolean OnTopLevelConfigure(GtkWidget* window, GdkEventConfigure* event, gpointer data) {
  if (IsSyncing()) return FALSE;
  // No user moves a popup (a tool tip, the note by a box): the configure
  // event of a note shown where it first went, coming after the program
  // had moved it where it covers no control, put the window object back
  // where it came from, apart from the note on the screen.
  if (gtk_window_get_window_type(GTK_WINDOW(window)) == GTK_WINDOW_POPUP) return FALSE;
  int x = 0, y = 0;
  if (MovedByUser(window, HwndOf(data), &x, &y) &&
      (event->send_event || !InFrame(gtk_widget_get_window(window)))) {
    g_idle_add(ApplyUserGeometry, new UserGeometry{HwndOf(data), false, x, y, 0, 0});
  }
  return FALSE;
}

void OnClientAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  if (IsSyncing()) return;
  if (ResizedByUser(*allocation, HwndOf(data))) {
    g_idle_add(ApplyUserGeometry, new UserGeometry{HwndOf(data), true, 0, 0, allocation->width, allocation->height});
  }
}

gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer data) {
  if (IsSyncing()) return FALSE;
  // A popup (a tool tip, the note under a box) is no window of the window
  // manager's, and no user minimises or restores it: GDK takes the
  // program's hiding of it for a minimising, which, made the window's,
  // showed the note again and gave it the keyboard, so that the box lost
  // it and its note stayed.
  if (gtk_window_get_window_type(GTK_WINDOW(widget)) == GTK_WINDOW_POPUP) return FALSE;
  const HWND hwnd = HwndOf(data);
  const DWORD style = Style(hwnd);
  const bool iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  const bool maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  int command = -1;
  if (iconified && !(style & WS_MINIMIZE)) command = SW_MINIMIZE;
  if (!iconified && (style & WS_MINIMIZE)) command = SW_RESTORE;
  if (!iconified && maximized && !(style & WS_MAXIMIZE)) command = SW_MAXIMIZE;
  if (!iconified && !maximized && (style & WS_MAXIMIZE)) command = SW_SHOWNORMAL;
  if (command >= 0) GtkBackend::Current()->ApplyUserShowState(hwnd, command);
  return FALSE;
}

void OnDragReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
                    gpointer data) {
  std::vector<std::string> paths;
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** uri = uris; *uri; ++uri) {
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
  }
  gtk_drag_finish(context, !paths.empty() && PostDroppedFiles(HwndOf(data), paths), FALSE, time);
}

}  // namespace

}  // namespace gtk

using namespace gtk;

void GtkBackend::Impl::BuildTopLevel(Record& r) {
  const HWND hwnd = r.hwnd;
  const gpointer data = hwnd;
  // A tool tip is no window of the window manager's: it never takes the
  // keyboard, and the pointer passes through it.
  const bool tip = IsToolTip(hwnd);
  r.outer = gtk_window_new(tip ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  if (tip) {
    gtk_window_set_type_hint(GTK_WINDOW(r.outer), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    g_signal_connect(r.outer, "map", G_CALLBACK(OnToolTipMap), nullptr);
  }
  const bool resizable = (Style(hwnd) & WS_THICKFRAME) != 0;
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(r.outer), box);
  r.menubar = NewMenuBar(hwnd);
  gtk_box_pack_start(GTK_BOX(box), r.menubar, FALSE, FALSE, 0);
  // A resizable window's client area asks for no size, so the user can
  // make the window smaller.
  r.fixed = resizable ? gtk_layout_new(nullptr, nullptr) : gtk_fixed_new();
  gtk_box_pack_start(GTK_BOX(box), r.fixed, TRUE, TRUE, 0);
  gtk_widget_show(r.fixed);
  gtk_widget_show(box);
  gtk_window_set_resizable(GTK_WINDOW(r.outer), resizable);
  // A window without a caption has no frame; an owned window stays with
  // its owner.
  if ((Style(hwnd) & WS_CAPTION) != WS_CAPTION) gtk_window_set_decorated(GTK_WINDOW(r.outer), FALSE);
  // The window goes where the program puts it (a palette beside its
  // button, a dialog over its owner): a place the program merely
  // suggests, a window manager may replace with its own.
  GdkGeometry anywhere{};
  gtk_window_set_geometry_hints(GTK_WINDOW(r.outer), nullptr, &anywhere, GDK_HINT_USER_POS);
  // The frame offers only the buttons the style asks for: a window
  // without minimise and maximise boxes (a dialog, a property sheet) is
  // a dialog to the window manager.
  if ((Style(hwnd) & WS_CAPTION) == WS_CAPTION && (Style(hwnd) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0) {
    gtk_window_set_type_hint(GTK_WINDOW(r.outer), GDK_WINDOW_TYPE_HINT_DIALOG);
  }
  g_signal_connect(r.outer, "realize", G_CALLBACK(OnTopLevelRealize), data);
  g_signal_connect(r.outer, "delete-event", G_CALLBACK(OnDelete), data);
  ConnectTopLevelKeys(r.outer, data);
  g_signal_connect(r.outer, "configure-event", G_CALLBACK(OnTopLevelConfigure), data);
  g_signal_connect(r.outer, "window-state-event", G_CALLBACK(OnWindowState), data);
  g_signal_connect(r.outer, "drag-data-received", G_CALLBACK(OnDragReceived), data);
  g_signal_connect(r.fixed, "size-allocate", G_CALLBACK(OnClientAllocate), data);
  // What the window paints shows under its controls (a dialog paints
  // its face, previews and grids there).
  GtkWidget* area = NewClientArea(hwnd);
  PutChild(r.fixed, area, 0, 0);
  gtk_widget_show(area);
  r.inner = area;
}

POINT GtkBackend::Impl::ContainerOrigin(HWND holder) {
  if (!(Style(holder) & WS_CHILD)) return ClientOrigin(holder);
  RECT rect{};
  GetWindowRect(holder, &rect);
  return POINT{rect.left, rect.top};
}

void GtkBackend::Impl::PlaceTopLevel(Record& r) {
  RECT rect{};
  RECT client{};
  GetWindowRect(r.hwnd, &rect);
  GetClientRect(r.hwnd, &client);
  const int width = std::max<int>(1, client.right);
  const int height = std::max<int>(1, client.bottom);
  if (r.inner) gtk_widget_set_size_request(r.inner, width, height);
  if (applyingUserGeometry == r.hwnd) return;
  int menuHeight = 0;
  if (r.menubar && gtk_widget_get_visible(r.menubar)) gtk_widget_get_preferred_height(r.menubar, nullptr, &menuHeight);
  if (GTK_IS_LAYOUT(r.fixed)) {
    gtk_layout_set_size(GTK_LAYOUT(r.fixed), static_cast<guint>(width), static_cast<guint>(height));
    gtk_window_resize(GTK_WINDOW(r.outer), width, height + menuHeight);
  } else {
    gtk_widget_set_size_request(r.fixed, width, height);
    gtk_window_resize(GTK_WINDOW(r.outer), width, height + menuHeight);
  }
  if (!(Style(r.hwnd) & (WS_MAXIMIZE | WS_MINIMIZE))) gtk_window_move(GTK_WINDOW(r.outer), rect.left, rect.top);
}

void GtkBackend::Impl::PlaceBeforeMapping(Record& r) {
  if (Style(r.hwnd) & (WS_MAXIMIZE | WS_MINIMIZE)) return;
  RECT rect{};
  GetWindowRect(r.hwnd, &rect);
  gdk_window_move(gtk_widget_get_window(r.outer), rect.left, rect.top);
}

void GtkBackend::Impl::Place(Record& r) {
  if (r.kind == Kind::TopLevel) {
    PlaceTopLevel(r);
    return;
  }
  RECT rect{};
  GetWindowRect(r.hwnd, &rect);
  const int width = std::max<int>(1, rect.right - rect.left);
  const int height = std::max<int>(1, rect.bottom - rect.top);
  GtkWidget* container = gtk_widget_get_parent(r.outer);
  if (!container) return;
  // Positions are relative to the container's window: the nearest
  // ancestor with a container.
  HWND holder = GetParent(r.hwnd);
  while (holder && !(Find(holder) && Find(holder)->fixed)) holder = GetParent(holder);
  const POINT origin = ContainerOrigin(holder);
  MoveChild(container, r.outer, rect.left - origin.x, rect.top - origin.y);
  // A combo box's window reaches over its dropped list; on screen only the
  // field shows.
  const int shown = r.kind == Kind::Combo && (Style(r.hwnd) & 3) != CBS_SIMPLE ? std::min(height, 24) : height;
  gtk_widget_set_size_request(r.outer, width, shown);
  if (r.kind == Kind::Drawing || r.kind == Kind::Container) gtk_widget_set_size_request(r.inner, width, height);
  if (r.kind == Kind::Drawing) PlaceScrollBars(r, width, height);
}

void GtkBackend::Impl::SyncMenuBar(Record& r) {
  const HMENU menu = GetMenu(r.hwnd);
  if (!r.menubar) return;
  FillMenuBar(r.menubar, menu);
  r.shownMenu = menu;
  gtk_widget_set_visible(r.menubar, menu != nullptr);
  // Files dropped on a window that accepts them.
  if (GetWindowLongPtrW(r.hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) {
    static GtkTargetEntry uris{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(r.outer, GTK_DEST_DEFAULT_ALL, &uris, 1, GDK_ACTION_COPY);
  } else {
    gtk_drag_dest_unset(r.outer);
  }
}

void GtkBackend::Impl::SyncModal(Record& r) {
  GdkWindow* window = gtk_widget_get_window(r.outer);
  if (!window) return;
  const auto& modal = detail::ThreadState::Current().modalStack;
  gdk_window_set_modal_hint(window, std::find(modal.begin(), modal.end(), r.hwnd) != modal.end());
}

void GtkBackend::Impl::SyncTransient(Record& r) {
  GtkWindow* above = nullptr;
  for (HWND owner = GetWindow(r.hwnd, GW_OWNER); owner != nullptr && above == nullptr;
       owner = GetWindow(owner, GW_OWNER)) {
    const Record* shown = Find(owner);
    if (shown && shown->kind == Kind::TopLevel && gtk_widget_get_visible(shown->outer)) above = GTK_WINDOW(shown->outer);
  }
  if (gtk_window_get_transient_for(GTK_WINDOW(r.outer)) != above) gtk_window_set_transient_for(GTK_WINDOW(r.outer), above);
}

void GtkBackend::Impl::SyncWindowState(Record& r) {
  if (applyingUserGeometry == r.hwnd) return;
  GdkWindow* window = gtk_widget_get_window(r.outer);
  const GdkWindowState state = window ? gdk_window_get_state(window) : static_cast<GdkWindowState>(0);
  const DWORD style = Style(r.hwnd);
  if ((style & WS_MINIMIZE) && !(state & GDK_WINDOW_STATE_ICONIFIED)) gtk_window_iconify(GTK_WINDOW(r.outer));
  if (!(style & WS_MINIMIZE) && (state & GDK_WINDOW_STATE_ICONIFIED)) gtk_window_deiconify(GTK_WINDOW(r.outer));
  if ((style & WS_MAXIMIZE) && !(state & GDK_WINDOW_STATE_MAXIMIZED)) gtk_window_maximize(GTK_WINDOW(r.outer));
  if (!(style & WS_MAXIMIZE) && (state & GDK_WINDOW_STATE_MAXIMIZED)) gtk_window_unmaximize(GTK_WINDOW(r.outer));
}

void GtkBackend::ApplyUserGeometry(HWND hwnd, bool size, int x, int y, int width, int height) {
  impl_->applyingUserGeometry = hwnd;
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  if (size) {
    // The client area the user made, in a window of the model's frame.
    RECT client{0, 0, width, height};
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), GetMenu(hwnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    SetWindowPos(hwnd, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  impl_->applyingUserGeometry = nullptr;
}

void GtkBackend::TakeUserGeometry(HWND hwnd) {
  Record* r = impl_->Find(hwnd);
  if (!r || r->kind != Kind::TopLevel || !gtk_widget_get_mapped(r->outer)) return;
  // GTK lays a window out at the size the window manager gave it only on
  // its next frame: it is laid out now.
  gtk_container_check_resize(GTK_CONTAINER(r->outer));
  int x = 0, y = 0;
  if (MovedByUser(r->outer, hwnd, &x, &y)) ApplyUserGeometry(hwnd, false, x, y, 0, 0);
  GdkRectangle client{};
  gtk_widget_get_allocation(r->fixed, &client);
  if (ResizedByUser(client, hwnd)) ApplyUserGeometry(hwnd, true, 0, 0, client.width, client.height);
}

void GtkBackend::ApplyUserShowState(HWND hwnd, int command) {
  impl_->applyingUserGeometry = hwnd;
  ShowWindow(hwnd, command);
  impl_->applyingUserGeometry = nullptr;
}

}  // namespace ui
