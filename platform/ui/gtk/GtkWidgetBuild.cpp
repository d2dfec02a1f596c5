// The widgets each window object gets: a GTK window for a top-level
// window, the matching GTK widget for a standard control, a drawing area
// for every other window, placed in the container of its parent.

#include "platform/ui/detail/Groups.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/gtk/GtkAreas.h"
#include "platform/ui/gtk/GtkBackendImpl.h"
#include "platform/ui/gtk/GtkEntries.h"
#include "platform/ui/gtk/GtkKeyboard.h"
#include "platform/ui/gtk/GtkLists.h"
#include "platform/ui/gtk/GtkWindows.h"
#include "platform/ui/window/CommCtrl.h"

namespace ui {

namespace gtk {

namespace {

// The first test that matches decides. WS_CHILD is tested before any class, so a control class
// created without it still gets a top-level window. Class names compare case-sensitively, and a
// class not listed here ends as Drawing.
Kind KindOf(HWND hwnd) {
  const std::u16string cls = ClassOf(hwnd);
  const DWORD style = Style(hwnd);
  if (!(style & WS_CHILD)) return Kind::TopLevel;
  if (cls == u"#32770") return Kind::Container;
  if (cls == u"Button") {
    // The masked bits hold one number, not separate flags, so they are compared whole. BS_PUSHLIKE
    // lies outside the mask: a push-like check box is still a CheckButton here, and Build changes
    // its look.
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
        return Kind::CheckButton;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return Kind::RadioButton;
      case BS_GROUPBOX:
        return Kind::GroupBox;
      case BS_OWNERDRAW:
        return Kind::Drawing;
      default:
        return Kind::PushButton;
    }
  }
  if (cls == u"Static") {
    const DWORD type = style & SS_TYPEMASK;
    // SS_LEFT, SS_CENTER and SS_RIGHT are 0, 1 and 2, so one comparison covers all three. SS_ICON
    // is 3 and falls through to Drawing.
    if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) return Kind::Label;
    if (type == SS_ETCHEDFRAME || type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME) return Kind::GroupBox;
    if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT) return Kind::Separator;
    return Kind::Drawing;
  }
  if (cls == u"Edit") return (style & ES_MULTILINE) ? Kind::TextView : Kind::Entry;
  // A prefix test: rfind from position 0 can match only at the start, so "RichEdit20W" passes
  // whatever its version suffix.
  if (cls.rfind(u"RichEdit", 0) == 0) return Kind::TextView;
  if (cls == u"ComboBox") return Kind::Combo;
  if (cls == u"ListBox") return Kind::List;
  if (cls == u"ScrollBar") return (style & SBS_SIZEBOX) ? Kind::Drawing : Kind::ScrollBar;
  if (cls == u"msctls_trackbar32") return Kind::Scale;
  if (cls == u"msctls_progress32") return Kind::Progress;
  if (cls == u"SysTabControl32") return Kind::Notebook;
  if (cls == u"SysListView32") return Kind::ListView;
  if (cls == u"SysTreeView32") return Kind::Tree;
  if (cls == u"msctls_updown32") return Kind::Spin;
  return Kind::Drawing;
}

// Signal handlers: what the user did becomes the control's user action.

// What the user does to a button, a scroll bar, a track bar or a tab
// control becomes the control's user action.
void OnClicked(GtkButton*, gpointer data) {
  // Setting a toggle's active state from Sync also emits "clicked". Without this test, showing a
  // check mark would click the control and change it again.
  if (IsSyncing()) return;
  const HWND hwnd = HwndOf(data);
  if (IsWindowEnabled(hwnd)) SendMessageW(hwnd, BM_CLICK, 0, 0);
  // GTK has already flipped a check or radio button by now. The control's own state is shown
  // again, even when a disabled window got no BM_CLICK, so that the two agree.
  if (GtkBackend::Current()) GtkBackend::Current()->WindowChanged(hwnd, WindowChange::State);
}

