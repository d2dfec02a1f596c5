#include "platform/ui/gtk/GtkBackend.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/ui/backend/HeadlessBackend.h"
#include "platform/ui/backend/WindowSurfaces.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/gtk/GtkBackendImpl.h"
#include "platform/ui/gtk/GtkClipboard.h"
#include "platform/ui/gtk/GtkEntries.h"
#include "platform/ui/gtk/GtkFrames.h"
#include "platform/ui/gtk/GtkKeyboard.h"
#include "platform/ui/gtk/GtkLook.h"
#include "platform/ui/gtk/GtkMenus.h"
#include "platform/ui/window/CommCtrl.h"

namespace ui {

namespace gtk {

namespace {

int syncing = 0;

}  // namespace

Syncing::Syncing() { ++syncing; }

Syncing::~Syncing() { --syncing; }

bool IsSyncing() { return syncing != 0; }

std::u16string ClassOf(HWND hwnd) {
  WCHAR name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

std::string TextOf(HWND hwnd) {
  std::vector<WCHAR> buffer(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, 0);
  GetWindowTextW(hwnd, buffer.data(), static_cast<int>(buffer.size()));
  return Utf16ToUtf8(buffer.data());
}

POINT ClientOrigin(HWND hwnd) {
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  return origin;
}

bool IsDialogClass(HWND hwnd) { return ClassOf(hwnd) == u"#32770"; }

bool IsToolTip(HWND hwnd) { return ClassOf(hwnd) == TOOLTIPS_CLASSW; }

}  // namespace gtk

namespace {

GtkBackend* current = nullptr;

}  // namespace

using namespace gtk;

GtkBackend::GtkBackend() : impl_(std::make_unique<Impl>()) {}

GtkBackend::~GtkBackend() {
  for (auto& [hwnd, r] : impl_->records) {
    if (r.kind == Kind::TopLevel && r.outer) gtk_widget_destroy(r.outer);
  }
  for (auto& [hwnd, anchor] : impl_->anchors) g_object_unref(anchor);
  if (current == this) current = nullptr;
}

bool GtkBackend::Start() {
  if (current) return true;
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // GTK takes the environment's locale; numbers are still written and read
  // with "." as the decimal point everywhere in the program (documents,
  // settings, the texts of the dialogs), as they are without a display.
  std::setlocale(LC_NUMERIC, "C");
  gtk::InstallLook();
  gdk_event_handler_set(HandleEvent, nullptr, nullptr);
  auto backend = std::make_unique<GtkBackend>();
  current = backend.get();
  SetBackend(std::move(backend));
  return true;
}

GtkBackend* GtkBackend::Current() { return current; }

void GtkBackend::WindowCreated(HWND hwnd) { impl_->Build(hwnd); }

void GtkBackend::WindowDestroyed(HWND hwnd) {
  Record* r = impl_->Find(hwnd);
  if (!r) return;
  GtkWidget* outer = r->outer;
  impl_->records.erase(hwnd);
  // Children went first, so their widgets are gone from the container.
  if (outer) gtk_widget_destroy(outer);
  if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) WindowSurfaces::Instance().Forget(hwnd);
}

void GtkBackend::WindowChanged(HWND hwnd, WindowChange what) {
  Record* r = impl_->Find(hwnd);
  if (!r) return;
  switch (what) {
    case WindowChange::Geometry:
      impl_->Place(*r);
      break;
    case WindowChange::Visibility:
      if (IsWindowVisible(hwnd) || (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE)) {
        const bool wasHidden = !gtk_widget_get_visible(r->outer);
        // A modal window says so, and which window it stands over, before
        // the window manager first sees it.
        if (r->kind == Kind::TopLevel && wasHidden) {
          gtk_widget_realize(r->outer);
          impl_->SyncModal(*r);
          impl_->SyncTransient(*r);
          impl_->PlaceBeforeMapping(*r);
        }
        gtk_widget_show(r->outer);
        if (r->kind == Kind::TopLevel && IsToolTip(hwnd)) {
          gdk_window_raise(gtk_widget_get_window(r->outer));
        } else if (r->kind == Kind::TopLevel) {
          gtk_window_present(GTK_WINDOW(r->outer));
          impl_->SyncWindowState(*r);
          impl_->SyncKeyboardFocus(*r);
          // Owned windows stay above their owner.
          for (auto& [owned, record] : impl_->records) {
            if (record.kind != Kind::TopLevel || GetWindow(owned, GW_OWNER) != hwnd || !IsWindowVisible(owned)) continue;
            impl_->SyncTransient(record);
            if (GdkWindow* window = gtk_widget_get_window(record.outer)) gdk_window_raise(window);
          }
        }
      } else {
        if (r->kind == Kind::TopLevel) {
          std::erase_if(impl_->leavingFrames, [](unsigned long frame) { return !gtk::FrameOnScreen(frame); });
          if (const unsigned long frame = gtk::ScreenFrameOf(gtk_widget_get_window(r->outer))) {
            impl_->leavingFrames.push_back(frame);
          }
        }
        gtk_widget_hide(r->outer);
        // What stood over it stands over the window it belongs to now.
        if (r->kind == Kind::TopLevel) {
          for (auto& [owned, record] : impl_->records) {
            if (record.kind == Kind::TopLevel && GetWindow(owned, GW_OWNER) == hwnd) impl_->SyncTransient(record);
          }
        }
        // A hidden top-level window leaves the screen at once, also when
        // the program goes on to work without looking at its events (a
        // print job after its dialog): left to the next turn of the loop, a
        // closed dialog would stand on the screen all that while, modal to
        // the window manager and taking the clicks meant for the windows
        // under it.
        if (r->kind == Kind::TopLevel) gdk_display_flush(gtk_widget_get_display(r->outer));
      }
      break;
    case WindowChange::Focus:
      if (GtkWidget* keyboard = GetFocus() == hwnd ? impl_->FocusWidget(hwnd) : nullptr) {
        Syncing guard;
        gtk_widget_grab_focus(keyboard);
      }
      break;
    case WindowChange::Modal:
      if (r->kind == Kind::TopLevel) impl_->SyncModal(*r);
      break;
    case WindowChange::Style:
      // Menus, accepted files, scroll bars and the frame come with styles.
      if (r->kind == Kind::TopLevel) impl_->SyncMenuBar(*r);
      if (r->kind == Kind::Drawing || r->kind == Kind::TopLevel) impl_->Place(*r);
      impl_->Sync(*r);
      break;
    case WindowChange::State:
      if (r->kind == Kind::TopLevel) impl_->SyncMenuBar(*r);
      impl_->Sync(*r);
      if (r->kind == Kind::TextView) {
        gtk::Syncing guard;
        gtk::ShowBufferSelection(GTK_TEXT_VIEW(r->inner), hwnd);
      }
      break;
    default:
      impl_->Sync(*r);
      break;
  }
}

void GtkBackend::Invalidated(HWND hwnd) {
  Record* r = impl_->Find(hwnd);
  if (r && r->inner && GTK_IS_DRAWING_AREA(r->inner)) {
    gtk_widget_queue_draw(r->inner);
    return;
  }
  // A window without a drawing of its own (a dialog bar) shows through the
  // drawing of its top-level window.
  Record* root = impl_->Find(GetAncestor(hwnd, GA_ROOT));
  if (root && root != r && root->inner && GTK_IS_DRAWING_AREA(root->inner)) gtk_widget_queue_draw(root->inner);
}

void GtkBackend::ClipboardOpened() { gtk::ReadForeignClipboard(); }

void GtkBackend::ClipboardChanged() { gtk::OfferClipboard(); }

void GtkBackend::DrawUncovered() {
  // The window manager takes a hidden window's frame away on its own time
  // (a few milliseconds); the windows under it hear of it only then.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (const unsigned long frame : impl_->leavingFrames) gtk::WaitUntilOffScreen(frame, until);
  impl_->leavingFrames.clear();
  // Once the server has answered, every exposure it sent is here: GTK takes
  // them in and the windows draw what they lay open at once, not at the
  // next frame of the loop, which will not run while the work goes on.
  GdkDisplay* display = gdk_display_get_default();
  gdk_display_sync(display);
  Settle();
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  for (auto& [hwnd, r] : impl_->records) {
    if (r.kind == Kind::TopLevel && gtk_widget_get_mapped(r.outer)) {
      gdk_window_process_updates(gtk_widget_get_window(r.outer), TRUE);
    }
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  gdk_display_flush(display);
}

void GtkBackend::Beep() { gdk_display_beep(gdk_display_get_default()); }

void GtkBackend::WakeUp() { g_main_context_wakeup(nullptr); }

void GtkBackend::PollInput() { g_main_context_iteration(nullptr, FALSE); }

int GtkBackend::TabRowWidth(const std::vector<WString>& titles) const {
  // A notebook like the tab controls' (the look's style sheet gives its
  // tabs their face and padding), asked how wide its tabs make it.
  GtkWidget* book = gtk_notebook_new();
  g_object_ref_sink(book);
  for (const WString& title : titles) {
    // Only the tabs of pages that are shown take room.
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* label = gtk_label_new(Utf16ToUtf8(title).c_str());
    gtk_widget_show(page);
    gtk_widget_show(label);
    gtk_notebook_append_page(GTK_NOTEBOOK(book), page, label);
  }
  // A widget that is not shown asks for no room (it is never mapped).
  gtk_widget_show(book);
  int least = 0;
  gtk_widget_get_preferred_width(book, &least, nullptr);
  gtk_widget_destroy(book);
  g_object_unref(book);
  return least;
}

namespace {

// The screen the windows go on: the primary monitor, else the first.
GdkMonitor* ScreenMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return nullptr;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  return primary ? primary : gdk_display_get_monitor(display, 0);
}

}  // namespace

SIZE GtkBackend::ScreenSize() const {
  GdkRectangle area{0, 0, 1920, 1080};
  if (GdkMonitor* monitor = ScreenMonitor()) gdk_monitor_get_geometry(monitor, &area);
  return SIZE{area.width, area.height};
}

int GtkBackend::ScreenScale() const {
  GdkMonitor* monitor = ScreenMonitor();
  return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
}

namespace {

void OnMenuDone(GtkMenuShell*, gpointer data) { *static_cast<bool*>(data) = true; }

}  // namespace

UINT GtkBackend::TrackPopupMenu(HMENU menu, UINT, POINT screen, HWND owner) {
  detail::ThreadState& thread = detail::ThreadState::Current();
  UINT scripted = 0;
  if (thread.idleScript && thread.idleScript->ChooseMenuCommand(menu, owner, scripted)) return scripted;
  UINT choice = 0;
  bool done = false;
  GtkWidget* shell = gtk::NewPopupMenu(menu, &choice);
  g_signal_connect(shell, "deactivate", G_CALLBACK(OnMenuDone), &done);
  const HWND root = GetAncestor(owner, GA_ROOT);
  Record* r = impl_->Find(root);
  GdkWindow* window = r && r->outer ? gtk_widget_get_window(r->outer) : nullptr;
  if (window) {
    // The point in the window's client area, where GTK shows that area:
    // the frame the window manager draws (and our own frame's measures)
    // lie outside the GTK window.
    POINT client = screen;
    ScreenToClient(root, &client);
    int x = client.x, y = client.y;
    if (r->inner) gtk_widget_translate_coordinates(r->inner, r->outer, client.x, client.y, &x, &y);
    GdkRectangle at{x, y, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(shell), window, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  } else {
    gtk_menu_popup_at_pointer(GTK_MENU(shell), nullptr);
  }
  while (!done) g_main_context_iteration(nullptr, TRUE);
  // The activation comes after the menu closes.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  gtk_widget_destroy(shell);
  return choice;
}

namespace {

gboolean Nothing(gpointer) { return G_SOURCE_REMOVE; }

}  // namespace

void GtkBackend::WaitForInput(detail::ThreadState& thread, std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (RunIdleScript(thread)) return;
  guint timer = 0;
  if (deadline) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    timer = g_timeout_add(static_cast<guint>(std::max<long long>(0, wait.count())), Nothing, nullptr);
  }
  g_main_context_iteration(nullptr, TRUE);
  if (timer) {
    if (GSource* source = g_main_context_find_source_by_id(nullptr, timer)) g_source_destroy(source);
  }
}

GtkWidget* GtkBackend::WidgetOf(HWND hwnd) const {
  auto it = impl_->records.find(hwnd);
  return it == impl_->records.end() ? nullptr : it->second.outer;
}

GtkWidget* GtkBackend::KeyboardWidgetOf(HWND hwnd) const { return impl_->FocusWidget(hwnd); }

void GtkBackend::Settle() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace ui
