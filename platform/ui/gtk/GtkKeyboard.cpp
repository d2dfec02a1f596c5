// Keys and the focus: a key goes to the window object that has the
// keyboard as the platform's keyboard would send it, or stays with the GTK
// control that takes it; the focus follows the control GTK gives the
// keyboard; and a window that a modal loop disabled takes no input.

#include "platform/ui/gtk/GtkKeyboard.h"

#include "platform/ui/detail/EditBoxKeys.h"
#include "platform/ui/detail/Input.h"
#include "platform/ui/gtk/GtkBackendImpl.h"
#include "platform/ui/gtk/GtkKeys.h"

namespace ui {

namespace gtk {

namespace {

// The window object of a top-level window's widget.
constexpr char kTopLevelWindow[] = "kavelo-top-level";

bool IsUserInput(const GdkEvent* event) {
  switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
      return true;
    default:
      return false;
  }
}

bool ModifierKey(int vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

// Posts a modifier's press or release when it differs from the last one
// posted, so the key state of the queue follows the keyboard's.
void PostModifier(HWND focus, int vk, bool down) {
  static bool posted[3] = {false, false, false};
  bool& was = posted[vk == VK_SHIFT ? 0 : vk == VK_CONTROL ? 1 : 2];
  if (was == down) return;
  was = down;
  const UINT message = vk == VK_MENU ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  POINT pt{};
  detail::PostInput(focus, message, static_cast<WPARAM>(vk), down ? 1 : static_cast<LPARAM>(0xC0000001u), pt);
}

// Modifiers pressed or let go while another window had the keyboard are
// caught up, so that the key state of the queue is the keyboard's when a
// key comes.
void CatchUpModifiers(HWND focus, guint state) {
  PostModifier(focus, VK_SHIFT, (state & GDK_SHIFT_MASK) != 0);
  PostModifier(focus, VK_CONTROL, (state & GDK_CONTROL_MASK) != 0);
  PostModifier(focus, VK_MENU, (state & GDK_MOD1_MASK) != 0);
}

// Keys of a frame window go to the focused window object as the keyboard
// would send them: everything but Alt with a letter (the menu bar's
// mnemonics), F10 (the menu bar) and what a GTK text field with the
// keyboard takes: the plain keys but Escape and the function keys, and the
// editing keys with Ctrl or Alt (Ctrl+X, Ctrl+V, Ctrl+A, Ctrl+Z...), which
// the frame's accelerators would take for commands on the document.
bool FrameTakesKey(GtkWidget* window, const GdkEventKey* event, int vk) {
  if (vk == 0 || vk == VK_F1 + 9) return false;
  const bool alt = (event->state & GDK_MOD1_MASK) != 0;
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  if (alt && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  const bool typing = focus && (GTK_IS_EDITABLE(focus) || GTK_IS_TEXT_VIEW(focus));
  if (typing && !control && !alt && vk != VK_ESCAPE && !(vk >= VK_F1 && vk <= VK_F12)) return false;
  return !(typing && detail::IsEditBoxKey(static_cast<UINT>(vk), control, alt));
}

// The window a disabled top-level window hands the keyboard to: the
// enabled popup it owns last active (a modal dialog, or the message box in
// front of that), as a click on the disabled window brings it forward.
HWND EnabledPopupOf(HWND hwnd) {
  HWND target = hwnd;
  for (int depth = 0; depth < 16 && IsWindow(target) && !IsWindowEnabled(target); ++depth) {
    const HWND popup = GetLastActivePopup(target);
    if (!popup || popup == target) return nullptr;
    target = popup;
  }
  return target != hwnd && IsWindow(target) && IsWindowEnabled(target) ? target : nullptr;
}

gboolean PresentLater(gpointer data) {
  GtkBackend* backend = GtkBackend::Current();
  if (backend && IsWindow(HwndOf(data)) && IsWindowVisible(HwndOf(data))) {
    if (GtkWidget* widget = backend->WidgetOf(HwndOf(data)); widget && GTK_IS_WINDOW(widget)) {
      gtk_window_present(GTK_WINDOW(widget));
    }
  }
  return G_SOURCE_REMOVE;
}

// The keys of a dialog that its dialog manager answers, as keys of the
// focused window: Escape and Enter; Tab and Shift+Tab, which go through the
// tab stops in the template's order (GTK would go by the places on the
// screen, and from a focus of its own); and for a button, Space, which
// presses it, the arrows, which go through its group, and a plain letter
// or digit, which presses the button whose mnemonic it is. Everything else
// (typing, a list's arrows, Alt with a mnemonic) is the GTK control's own.
// 0 for those.
int DialogKey(const GdkEventKey* event, HWND focus) {
  switch (event->keyval) {
    case GDK_KEY_Escape:
      return VK_ESCAPE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return VK_RETURN;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) ? 0 : VK_TAB;
    default:
      break;
  }
  if (ClassOf(focus) != u"Button") return 0;
  switch (event->keyval) {
    case GDK_KEY_space:
      return VK_SPACE;
    case GDK_KEY_Left:
      return VK_LEFT;
    case GDK_KEY_Right:
      return VK_RIGHT;
    case GDK_KEY_Up:
      return VK_UP;
    case GDK_KEY_Down:
      return VK_DOWN;
    default:
      break;
  }
  if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return 0;
  const int vk = gtk::VirtualKeyOf(event);
  return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') ? vk : 0;
}

// Whether a GTK control of the window's own takes the keys typed into it
// (an entry, a list, a button), rather than the window model: a window the
// program draws itself has the keyboard on a drawing area.
bool GtkControlTakesKeys(HWND hwnd) {
  GtkBackend* backend = GtkBackend::Current();
  GtkWidget* keyboard = backend != nullptr ? backend->KeyboardWidgetOf(hwnd) : nullptr;
  return keyboard != nullptr && !GTK_IS_DRAWING_AREA(keyboard);
}

gboolean OnKey(GtkWidget* window, GdkEventKey* event, gpointer data) {
  HWND hwnd = HwndOf(data);
  const bool down = event->type == GDK_KEY_PRESS;
  POINT pt{};
  // A window a modal loop disabled takes no keys: they are the modal
  // window's, which gets the keyboard back.
  if (!IsWindowEnabled(hwnd)) {
    const HWND popup = EnabledPopupOf(hwnd);
    if (!popup) return TRUE;
    if (down) g_idle_add(PresentLater, popup);
    if (!IsDialogClass(popup)) return TRUE;
    hwnd = popup;
  }
  const HWND focus = GetFocus() && GetAncestor(GetFocus(), GA_ROOT) == hwnd ? GetFocus() : hwnd;
  if (IsDialogClass(hwnd) && GtkControlTakesKeys(focus)) {
    // The dialog's own keys go to its dialog manager, whichever window of
    // the program has the focus. A control of the dialog that the program
    // draws itself (a grid of pictures, a frame of choices) takes every key
    // below, as a frame's windows do: no GTK control would.
    const int vk = DialogKey(event, focus);
    if (!vk) return FALSE;
    // Shift+Tab goes backwards; a letter is a plain letter although Ctrl
    // was let go while another window had the keyboard.
    CatchUpModifiers(focus, event->state);
    detail::PostInput(focus, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                      down ? 1 : static_cast<LPARAM>(0xC0000001u), pt);
    return TRUE;
  }
  const int vk = gtk::VirtualKeyOf(event);
  const bool alt = (event->state & GDK_MOD1_MASK) != 0 || vk == VK_MENU;
  const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  const LPARAM flags = down ? 1 : static_cast<LPARAM>(0xC0000001u);
  if (ModifierKey(vk)) {
    // The key state follows the modifiers; GTK still sees them (mnemonics).
    PostModifier(focus, vk, down);
    return FALSE;
  }
  if (!FrameTakesKey(window, event, vk)) return FALSE;
  CatchUpModifiers(focus, event->state);
  detail::PostInput(focus, message, static_cast<WPARAM>(vk), flags, pt);
  return TRUE;
}

// A top-level window that a modal loop disabled got the keyboard (the user
// clicked it): the keyboard goes back to the modal window, once GTK is done
// with this focus change.
gboolean OnTopLevelFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
  if (const HWND popup = EnabledPopupOf(HwndOf(data))) g_idle_add(PresentLater, popup);
  return FALSE;
}

// A control GTK gave the keyboard has the focus, unless its window is one
// that a modal loop disabled: the window manager may hand such a window the
// keyboard (a dialog over it hid itself to open another), but the keyboard
// stays with the modal window, whose own focus-in brings it forward again.
// A window's drawing area that GTK gave the keyboard for a control drawn on
// it (a frame of choices on its dialog) leaves the focus with the control.
gboolean OnFocusIn(GtkWidget* widget, GdkEvent*, gpointer data) {
  const HWND hwnd = HwndOf(data);
  GtkBackend* backend = GtkBackend::Current();
  if (widget != nullptr && backend != nullptr && GetFocus() != nullptr &&
      backend->KeyboardWidgetOf(GetFocus()) == widget) {
    return FALSE;
  }
  if (!IsSyncing() && GetFocus() != hwnd && IsWindowEnabled(GetAncestor(hwnd, GA_ROOT))) SetFocus(hwnd);
  return FALSE;
}

// A combo box never has the keyboard itself: its entry or the button that
// opens its list has it. The control has the focus once one of them has,
// so that the keys typed into it are its own, not those of the control
// that had the focus before (a button, whose dialog manager would take a
// digit for a mnemonic and drop it).
void OnFocusChildSet(GtkContainer*, GtkWidget* child, gpointer data) {
  if (child != nullptr) OnFocusIn(nullptr, nullptr, data);
}

}  // namespace

GtkWidget* KeyboardWidget(const Record& r) {
  if (r.inner == nullptr) return nullptr;
  if (r.kind == Kind::Combo) {
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(r.inner));
    return entry != nullptr && GTK_IS_ENTRY(entry) ? entry : r.inner;
  }
  return gtk_widget_get_can_focus(r.inner) ? r.inner : nullptr;
}

