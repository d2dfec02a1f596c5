#pragma once
// What the files of the GTK backend share: the widgets that show each
// window object, the backend's own state, and the facts about a window
// object that every role asks for. Only the backend's files include it.

#include <gtk/gtk.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/window/WinUser.h"

namespace ui {

namespace gtk {

enum class Kind {
  TopLevel, Container, PushButton, CheckButton, RadioButton, GroupBox, Label, Entry, TextView, Combo, List,
  ScrollBar, Scale, Progress, Notebook, ListView, Tree, Spin, Drawing, Separator
};

struct Record {
  HWND hwnd = nullptr;
  Kind kind = Kind::Drawing;
  GtkWidget* outer = nullptr;  // placed in the parent's container
  GtkWidget* inner = nullptr;  // the widget that holds the state
  GtkWidget* fixed = nullptr;  // where children go
  // A top-level window's menu bar and the menu it shows.
  GtkWidget* menubar = nullptr;
  HMENU shownMenu = nullptr;
  // The window's own scroll bars (WS_HSCROLL, WS_VSCROLL), made when needed.
  GtkWidget* hbar = nullptr;
  GtkWidget* vbar = nullptr;
};

// Held while the backend writes a window's state into its widget, so that
// the widget's signals are not taken for user input.
struct Syncing {
  Syncing();
  ~Syncing();
};
bool IsSyncing();

// The window object a widget's signal handler was connected for.
inline HWND HwndOf(gpointer data) { return static_cast<HWND>(data); }

std::u16string ClassOf(HWND hwnd);
DWORD Style(HWND hwnd);
// The window's text in UTF-8.
std::string TextOf(HWND hwnd);
bool IsDialogClass(HWND hwnd);
bool IsToolTip(HWND hwnd);
// Where the window's client area starts on the screen.
POINT ClientOrigin(HWND hwnd);
// The widget that takes the keyboard for a window object, or null where
// none can: a combo box never has it itself, but its entry, or the button
// that opens its list, to which a grab of the combo box is handed on.
GtkWidget* KeyboardWidget(const Record& r);

}  // namespace gtk

struct GtkBackend::Impl {
  using Record = gtk::Record;

  std::unordered_map<HWND, Record> records;
  // The frames of the top-level windows hidden while on the screen, until
  // they have left it: the windows under them are drawn again after that.
  std::vector<unsigned long> leavingFrames;
  // Each radio group has a hidden member that is active when none of the
  // group's buttons is checked.
  std::unordered_map<HWND, GtkWidget*> anchors;
  // The top-level window whose geometry is being taken from GTK (the user
  // moved or resized it), so that placing it does not push it back.
  HWND applyingUserGeometry = nullptr;

  Record* Find(HWND hwnd) {
    auto it = records.find(hwnd);
    return it == records.end() ? nullptr : &it->second;
  }

  // The widgets a window gets, placed in its parent's container and showing
  // its state.
  void Build(HWND hwnd);
  void BuildTopLevel(Record& r);
  GtkRadioButton* GroupAnchor(HWND radio);
  GtkWidget* AnchorOf(HWND radio);
  // The container of the nearest ancestor that has one.
  GtkWidget* ContainerFor(HWND hwnd);

  // Placement: a child in its container, a top-level window on the screen.
  void Place(Record& r);
  void PlaceTopLevel(Record& r);
  // A top-level window about to be shown stands where its window object
  // does before the window system first sees it there. GTK holds back a
  // place given to a window hidden before the window system had answered
  // its showing (a palette made shown, hidden at once, and later moved
  // beside its button): it would map the window where it first stood and
  // move it only after it had shown. Its X window is moved first.
  void PlaceBeforeMapping(Record& r);
  void PlaceScrollBars(Record& r, int width, int height);
  // The origin of a container on the screen: the client area of a
  // top-level window, the window itself for the others.
  POINT ContainerOrigin(HWND holder);

  // The window object's state, shown by its widgets.
  void Sync(Record& r);
  void SyncCombo(Record& r);
  void SyncList(Record& r);
  void SyncListView(Record& r);
  void SyncTree(Record& r);
  void SyncNotebook(Record& r);
  void SyncButtonImage(Record& r);
  // Shows the window's own scroll bars as its style asks, with its ranges.
  void SyncScrollBars(Record& r);
  void SyncMenuBar(Record& r);
  void SyncWindowState(Record& r);
  // Tells the window manager whether the window runs a modal loop: a
  // window manager keeps the keyboard in a modal window, away from the
  // windows it disables.
  void SyncModal(Record& r);
  // Tells the window manager which window the window stands over, which it
  // then keeps above that one: its owner, or, while the owner is hidden (a
  // print dialog hidden for the dialog it opened), the nearest shown window
  // up the owners. A modal window so stays above the window it holds.
  void SyncTransient(Record& r);
  // A shown window's keyboard focus goes to the control the window model
  // gave it; a dialog shows where it is (its focus mark) from the start.
  void SyncKeyboardFocus(Record& r);
  // The widget that takes the keyboard for the window (KeyboardWidgetOf).
  GtkWidget* FocusWidget(HWND hwnd);
};

}  // namespace ui