gboolean OnRangeChange(GtkRange*, GtkScrollType, gdouble value, gpointer data) {
  if (IsSyncing()) return FALSE;
  // The fraction is cut off: a slider dragged to 41.8 reports position 41.
  SendMessageW(HwndOf(data), detail::UIM_USER_SCROLL, SB_THUMBPOSITION, static_cast<LPARAM>(value));
  if (GtkBackend::Current()) GtkBackend::Current()->WindowChanged(HwndOf(data), WindowChange::State);
  // TRUE keeps GTK from moving the slider itself, so the position shown comes from the control,
  // which may have limited or refused the move.
  return TRUE;
}

gboolean ResyncLater(gpointer data) {
  // The window may have been destroyed between the queuing of this call and its run, so the handle
  // is tested before use.
  if (GtkBackend::Current() && IsWindow(HwndOf(data))) GtkBackend::Current()->WindowChanged(HwndOf(data), WindowChange::State);
  return G_SOURCE_REMOVE;
}

void OnSwitchPage(GtkNotebook*, GtkWidget*, guint page, gpointer data) {
  if (IsSyncing()) return;
  // The page number serves as the tab index because SyncNotebook appends the pages in the order of
  // the control's items.
  SendMessageW(HwndOf(data), detail::UIM_USER_SELECT, page, 0);
  // A refused change shows the old tab again, once GTK has finished its own.
  g_idle_add(ResyncLater, data);
}

}  // namespace

}  // namespace gtk

using namespace gtk;

// Widgets start out blank and unplaced. Once they are in their container and the record is stored,
// Place and Sync give them their rectangle and content.
void GtkBackend::Impl::Build(HWND hwnd) {
  Record r;
  r.hwnd = hwnd;
  r.kind = KindOf(hwnd);
  const gpointer data = hwnd;
  switch (r.kind) {
    case Kind::TopLevel:
      BuildTopLevel(r);
      break;
    case Kind::Container:
    case Kind::Drawing:
      MakeDrawing(r);
      break;
    case Kind::PushButton:
      r.outer = r.inner = gtk_button_new_with_mnemonic("");
      g_signal_connect(r.inner, "clicked", G_CALLBACK(OnClicked), data);
      break;
    case Kind::CheckButton:
    case Kind::RadioButton:
      r.outer = r.inner = r.kind == Kind::CheckButton
                              ? gtk_check_button_new_with_mnemonic("")
                              : gtk_radio_button_new_with_mnemonic_from_widget(GroupAnchor(hwnd), "");
      // A push-like one looks like a push button that stays in.
      if (Style(hwnd) & BS_PUSHLIKE) gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(r.inner), FALSE);
      g_signal_connect(r.inner, "clicked", G_CALLBACK(OnClicked), data);
      break;
    case Kind::GroupBox:
      // The frame never holds children: it has no fixed container, so ContainerFor passes over it
      // and controls go to an ancestor's.
      r.outer = r.inner = gtk_frame_new(nullptr);
      break;
    case Kind::Label:
      r.outer = r.inner = gtk_label_new(nullptr);
      gtk_label_set_line_wrap(GTK_LABEL(r.inner), (Style(hwnd) & SS_TYPEMASK) != SS_LEFTNOWORDWRAP);
      gtk_label_set_xalign(GTK_LABEL(r.inner), (Style(hwnd) & SS_TYPEMASK) == SS_CENTER ? 0.5f
                                                  : (Style(hwnd) & SS_TYPEMASK) == SS_RIGHT ? 1.0f : 0.0f);
      gtk_label_set_yalign(GTK_LABEL(r.inner), 0.0f);
      break;
    case Kind::Entry:
      MakeEntry(r);
      break;
    case Kind::TextView:
      MakeTextView(r);
      break;
    case Kind::Combo:
      MakeCombo(r);
      break;
    case Kind::List:
    case Kind::ListView:
      MakeList(r);
      break;
    case Kind::Tree:
      MakeTree(r);
      break;
    case Kind::ScrollBar:
      r.outer = r.inner = gtk_scrollbar_new((Style(hwnd) & SBS_VERT) ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, nullptr);
      g_signal_connect(r.inner, "change-value", G_CALLBACK(OnRangeChange), data);
      break;
    case Kind::Scale:
      // The range 0 to 100 only fills the constructor's arguments; Sync sets the control's real
      // limits before Build returns.
      r.outer = r.inner = gtk_scale_new_with_range((Style(hwnd) & TBS_VERT) ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, 0, 100, 1);
      gtk_scale_set_draw_value(GTK_SCALE(r.inner), FALSE);
      g_signal_connect(r.inner, "change-value", G_CALLBACK(OnRangeChange), data);
      break;
    case Kind::Progress:
      r.outer = r.inner = gtk_progress_bar_new();
      break;
    case Kind::Notebook:
      r.outer = r.inner = gtk_notebook_new();
      // Connected while the notebook is still empty. Adding the first page switches to it, but
      // Sync does that under its guard, so OnSwitchPage ignores it.
      g_signal_connect(r.inner, "switch-page", G_CALLBACK(OnSwitchPage), data);
      break;
    case Kind::Spin:
      MakeSpin(r);
      break;
    case Kind::Separator:
      r.outer = r.inner = gtk_separator_new((Style(hwnd) & SS_TYPEMASK) == SS_ETCHEDVERT ? GTK_ORIENTATION_VERTICAL
                                                                                         : GTK_ORIENTATION_HORIZONTAL);
      break;
  }
  // Lists, trees and text areas with a border show it.
  if (r.outer && GTK_IS_SCROLLED_WINDOW(r.outer) &&
      ((Style(hwnd) & WS_BORDER) || (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))) {
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(r.outer), GTK_SHADOW_IN);
  }
  if (r.kind != Kind::TopLevel) {
    GtkWidget* container = ContainerFor(hwnd);
    // With no ancestor to hold it, the widget is dropped and no record is kept, so Find has
    // nothing for this window.
    if (!container) {
      gtk_widget_destroy(r.outer);
      return;
    }
    PutChild(container, r.outer, 0, 0);
    if (r.inner) ConnectFocus(r.inner, data);
  }
  // The record is copied into the map, so later steps must work on the stored one; changes to the
  // local r would be lost.
  records[hwnd] = r;
  Record& placed = records[hwnd];
  Place(placed);
  Sync(placed);
  if (placed.kind == Kind::TopLevel) SyncMenuBar(placed);
  if (placed.kind == Kind::Drawing) SyncScrollBars(placed);
}