// A disabled window (the owner of a modal dialog) takes no input, but looks
// as it did: its controls are not greyed, and its scroll bars keep their
// sliders. Its input is stopped before GTK hands it to a widget.
void HandleEvent(GdkEvent* event, gpointer) {
  if (IsUserInput(event) && event->any.window != nullptr) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(event->any.window, &owner);
    if (owner != nullptr && GTK_IS_WIDGET(owner)) {
      GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(owner));
      const auto hwnd = static_cast<HWND>(g_object_get_data(G_OBJECT(top), kTopLevelWindow));
      if (hwnd != nullptr && IsWindow(hwnd) && !IsWindowEnabled(hwnd)) return;
    }
  }
  gtk_main_do_event(event);
}

void ConnectTopLevelKeys(GtkWidget* window, gpointer data) {
  g_object_set_data(G_OBJECT(window), kTopLevelWindow, data);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(OnTopLevelFocusIn), data);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), data);
  g_signal_connect(window, "key-release-event", G_CALLBACK(OnKey), data);
}

void ConnectFocus(GtkWidget* widget, gpointer data) {
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), data);
}

void ConnectComboFocus(GtkWidget* combo, gpointer data) {
  g_signal_connect(combo, "set-focus-child", G_CALLBACK(OnFocusChildSet), data);
}

}  // namespace gtk

using namespace gtk;

void GtkBackend::Impl::SyncKeyboardFocus(Record& r) {
  if (IsDialogClass(r.hwnd)) gtk_window_set_focus_visible(GTK_WINDOW(r.outer), TRUE);
  const HWND focus = GetFocus();
  if (!focus || focus == r.hwnd || GetAncestor(focus, GA_ROOT) != r.hwnd) return;
  GtkWidget* keyboard = FocusWidget(focus);
  if (keyboard == nullptr) return;
  Syncing guard;
  gtk_widget_grab_focus(keyboard);
}

GtkWidget* GtkBackend::Impl::FocusWidget(HWND hwnd) {
  // A window without a GTK control that takes the keyboard has it on the
  // drawing area of the nearest window above it that has one.
  for (HWND w = hwnd; w != nullptr; w = (Style(w) & WS_CHILD) ? GetParent(w) : nullptr) {
    if (Record* r = Find(w)) {
      if (GtkWidget* keyboard = KeyboardWidget(*r)) return keyboard;
    }
  }
  return nullptr;
}

}  // namespace ui