// GTK lets a radio button go only when another in its group becomes active, while a Windows group
// may have none checked. Each group therefore has an extra button that is never put in a
// container. With A, B and C all unchecked, Sync activates this anchor and the three visible ones
// go blank.
GtkRadioButton* GtkBackend::Impl::GroupAnchor(HWND radio) {
  const auto group = detail::GroupOf(radio);
  // The group's first button is the key, so all its members find the same anchor; a radio button
  // without a group is its own key.
  const HWND first = group.empty() ? radio : group.front();
  GtkWidget*& anchor = anchors[first];
  if (!anchor) {
    anchor = gtk_radio_button_new(nullptr);
    // No container will own the anchor, so the map holds a real reference in place of the floating
    // one.
    g_object_ref_sink(anchor);
  }
  return GTK_RADIO_BUTTON(anchor);
}

// Unlike GroupAnchor this creates nothing: null means no anchor is stored under the group's
// present first button.
GtkWidget* GtkBackend::Impl::AnchorOf(HWND radio) {
  const auto group = detail::GroupOf(radio);
  auto it = anchors.find(group.empty() ? radio : group.front());
  return it == anchors.end() ? nullptr : it->second;
}

GtkWidget* GtkBackend::Impl::ContainerFor(HWND hwnd) {
  for (HWND p = GetParent(hwnd); p; p = GetParent(p)) {
    if (Record* r = Find(p); r && r->fixed) return r->fixed;
    // GetParent of a window without WS_CHILD gives its owner, so the walk ends at the first such
    // window, after trying its container. Otherwise a dialog's control could land in the window
    // that owns the dialog.
    if (!(Style(p) & WS_CHILD)) break;
  }
  return nullptr;
}

}  // namespace ui
