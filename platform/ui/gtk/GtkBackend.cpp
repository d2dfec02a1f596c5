#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/GtkClipboard.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/backend/HeadlessBackend.h"
#include "platform/ui/resources/IconResources.h"
#include "platform/ui/window/RichEdit.h"
#include "platform/ui/backend/WindowSurfaces.h"
#include "platform/ui/detail/Groups.h"
#include "platform/ui/detail/Input.h"
#include "platform/ui/detail/OwnerDraw.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/application/DropFiles.h"
#include "platform/ui/gtk/GtkFrames.h"
#include "platform/ui/gtk/GtkKeys.h"
#include "platform/ui/gtk/GtkLook.h"
#include "platform/ui/gtk/GtkMenus.h"

namespace ui {

namespace {

enum class Kind {
  TopLevel, Container, PushButton, CheckButton, RadioButton, GroupBox, Label, Entry, TextView, Combo, List,
  ScrollBar, Scale, Progress, Notebook, ListView, Tree, Spin, Drawing, Separator
};

constexpr int kListColumns = 8;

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

// Keys of the data GTK widgets carry for the handlers.
constexpr const char* kClientOnly = "kavelo-client-only";
// The smooth-scroll distance not yet sent as wheel notches.
constexpr const char* kWheelRest = "kavelo-wheel-rest";

GtkBackend* current = nullptr;
// Set while the backend writes a window's state into its widget, so that
// the widget's signals are not taken for user input.
int syncing = 0;

struct Syncing {
  Syncing() { ++syncing; }
  ~Syncing() { --syncing; }
};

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

// "&Save" becomes "_Save" (GTK's mnemonic), "&&" a single "&", "_" "__".
std::string Mnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (text[i] == '&') {
      out += '_';
    } else if (text[i] == '_') {
      out += "__";
    } else {
      out += text[i];
    }
  }
  return out;
}

// Windows ends lines with CR LF; GTK with LF.
std::string WithGtkLineEnds(const std::string& text) {
  std::string clean;
  for (char c : text) {
    if (c != '\r') clean += c;
  }
  return clean;
}

std::string WithoutMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (text[i] != '&') {
      out += text[i];
    }
  }
  return WithGtkLineEnds(out);
}

Kind KindOf(HWND hwnd) {
  const std::u16string cls = ClassOf(hwnd);
  const DWORD style = Style(hwnd);
  if (!(style & WS_CHILD)) return Kind::TopLevel;
  if (cls == u"#32770") return Kind::Container;
  if (cls == u"Button") {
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
    if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) return Kind::Label;
    if (type == SS_ETCHEDFRAME || type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME) return Kind::GroupBox;
    if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT) return Kind::Separator;
    return Kind::Drawing;
  }
  if (cls == u"Edit") return (style & ES_MULTILINE) ? Kind::TextView : Kind::Entry;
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

HWND HwndOf(gpointer data) { return static_cast<HWND>(data); }

// Children sit in a GtkFixed, or in the GtkLayout of a resizable top-level
// window (a layout asks for no size of its own, so the window can shrink).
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

POINT ClientOrigin(HWND hwnd) {
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  return origin;
}

bool IsDialogClass(HWND hwnd) { return ClassOf(hwnd) == u"#32770"; }

bool IsToolTip(HWND hwnd) { return ClassOf(hwnd) == TOOLTIPS_CLASSW; }

// The pointer passes through a tip to the window under it.
void OnToolTipRealize(GtkWidget* window, gpointer) {
  cairo_region_t* nothing = cairo_region_create();
  gdk_window_input_shape_combine_region(gtk_widget_get_window(window), nothing, 0, 0);
  cairo_region_destroy(nothing);
}

}  // namespace

struct GtkBackend::Impl {
  std::unordered_map<HWND, Record> records;
  // The frames of the top-level windows hidden while on the screen, until
  // they have left it: the windows under them are drawn again after that.
  std::vector<unsigned long> leavingFrames;
  // Each radio group has a hidden member that is active when none of the
  // group's buttons is checked.
  std::unordered_map<HWND, GtkWidget*> anchors;

  GtkRadioButton* GroupAnchor(HWND radio) {
    const auto group = detail::GroupOf(radio);
    const HWND first = group.empty() ? radio : group.front();
    GtkWidget*& anchor = anchors[first];
    if (!anchor) {
      anchor = gtk_radio_button_new(nullptr);
      g_object_ref_sink(anchor);
    }
    return GTK_RADIO_BUTTON(anchor);
  }

  GtkWidget* AnchorOf(HWND radio) {
    const auto group = detail::GroupOf(radio);
    auto it = anchors.find(group.empty() ? radio : group.front());
    return it == anchors.end() ? nullptr : it->second;
  }

  Record* Find(HWND hwnd) {
    auto it = records.find(hwnd);
    return it == records.end() ? nullptr : &it->second;
  }

  // The container of the nearest ancestor that has one.
  GtkWidget* ContainerFor(HWND hwnd) {
    for (HWND p = GetParent(hwnd); p; p = GetParent(p)) {
      if (Record* r = Find(p); r && r->fixed) return r->fixed;
      if (!(Style(p) & WS_CHILD)) break;
    }
    return nullptr;
  }

  // The origin of a container on the screen: the client area of a
  // top-level window, the window itself for the others.
  POINT ContainerOrigin(HWND holder) {
    if (!(Style(holder) & WS_CHILD)) return ClientOrigin(holder);
    RECT rect{};
    GetWindowRect(holder, &rect);
    return POINT{rect.left, rect.top};
  }

  void PlaceTopLevel(Record& r) {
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

  // A top-level window about to be shown stands where its window object
  // does before the window system first sees it there. GTK holds back a
  // place given to a window hidden before the window system had answered
  // its showing (a palette made shown, hidden at once, and later moved
  // beside its button): it would map the window where it first stood and
  // move it only after it had shown. Its X window is moved first.
  void PlaceBeforeMapping(Record& r) {
    if (Style(r.hwnd) & (WS_MAXIMIZE | WS_MINIMIZE)) return;
    RECT rect{};
    GetWindowRect(r.hwnd, &rect);
    gdk_window_move(gtk_widget_get_window(r.outer), rect.left, rect.top);
  }

  void PlaceScrollBars(Record& r, int width, int height) {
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

  void Place(Record& r) {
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

  // Shows the window's own scroll bars as its style asks, with its ranges.
  void SyncScrollBars(Record& r);
  void SyncButtonImage(Record& r);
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

  // The top-level window whose geometry is being taken from GTK (the user
  // moved or resized it), so that placing it does not push it back.
  HWND applyingUserGeometry = nullptr;

  void Sync(Record& r);
  void SyncList(Record& r);
  void SyncListView(Record& r);
  void SyncTree(Record& r);
  void Build(HWND hwnd);
};

namespace {

constexpr double WHEEL_DELTA_UNITS = 120.0;

// Signal handlers: what the user did becomes the control's user action.

void OnClicked(GtkButton*, gpointer data) {
  if (syncing) return;
  const HWND hwnd = HwndOf(data);
  if (IsWindowEnabled(hwnd)) SendMessageW(hwnd, BM_CLICK, 0, 0);
  if (GtkBackend::Current()) GtkBackend::Current()->WindowChanged(hwnd, WindowChange::State);
}

// A key typed over an entry's selection reaches the owner as one change,
// to the text with the selection replaced, as the platform's edit control
// reports it: GTK deletes the selection and inserts what was typed as two
// changes, and an owner that checks each change as it is typed took the
// first (an empty field, or the text without its selected part) for a wrong
// value and refused it before the key's character came. The entry's
// changes are held from the key's press until GTK is done with it.
constexpr char kHold[] = "kavelo-held-change";
enum Hold : int { kNotHolding, kHolding, kHoldingAChange };

Hold HoldOf(gpointer editor) {
  return static_cast<Hold>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(editor), kHold)));
}

void SetHold(gpointer editor, Hold state) {
  g_object_set_data(G_OBJECT(editor), kHold, GINT_TO_POINTER(state));
}

// A key that types text into an entry, while GTK handles it: the entry's
// selection (or caret) before it, and whether the control refused what it
// made of the text (a letter in a number box). A refused key leaves the
// box as it was, its selection or caret too, as the platform's edit
// control does, so that the next key lands where this one would have:
// putting the text back moves GTK's caret, and GTK deleted the selection
// before it inserted the key's character.
constexpr char kTypedKey[] = "kavelo-typed-key";
struct TypedKey {
  gint start = 0, end = 0;
  bool refused = false;
};

TypedKey* TypedKeyOf(gpointer editor) { return static_cast<TypedKey*>(g_object_get_data(G_OBJECT(editor), kTypedKey)); }

void OnEntryChanged(GtkEditable* editable, gpointer data) {
  if (syncing) return;
  if (HoldOf(editable) != kNotHolding) {
    SetHold(editable, kHoldingAChange);
    return;
  }
  const HWND hwnd = HwndOf(data);
  // An item picked from an editable combo's list reaches its entry before
  // the combo tells of the choice: it is a selection, not typing.
  GtkWidget* parent = GtkBackend::Current()->WidgetOf(hwnd);
  if (parent != nullptr && GTK_IS_COMBO_BOX_TEXT(parent) && gtk_combo_box_get_active(GTK_COMBO_BOX(parent)) >= 0) {
    gchar* item = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(parent));
    const bool picked = item != nullptr && std::string(item) == gtk_entry_get_text(GTK_ENTRY(editable));
    g_free(item);
    if (picked) {
      SendMessageW(hwnd, detail::UIM_USER_SELECT, static_cast<WPARAM>(gtk_combo_box_get_active(GTK_COMBO_BOX(parent))), 0);
      return;
    }
  }
  const WString text = Utf8ToUtf16(gtk_entry_get_text(GTK_ENTRY(editable)));
  if (!SendMessageW(hwnd, detail::UIM_USER_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()))) {
    GtkBackend::Current()->WindowChanged(hwnd, WindowChange::Text);
    if (TypedKey* key = TypedKeyOf(editable)) key->refused = true;
  }
}

gboolean OnEntryKeyPress(GtkWidget* entry, GdkEventKey* event, gpointer) {
  const bool typesText = g_unichar_isprint(gdk_keyval_to_unicode(event->keyval)) &&
                         !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK));
  if (!typesText) return FALSE;
  auto* key = new TypedKey;
  if (gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &key->start, &key->end)) {
    SetHold(entry, kHolding);
  } else {
    key->start = key->end = gtk_editable_get_position(GTK_EDITABLE(entry));
  }
  g_object_set_data_full(G_OBJECT(entry), kTypedKey, key, [](gpointer typed) { delete static_cast<TypedKey*>(typed); });
  return FALSE;
}

// GTK is done with an event the entry had: a change held while a key was
// typed over the selection is told now, once; a key the control refused
// leaves the selection or caret as it found them.
void OnEntryEventAfter(GtkWidget* entry, GdkEvent* event, gpointer data) {
  if (event->type != GDK_KEY_PRESS) return;
  if (HoldOf(entry) != kNotHolding) {
    const bool changed = HoldOf(entry) == kHoldingAChange;
    SetHold(entry, kNotHolding);
    if (changed) OnEntryChanged(GTK_EDITABLE(entry), data);
  }
  if (TypedKey* key = TypedKeyOf(entry); key != nullptr && key->refused) {
    gtk_editable_select_region(GTK_EDITABLE(entry), key->start, key->end);
  }
  g_object_set_data(G_OBJECT(entry), kTypedKey, nullptr);
}

// What the user does in an entry (an edit's, or an editable combo box's)
// reaches its control.
void ConnectEntry(GtkWidget* entry, gpointer data) {
  g_signal_connect(entry, "changed", G_CALLBACK(OnEntryChanged), data);
  g_signal_connect(entry, "key-press-event", G_CALLBACK(OnEntryKeyPress), data);
  g_signal_connect(entry, "event-after", G_CALLBACK(OnEntryEventAfter), data);
}

void OnEntryActivate(GtkEntry*, gpointer data) {
  POINT pt{};
  detail::PostInput(HwndOf(data), WM_KEYDOWN, VK_RETURN, 1, pt);
}

void OnBufferChanged(GtkTextBuffer* buffer, gpointer data) {
  if (syncing) return;
  if (HoldOf(buffer) != kNotHolding) {
    SetHold(buffer, kHoldingAChange);
    return;
  }
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* utf8 = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  const WString text = Utf8ToUtf16(utf8);
  g_free(utf8);
  SendMessageW(HwndOf(data), detail::UIM_USER_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// A text view's user action (a key typed over its selection, a paste over
// it) reaches the control as one change once it is done, as typing over an
// entry's selection does.
void OnBufferUserActionBegins(GtkTextBuffer* buffer, gpointer) { SetHold(buffer, kHolding); }

void OnBufferUserActionEnds(GtkTextBuffer* buffer, gpointer data) {
  const bool changed = HoldOf(buffer) == kHoldingAChange;
  SetHold(buffer, kNotHolding);
  if (changed) OnBufferChanged(buffer, data);
}

// The bytes of the longest beginning of UTF-8 `text` that takes at most
// `units` UTF-16 units: a character goes in whole or not at all.
size_t FittingBytes(const char* text, size_t bytes, size_t units) {
  size_t at = 0;
  while (at < bytes) {
    const size_t width = g_utf8_get_char(text + at) > 0xFFFF ? 2 : 1;
    if (width > units) break;
    units -= width;
    at = static_cast<size_t>(g_utf8_next_char(text + at) - text);
  }
  return at;
}

// What is typed or pasted into a text view is cut to the room its control's
// limit leaves before GTK inserts it: cut afterwards, the buffer would
// change under the iterator GTK is still inserting with.
void OnBufferInsert(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, gpointer data) {
  if (syncing) return;
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* shown = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  const size_t used = Utf8ToUtf16(shown).size();
  g_free(shown);
  const auto limit = static_cast<size_t>(SendMessageW(HwndOf(data), EM_GETLIMITTEXT, 0, 0));
  const size_t bytes = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  const size_t fits = FittingBytes(text, bytes, limit > used ? limit - used : 0);
  if (fits == bytes) return;
  g_signal_stop_emission_by_name(buffer, "insert-text");
  // What fits comes through here again and goes in, which leaves `location`
  // after it, where GTK goes on from.
  if (fits > 0) gtk_text_buffer_insert(buffer, location, text, static_cast<gint>(fits));
}

// Where a focused entry's caret stands, counted from the end of its text,
// and the text then; none for an entry without the keyboard, whose caret
// nobody sees. A focused entry keeps its caret as far from the end when
// the backend puts its control's text into it: an owner that puts a value
// back while a person types (a number clamped to its range, a refused key
// undone, a folder typed that its list takes in and chooses) leaves the
// caret where the typing left it. GTK puts it at the start, where each key
// after it would land in front of what was typed.
struct EntryCaret {
  std::string text;
  glong fromEnd = 0;
};

std::optional<EntryCaret> CaretOf(GtkEntry* entry) {
  if (entry == nullptr || !gtk_widget_has_focus(GTK_WIDGET(entry))) return std::nullopt;
  const char* text = gtk_entry_get_text(entry);
  return EntryCaret{text, g_utf8_strlen(text, -1) - gtk_editable_get_position(GTK_EDITABLE(entry))};
}

void KeepCaret(GtkEntry* entry, const std::optional<EntryCaret>& caret) {
  const char* text = gtk_entry_get_text(entry);
  if (!caret || caret->text == text) return;
  const glong length = g_utf8_strlen(text, -1);
  gtk_editable_set_position(GTK_EDITABLE(entry), static_cast<gint>(std::max<glong>(0, length - caret->fromEnd)));
}

void ShowEntryText(GtkEntry* entry, const std::string& text) {
  if (text != gtk_entry_get_text(entry)) gtk_entry_set_text(entry, text.c_str());
}

// A multi-line edit's text view keeps its caret as an entry does.
void ShowBufferText(GtkTextView* view, const std::string& text) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  GtkTextIter start, end, caret;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* shown = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  const bool same = text == shown;
  g_free(shown);
  if (same) return;
  gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
  const gint fromEnd = gtk_text_iter_get_offset(&end) - gtk_text_iter_get_offset(&caret);
  gtk_text_buffer_set_text(buffer, text.c_str(), -1);
  if (gtk_widget_has_focus(GTK_WIDGET(view))) {
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_get_iter_at_offset(buffer, &caret, std::max(0, gtk_text_iter_get_offset(&end) - fromEnd));
    gtk_text_buffer_place_cursor(buffer, &caret);
  }
}

// The texts of a combo box's list.
std::vector<std::string> ComboItems(GtkComboBoxText* combo) {
  std::vector<std::string> items;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  GtkTreeIter iter;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &iter, gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(combo)), &text, -1);
    items.emplace_back(text != nullptr ? text : "");
    g_free(text);
  }
  return items;
}

void OnComboChanged(GtkComboBox* combo, gpointer data) {
  if (syncing) return;
  const int index = gtk_combo_box_get_active(combo);
  if (index >= 0) SendMessageW(HwndOf(data), detail::UIM_USER_SELECT, static_cast<WPARAM>(index), 0);
}

int SelectedRow(GtkTreeSelection* selection) {
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return -1;
  GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
  const int row = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return row;
}

void OnListSelection(GtkTreeSelection* selection, gpointer data) {
  if (syncing) return;
  const int row = SelectedRow(selection);
  if (row >= 0) SendMessageW(HwndOf(data), detail::UIM_USER_SELECT, static_cast<WPARAM>(row), 0);
}

void OnRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer data) {
  if (syncing) return;
  SendMessageW(HwndOf(data), detail::UIM_USER_DBLCLK, static_cast<WPARAM>(gtk_tree_path_get_indices(path)[0]), 0);
}

HTREEITEM TreeItemAt(GtkTreeModel* model, GtkTreeIter* iter) {
  gpointer item = nullptr;
  gtk_tree_model_get(model, iter, 1, &item, -1);
  return static_cast<HTREEITEM>(item);
}

void OnTreeSelection(GtkTreeSelection* selection, gpointer data) {
  if (syncing) return;
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return;
  SendMessageW(HwndOf(data), detail::UIM_USER_SELECTITEM, 0, reinterpret_cast<LPARAM>(TreeItemAt(model, &iter)));
}

void OnTreeExpanded(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
  if (syncing) return;
  SendMessageW(HwndOf(data), detail::UIM_USER_EXPAND, 1,
               reinterpret_cast<LPARAM>(TreeItemAt(gtk_tree_view_get_model(view), iter)));
}

// A double click opens or closes a row that has children, as on the
// platform's tree.
void OnTreeActivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer) {
  if (syncing) return;
  if (gtk_tree_view_row_expanded(view, path))
    gtk_tree_view_collapse_row(view, path);
  else
    gtk_tree_view_expand_row(view, path, FALSE);
}

void OnTreeCollapsed(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
  if (syncing) return;
  SendMessageW(HwndOf(data), detail::UIM_USER_EXPAND, 0,
               reinterpret_cast<LPARAM>(TreeItemAt(gtk_tree_view_get_model(view), iter)));
}

gboolean OnRangeChange(GtkRange*, GtkScrollType, gdouble value, gpointer data) {
  if (syncing) return FALSE;
  SendMessageW(HwndOf(data), detail::UIM_USER_SCROLL, SB_THUMBPOSITION, static_cast<LPARAM>(value));
  if (GtkBackend::Current()) GtkBackend::Current()->WindowChanged(HwndOf(data), WindowChange::State);
  return TRUE;
}

gboolean ResyncLater(gpointer data) {
  if (GtkBackend::Current() && IsWindow(HwndOf(data))) GtkBackend::Current()->WindowChanged(HwndOf(data), WindowChange::State);
  return G_SOURCE_REMOVE;
}

void OnSwitchPage(GtkNotebook*, GtkWidget*, guint page, gpointer data) {
  if (syncing) return;
  SendMessageW(HwndOf(data), detail::UIM_USER_SELECT, page, 0);
  // A refused change shows the old tab again, once GTK has finished its own.
  g_idle_add(ResyncLater, data);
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

// A disabled window (the owner of a modal dialog) takes no input, but looks
// as it did: its controls are not greyed, and its scroll bars keep their
// sliders. Its input is stopped before GTK hands it to a widget.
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
// would send them: everything but plain typing into a GTK text field, Alt
// with a letter (the menu bar's mnemonics) and F10 (the menu bar).
bool FrameTakesKey(GtkWidget* window, const GdkEventKey* event, int vk) {
  if (vk == 0 || vk == VK_F1 + 9) return false;
  const bool alt = (event->state & GDK_MOD1_MASK) != 0;
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  if (alt && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  const bool typing = focus && (GTK_IS_EDITABLE(focus) || GTK_IS_TEXT_VIEW(focus));
  if (typing && !control && !alt && vk != VK_ESCAPE && !(vk >= VK_F1 && vk <= VK_F12)) return false;
  return true;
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
  if (IsDialogClass(hwnd)) {
    // The dialog's own keys go to its dialog manager, whichever window of
    // the program has the focus.
    const HWND focus = GetFocus() && GetAncestor(GetFocus(), GA_ROOT) == hwnd ? GetFocus() : hwnd;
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
  const HWND focus = GetFocus() && GetAncestor(GetFocus(), GA_ROOT) == hwnd ? GetFocus() : hwnd;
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
gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
  const HWND hwnd = HwndOf(data);
  if (!syncing && GetFocus() != hwnd && IsWindowEnabled(GetAncestor(hwnd, GA_ROOT))) SetFocus(hwnd);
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

// Where a drawing area starts on the screen: the client area of a
// top-level window, the whole window of a child.
POINT AreaOrigin(GtkWidget* area, HWND hwnd) {
  if (g_object_get_data(G_OBJECT(area), kClientOnly)) return ClientOrigin(hwnd);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return POINT{rect.left, rect.top};
}

// A row of an owner-drawn combo box: the owner draws the item (WM_DRAWITEM)
// into a picture as wide as the box's field, which the row shows.
void DrawOwnerDrawnRow(GtkCellLayout*, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* iter, gpointer data) {
  const HWND hwnd = HwndOf(data);
  GtkTreePath* path = gtk_tree_model_get_path(model, iter);
  const int index = path ? gtk_tree_path_get_indices(path)[0] : -1;
  if (path) gtk_tree_path_free(path);
  if (index < 0 || !IsWindow(hwnd)) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  // The box's arrow takes the right end of the field.
  const int width = std::max<int>(1, client.right - 32);
  const int height = std::max<int>(1, static_cast<int>(SendMessageW(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (const HDC hdc = CreateImageDC(surface, 96)) {
    const auto itemData = static_cast<ULONG_PTR>(SendMessageW(hwnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    detail::DrawItem(hwnd, ODT_COMBOBOX, static_cast<UINT>(index), ODA_DRAWENTIRE, 0, hdc, RECT{0, 0, width, height},
                     itemData);
    DeleteDC(hdc);
  }
  cairo_surface_flush(surface);
  GdkPixbuf* picture = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
  g_object_set(cell, "pixbuf", picture, nullptr);
  if (picture) g_object_unref(picture);
  cairo_surface_destroy(surface);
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

gboolean OnButton(GtkWidget* area, GdkEventButton* e, gpointer data) {
  // The window model makes its own double clicks of the presses, as the
  // system does: GTK's second press of a double click would come as a
  // press and then once more as a double click.
  if (e->type == GDK_2BUTTON_PRESS || e->type == GDK_3BUTTON_PRESS) return TRUE;
  const bool down = e->type != GDK_BUTTON_RELEASE;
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
  if (syncing) return FALSE;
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

gboolean OnTopLevelConfigure(GtkWidget* window, GdkEventConfigure*, gpointer data);

// What the window manager lets the user do with a top-level window follows
// its style.
void OnTopLevelRealize(GtkWidget* window, gpointer data) {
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
void OnClientAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer data);
gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data);
void OnDragReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
                    gpointer data);

}  // namespace

namespace {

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

void GtkBackend::Impl::Build(HWND hwnd) {
  Record r;
  r.hwnd = hwnd;
  r.kind = KindOf(hwnd);
  const gpointer data = hwnd;
  switch (r.kind) {
    case Kind::TopLevel: {
      // A tool tip is no window of the window manager's: it never takes the
      // keyboard, and the pointer passes through it.
      const bool tip = IsToolTip(hwnd);
      r.outer = gtk_window_new(tip ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
      if (tip) {
        gtk_window_set_type_hint(GTK_WINDOW(r.outer), GDK_WINDOW_TYPE_HINT_TOOLTIP);
        g_signal_connect(r.outer, "realize", G_CALLBACK(OnToolTipRealize), nullptr);
      }
      const bool resizable = (Style(hwnd) & WS_THICKFRAME) != 0;
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_container_add(GTK_CONTAINER(r.outer), box);
      r.menubar = gtk::NewMenuBar(hwnd);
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
      g_object_set_data(G_OBJECT(r.outer), kTopLevelWindow, data);
      g_signal_connect(r.outer, "focus-in-event", G_CALLBACK(OnTopLevelFocusIn), data);
      g_signal_connect(r.outer, "key-press-event", G_CALLBACK(OnKey), data);
      g_signal_connect(r.outer, "key-release-event", G_CALLBACK(OnKey), data);
      g_signal_connect(r.outer, "configure-event", G_CALLBACK(OnTopLevelConfigure), data);
      g_signal_connect(r.outer, "window-state-event", G_CALLBACK(OnWindowState), data);
      g_signal_connect(r.outer, "drag-data-received", G_CALLBACK(OnDragReceived), data);
      g_signal_connect(r.fixed, "size-allocate", G_CALLBACK(OnClientAllocate), data);
      // What the window paints shows under its controls (a dialog paints
      // its face, previews and grids there).
      GtkWidget* area = gtk_drawing_area_new();
      g_object_set_data(G_OBJECT(area), kClientOnly, GINT_TO_POINTER(1));
      PutChild(r.fixed, area, 0, 0);
      ConnectArea(area, data);
      gtk_widget_show(area);
      r.inner = area;
      break;
    }
    case Kind::Container:
      // A child dialog (a property page, a bar) shows what it paints under
      // its controls, over whatever lies beneath it (a tab control's
      // face), and the mouse there reaches it.
      r.outer = r.fixed = gtk_fixed_new();
      r.inner = gtk_drawing_area_new();
      gtk_fixed_put(GTK_FIXED(r.fixed), r.inner, 0, 0);
      ConnectArea(r.inner, data);
      gtk_widget_show(r.inner);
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
      r.outer = r.inner = gtk_entry_new();
      gtk_entry_set_width_chars(GTK_ENTRY(r.inner), 1);
      ConnectEntry(r.inner, data);
      g_signal_connect(r.inner, "activate", G_CALLBACK(OnEntryActivate), data);
      break;
    case Kind::TextView:
      r.outer = gtk_scrolled_window_new(nullptr, nullptr);
      r.inner = gtk_text_view_new();
      gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(r.inner), GTK_WRAP_WORD);
      gtk_container_add(GTK_CONTAINER(r.outer), r.inner);
      gtk_widget_show(r.inner);
      g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(r.inner)), "insert-text", G_CALLBACK(OnBufferInsert), data);
      g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(r.inner)), "changed", G_CALLBACK(OnBufferChanged), data);
      g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(r.inner)), "begin-user-action",
                       G_CALLBACK(OnBufferUserActionBegins), data);
      g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(r.inner)), "end-user-action",
                       G_CALLBACK(OnBufferUserActionEnds), data);
      break;
    case Kind::Combo:
      r.outer = r.inner = (Style(hwnd) & 3) == CBS_DROPDOWNLIST ? gtk_combo_box_text_new() : gtk_combo_box_text_new_with_entry();
      g_signal_connect(r.inner, "changed", G_CALLBACK(OnComboChanged), data);
      g_signal_connect(r.inner, "set-focus-child", G_CALLBACK(OnFocusChildSet), data);
      if ((Style(hwnd) & 3) == CBS_DROPDOWNLIST && (Style(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
        // The owner's drawing in place of the item texts.
        GtkCellLayout* layout = GTK_CELL_LAYOUT(r.inner);
        GList* cells = gtk_cell_layout_get_cells(layout);
        for (GList* c = cells; c; c = c->next) gtk_cell_renderer_set_visible(GTK_CELL_RENDERER(c->data), FALSE);
        g_list_free(cells);
        GtkCellRenderer* picture = gtk_cell_renderer_pixbuf_new();
        gtk_cell_layout_pack_start(layout, picture, TRUE);
        gtk_cell_layout_set_cell_data_func(layout, picture, DrawOwnerDrawnRow, data, nullptr);
      }
      if (GtkWidget* entry = gtk_bin_get_child(GTK_BIN(r.inner)); entry && GTK_IS_ENTRY(entry)) {
        gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
        ConnectEntry(entry, data);
        g_signal_connect(entry, "activate", G_CALLBACK(OnEntryActivate), data);
      }
      break;
    case Kind::List:
    case Kind::ListView: {
      std::vector<GType> types(kListColumns, G_TYPE_STRING);
      GtkListStore* store = gtk_list_store_newv(kListColumns, types.data());
      r.outer = gtk_scrolled_window_new(nullptr, nullptr);
      r.inner = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
      g_object_unref(store);
      gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(r.inner), r.kind == Kind::ListView);
      gtk_container_add(GTK_CONTAINER(r.outer), r.inner);
      gtk_widget_show(r.inner);
      g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(r.inner)), "changed", G_CALLBACK(OnListSelection), data);
      g_signal_connect(r.inner, "row-activated", G_CALLBACK(OnRowActivated), data);
      break;
    }
    case Kind::Tree: {
      GtkTreeStore* store = gtk_tree_store_new(2, G_TYPE_STRING, G_TYPE_POINTER);
      r.outer = gtk_scrolled_window_new(nullptr, nullptr);
      r.inner = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
      g_object_unref(store);
      gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(r.inner), FALSE);
      gtk_tree_view_append_column(GTK_TREE_VIEW(r.inner),
                                  gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0, nullptr));
      gtk_container_add(GTK_CONTAINER(r.outer), r.inner);
      gtk_widget_show(r.inner);
      g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(r.inner)), "changed", G_CALLBACK(OnTreeSelection), data);
      g_signal_connect(r.inner, "row-expanded", G_CALLBACK(OnTreeExpanded), data);
      g_signal_connect(r.inner, "row-collapsed", G_CALLBACK(OnTreeCollapsed), data);
      g_signal_connect(r.inner, "row-activated", G_CALLBACK(OnTreeActivated), data);
      break;
    }
    case Kind::ScrollBar:
      r.outer = r.inner = gtk_scrollbar_new((Style(hwnd) & SBS_VERT) ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, nullptr);
      g_signal_connect(r.inner, "change-value", G_CALLBACK(OnRangeChange), data);
      break;
    case Kind::Scale:
      r.outer = r.inner = gtk_scale_new_with_range((Style(hwnd) & TBS_VERT) ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, 0, 100, 1);
      gtk_scale_set_draw_value(GTK_SCALE(r.inner), FALSE);
      g_signal_connect(r.inner, "change-value", G_CALLBACK(OnRangeChange), data);
      break;
    case Kind::Progress:
      r.outer = r.inner = gtk_progress_bar_new();
      break;
    case Kind::Notebook:
      r.outer = r.inner = gtk_notebook_new();
      g_signal_connect(r.inner, "switch-page", G_CALLBACK(OnSwitchPage), data);
      break;
    case Kind::Spin:
      // The control itself takes the clicks (its upper half steps up).
      r.outer = r.inner = gtk_drawing_area_new();
      g_signal_connect(r.inner, "draw", G_CALLBACK(OnSpinDraw), data);
      gtk_widget_add_events(r.inner, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
      g_signal_connect(r.inner, "button-press-event", G_CALLBACK(OnButton), data);
      g_signal_connect(r.inner, "button-release-event", G_CALLBACK(OnButton), data);
      break;
    case Kind::Separator:
      r.outer = r.inner = gtk_separator_new((Style(hwnd) & SS_TYPEMASK) == SS_ETCHEDVERT ? GTK_ORIENTATION_VERTICAL
                                                                                         : GTK_ORIENTATION_HORIZONTAL);
      break;
    case Kind::Drawing:
      // The window's painting, with room for its own scroll bars on top.
      r.outer = r.fixed = gtk_fixed_new();
      r.inner = gtk_drawing_area_new();
      gtk_fixed_put(GTK_FIXED(r.fixed), r.inner, 0, 0);
      ConnectArea(r.inner, data);
      gtk_widget_show(r.inner);
      break;
  }
  // Lists, trees and text areas with a border show it.
  if (r.outer && GTK_IS_SCROLLED_WINDOW(r.outer) &&
      ((Style(hwnd) & WS_BORDER) || (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))) {
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(r.outer), GTK_SHADOW_IN);
  }
  if (r.kind != Kind::TopLevel) {
    GtkWidget* container = ContainerFor(hwnd);
    if (!container) {
      gtk_widget_destroy(r.outer);
      return;
    }
    PutChild(container, r.outer, 0, 0);
    if (r.inner && r.inner != r.outer && !GTK_IS_SCROLLED_WINDOW(r.outer)) {
      g_signal_connect(r.inner, "focus-in-event", G_CALLBACK(OnFocusIn), data);
    } else if (r.inner) {
      g_signal_connect(r.inner, "focus-in-event", G_CALLBACK(OnFocusIn), data);
    }
  }
  records[hwnd] = r;
  Record& placed = records[hwnd];
  Place(placed);
  Sync(placed);
  if (placed.kind == Kind::TopLevel) SyncMenuBar(placed);
  if (placed.kind == Kind::Drawing) SyncScrollBars(placed);
}

void GtkBackend::Impl::SyncList(Record& r) {
  GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(r.inner)));
  gtk_list_store_clear(store);
  if (!gtk_tree_view_get_column(GTK_TREE_VIEW(r.inner), 0)) {
    gtk_tree_view_append_column(GTK_TREE_VIEW(r.inner),
                                gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0, nullptr));
  }
  const int count = static_cast<int>(SendMessageW(r.hwnd, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::vector<WCHAR> text(static_cast<size_t>(SendMessageW(r.hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, 0);
    SendMessageW(r.hwnd, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    GtkTreeIter iter;
    gtk_list_store_append(store, &iter);
    gtk_list_store_set(store, &iter, 0, Utf16ToUtf8(text.data()).c_str(), -1);
  }
  const int selected = static_cast<int>(SendMessageW(r.hwnd, LB_GETCURSEL, 0, 0));
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(r.inner));
  gtk_tree_selection_unselect_all(selection);
  if (selected >= 0) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(selected, -1);
    gtk_tree_selection_select_path(selection, path);
    gtk_tree_path_free(path);
  }
}

void GtkBackend::Impl::SyncListView(Record& r) {
  GtkTreeView* view = GTK_TREE_VIEW(r.inner);
  while (GtkTreeViewColumn* c = gtk_tree_view_get_column(view, 0)) gtk_tree_view_remove_column(view, c);
  int columns = 0;
  for (; columns < kListColumns; ++columns) {
    WCHAR heading[128] = {};
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 0, heading, 128, 0};
    if (!SendMessageW(r.hwnd, LVM_GETCOLUMNW, static_cast<WPARAM>(columns), reinterpret_cast<LPARAM>(&column))) break;
    GtkTreeViewColumn* c = gtk_tree_view_column_new_with_attributes(Utf16ToUtf8(heading).c_str(), gtk_cell_renderer_text_new(),
                                                                    "text", columns, nullptr);
    gtk_tree_view_column_set_fixed_width(c, column.cx);
    gtk_tree_view_append_column(view, c);
  }
  if (columns == 0) {
    gtk_tree_view_append_column(view, gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0, nullptr));
    columns = 1;
  }
  GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(view));
  gtk_list_store_clear(store);
  const int count = static_cast<int>(SendMessageW(r.hwnd, LVM_GETITEMCOUNT, 0, 0));
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
  for (int i = 0; i < count; ++i) {
    GtkTreeIter iter;
    gtk_list_store_append(store, &iter);
    for (int c = 0; c < columns; ++c) {
      WCHAR text[260] = {};
      LVITEMW item{};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = 260;
      SendMessageW(r.hwnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      gtk_list_store_set(store, &iter, c, Utf16ToUtf8(text).c_str(), -1);
    }
    if (SendMessageW(r.hwnd, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED)) gtk_tree_selection_select_iter(selection, &iter);
  }
}

namespace {

// The tree's rows are changed in place rather than made anew, so that the
// view keeps its scroll position, its open rows and the row under the
// pointer while the user clicks and opens folders. An item that says it has
// children before they are inserted (TVIF_CHILDREN) gets an empty stand-in
// row, so that GTK shows its expander; opening it asks the owner for the
// real children, which take the stand-in's place.
HTREEITEM TreeItemOf(HWND tree, HTREEITEM item, UINT relation) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

void SyncTreeLevel(HWND tree, GtkTreeStore* store, HTREEITEM first, GtkTreeIter* parent) {
  GtkTreeModel* model = GTK_TREE_MODEL(store);
  GtkTreeIter row;
  bool haveRow = gtk_tree_model_iter_children(model, &row, parent);
  for (HTREEITEM item = first; item; item = TreeItemOf(tree, item, TVGN_NEXT)) {
    WCHAR text[260] = {};
    TVITEMW t{TVIF_TEXT | TVIF_CHILDREN | TVIF_HANDLE, item, 0, 0, text, 260, 0, 0, 0, 0};
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
    const std::string label = Utf16ToUtf8(text);
    GtkTreeIter at;
    if (haveRow && TreeItemAt(model, &row) == item) {
      at = row;
      haveRow = gtk_tree_model_iter_next(model, &row);
      gchar* shown = nullptr;
      gtk_tree_model_get(model, &at, 0, &shown, -1);
      if (label != (shown ? shown : "")) gtk_tree_store_set(store, &at, 0, label.c_str(), -1);
      g_free(shown);
    } else {
      gtk_tree_store_insert_before(store, &at, parent, haveRow ? &row : nullptr);
      gtk_tree_store_set(store, &at, 0, label.c_str(), 1, item, -1);
    }
    if (const HTREEITEM child = TreeItemOf(tree, item, TVGN_CHILD)) {
      SyncTreeLevel(tree, store, child, &at);
    } else {
      // No children inserted: one stand-in row when it says it has some,
      // none otherwise.
      GtkTreeIter inside;
      bool more = gtk_tree_model_iter_children(model, &inside, &at);
      if (t.cChildren) {
        if (!more || TreeItemAt(model, &inside)) {
          GtkTreeIter standIn;
          gtk_tree_store_insert_before(store, &standIn, &at, more ? &inside : nullptr);
          gtk_tree_store_set(store, &standIn, 0, "", 1, nullptr, -1);
        }
        gtk_tree_model_iter_children(model, &inside, &at);
        more = gtk_tree_model_iter_next(model, &inside);
      }
      while (more) more = gtk_tree_store_remove(store, &inside);
    }
  }
  while (haveRow) haveRow = gtk_tree_store_remove(store, &row);
}

// Opens and closes the rows as their items are, parents before children.
void SyncTreeExpansion(HWND tree, GtkTreeView* view, GtkTreeIter* parent) {
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  GtkTreeIter row;
  for (bool more = gtk_tree_model_iter_children(model, &row, parent); more; more = gtk_tree_model_iter_next(model, &row)) {
    const HTREEITEM item = TreeItemAt(model, &row);
    if (!item || !gtk_tree_model_iter_has_child(model, &row)) continue;
    TVITEMW t{TVIF_STATE | TVIF_HANDLE, item, 0, TVIS_EXPANDED, nullptr, 0, 0, 0, 0, 0};
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
    GtkTreePath* path = gtk_tree_model_get_path(model, &row);
    const bool open = (t.state & TVIS_EXPANDED) != 0;
    if (open != static_cast<bool>(gtk_tree_view_row_expanded(view, path))) {
      if (open)
        gtk_tree_view_expand_row(view, path, FALSE);
      else
        gtk_tree_view_collapse_row(view, path);
    }
    gtk_tree_path_free(path);
    if (open) SyncTreeExpansion(tree, view, &row);
  }
}

bool FindTreeRow(GtkTreeModel* model, GtkTreeIter* parent, HTREEITEM item, GtkTreeIter* found) {
  GtkTreeIter row;
  for (bool more = gtk_tree_model_iter_children(model, &row, parent); more; more = gtk_tree_model_iter_next(model, &row)) {
    if (TreeItemAt(model, &row) == item) {
      *found = row;
      return true;
    }
    if (FindTreeRow(model, &row, item, found)) return true;
  }
  return false;
}

}  // namespace

void GtkBackend::Impl::SyncTree(Record& r) {
  GtkTreeView* view = GTK_TREE_VIEW(r.inner);
  GtkTreeStore* store = GTK_TREE_STORE(gtk_tree_view_get_model(view));
  SyncTreeLevel(r.hwnd, store, TreeItemOf(r.hwnd, nullptr, TVGN_ROOT), nullptr);
  SyncTreeExpansion(r.hwnd, view, nullptr);
  // A selection the program made is brought into view; one the user made
  // is already where the user clicked.
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
  const HTREEITEM selected = TreeItemOf(r.hwnd, nullptr, TVGN_CARET);
  GtkTreeModel* model = nullptr;
  GtkTreeIter shown;
  const bool anyShown = gtk_tree_selection_get_selected(selection, &model, &shown);
  if (anyShown && TreeItemAt(model, &shown) == selected) return;
  GtkTreeIter row;
  if (!selected || !FindTreeRow(GTK_TREE_MODEL(store), nullptr, selected, &row)) {
    gtk_tree_selection_unselect_all(selection);
    return;
  }
  GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(store), &row);
  gtk_tree_selection_select_path(selection, path);
  gtk_tree_view_scroll_to_cell(view, path, nullptr, FALSE, 0, 0);
  gtk_tree_path_free(path);
}

void GtkBackend::Impl::Sync(Record& r) {
  Syncing guard;
  const HWND hwnd = r.hwnd;
  // A disabled top-level window keeps its look (HandleEvent).
  if (r.outer && r.kind != Kind::TopLevel) gtk_widget_set_sensitive(r.outer, IsWindowEnabled(hwnd));
  switch (r.kind) {
    case Kind::TopLevel:
      gtk_window_set_title(GTK_WINDOW(r.outer), TextOf(hwnd).c_str());
      if (r.inner) {
        RECT client{};
        GetClientRect(hwnd, &client);
        gtk_widget_set_size_request(r.inner, std::max<int>(1, client.right), std::max<int>(1, client.bottom));
        gtk_widget_queue_draw(r.inner);
      }
      SyncWindowState(r);
      break;
    case Kind::PushButton:
      gtk_button_set_label(GTK_BUTTON(r.inner), Mnemonic(TextOf(hwnd)).c_str());
      gtk_button_set_use_underline(GTK_BUTTON(r.inner), TRUE);
      SyncButtonImage(r);
      break;
    case Kind::CheckButton:
    case Kind::RadioButton: {
      gtk_button_set_label(GTK_BUTTON(r.inner), Mnemonic(TextOf(hwnd)).c_str());
      gtk_button_set_use_underline(GTK_BUTTON(r.inner), TRUE);
      SyncButtonImage(r);
      const LRESULT check = SendMessageW(hwnd, BM_GETCHECK, 0, 0);
      const bool active = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(r.inner));
      if (r.kind == Kind::RadioButton && check != BST_CHECKED && active) {
        // A radio button lets go only when another of its group is active.
        if (GtkWidget* anchor = AnchorOf(hwnd)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(anchor), TRUE);
      } else {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(r.inner), check == BST_CHECKED);
      }
      gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(r.inner), check == BST_INDETERMINATE);
      break;
    }
    case Kind::GroupBox: {
      const std::string text = WithoutMnemonic(TextOf(hwnd));
      gtk_frame_set_label(GTK_FRAME(r.inner), text.empty() ? nullptr : text.c_str());
      break;
    }
    case Kind::Label:
      gtk_label_set_text(GTK_LABEL(r.inner), WithoutMnemonic(TextOf(hwnd)).c_str());
      break;
    case Kind::Entry: {
      const auto caret = CaretOf(GTK_ENTRY(r.inner));
      ShowEntryText(GTK_ENTRY(r.inner), TextOf(hwnd));
      KeepCaret(GTK_ENTRY(r.inner), caret);
      gtk_editable_set_editable(GTK_EDITABLE(r.inner), !(Style(hwnd) & ES_READONLY));
      gtk_entry_set_visibility(GTK_ENTRY(r.inner), SendMessageW(hwnd, EM_GETPASSWORDCHAR, 0, 0) == 0);
      break;
    }
    case Kind::TextView: {
      // What the user typed, an '&' among it, is not a label's mnemonic.
      ShowBufferText(GTK_TEXT_VIEW(r.inner), WithGtkLineEnds(TextOf(hwnd)));
      gtk_text_view_set_editable(GTK_TEXT_VIEW(r.inner), !(Style(hwnd) & ES_READONLY));
      break;
    }
    case Kind::Combo: {
      // Only what differs is changed: the model may change while GTK is
      // still telling of a choice, and a list made anew under it loses the
      // choice.
      GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(r.inner);
      const int count = static_cast<int>(SendMessageW(hwnd, CB_GETCOUNT, 0, 0));
      std::vector<std::string> items;
      for (int i = 0; i < count; ++i) {
        std::vector<WCHAR> text(static_cast<size_t>(std::max<LRESULT>(0, SendMessageW(hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0))) + 1, 0);
        SendMessageW(hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        items.push_back(Utf16ToUtf8(text.data()));
      }
      if (items != ComboItems(combo)) {
        gtk_combo_box_text_remove_all(combo);
        for (const std::string& item : items) gtk_combo_box_text_append_text(combo, item.c_str());
      }
      GtkWidget* child = gtk_bin_get_child(GTK_BIN(combo));
      GtkEntry* entry = child != nullptr && GTK_IS_ENTRY(child) ? GTK_ENTRY(child) : nullptr;
      // The item chosen puts its text into the entry first.
      const auto caret = CaretOf(entry);
      const int selected = static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
      if (selected != gtk_combo_box_get_active(GTK_COMBO_BOX(combo))) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), selected);
      if (entry != nullptr) {
        ShowEntryText(entry, TextOf(hwnd));
        KeepCaret(entry, caret);
      }
      break;
    }
    case Kind::List:
      SyncList(r);
      break;
    case Kind::ListView:
      SyncListView(r);
      break;
    case Kind::Tree:
      SyncTree(r);
      break;
    case Kind::ScrollBar: {
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
      GetScrollInfo(hwnd, SB_CTL, &info);
      gtk_range_set_adjustment(GTK_RANGE(r.inner),
                               gtk_adjustment_new(info.nPos, info.nMin, info.nMax + 1, 1, info.nPage, std::max<UINT>(info.nPage, 1)));
      break;
    }
    case Kind::Scale: {
      const double low = static_cast<double>(SendMessageW(hwnd, TBM_GETRANGEMIN, 0, 0));
      const double high = static_cast<double>(SendMessageW(hwnd, TBM_GETRANGEMAX, 0, 0));
      gtk_range_set_range(GTK_RANGE(r.inner), low, std::max(high, low + 1));
      gtk_range_set_value(GTK_RANGE(r.inner), static_cast<double>(SendMessageW(hwnd, TBM_GETPOS, 0, 0)));
      break;
    }
    case Kind::Progress: {
      PBRANGE range{};
      SendMessageW(hwnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
      const double pos = static_cast<double>(SendMessageW(hwnd, PBM_GETPOS, 0, 0));
      const double span = std::max(1, range.iHigh - range.iLow);
      gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(r.inner), (pos - range.iLow) / span);
      break;
    }
    case Kind::Notebook: {
      // The tabs are made anew only when they differ: a change of the
      // selection may come while GTK is still switching pages, and taking
      // its pages away then pulls them from under it.
      GtkNotebook* book = GTK_NOTEBOOK(r.inner);
      const int count = static_cast<int>(SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0));
      std::vector<std::string> labels;
      for (int i = 0; i < count; ++i) {
        WCHAR text[128] = {};
        TCITEMW item{TCIF_TEXT, 0, 0, text, 128, 0, 0};
        SendMessageW(hwnd, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        labels.push_back(WithoutMnemonic(Utf16ToUtf8(text)));
      }
      bool same = gtk_notebook_get_n_pages(book) == count;
      for (int i = 0; same && i < count; ++i) {
        const char* shown = gtk_notebook_get_tab_label_text(book, gtk_notebook_get_nth_page(book, i));
        same = shown != nullptr && labels[static_cast<size_t>(i)] == shown;
      }
      if (!same) {
        while (gtk_notebook_get_n_pages(book) > 0) gtk_notebook_remove_page(book, -1);
        for (const std::string& label : labels) {
          GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
          gtk_widget_show(page);
          gtk_notebook_append_page(book, page, gtk_label_new(label.c_str()));
        }
      }
      const int selected = static_cast<int>(SendMessageW(hwnd, TCM_GETCURSEL, 0, 0));
      if (selected >= 0 && selected != gtk_notebook_get_current_page(book)) gtk_notebook_set_current_page(book, selected);
      break;
    }
    case Kind::Drawing:
      SyncScrollBars(r);
      gtk_widget_queue_draw(r.inner);
      break;
    case Kind::Container:
    case Kind::Spin:
    case Kind::Separator:
      if (r.inner && GTK_IS_DRAWING_AREA(r.inner)) gtk_widget_queue_draw(r.inner);
      break;
  }
}

void GtkBackend::Impl::SyncButtonImage(Record& r) {
  // A bitmap button (the pictures of a position grid, say) shows its bitmap
  // at its own size; an icon is shown at the size of a line of the text.
  int width = 0, height = 0;
  std::vector<std::uint32_t> bitmap;
  const std::uint32_t* pixels = nullptr;
  int shownWidth = 16, shownHeight = 16;
  if (BitmapPixels(reinterpret_cast<HBITMAP>(SendMessageW(r.hwnd, BM_GETIMAGE, IMAGE_BITMAP, 0)), &width, &height, &bitmap)) {
    for (std::uint32_t& pixel : bitmap) pixel |= 0xFF000000u;
    pixels = bitmap.data();
    shownWidth = width;
    shownHeight = height;
  } else if (const auto icon = reinterpret_cast<HICON>(SendMessageW(r.hwnd, BM_GETIMAGE, IMAGE_ICON, 0))) {
    pixels = IconPixels(icon, &width, &height);
  }
  if (!pixels || width <= 0 || height <= 0) {
    gtk_button_set_image(GTK_BUTTON(r.inner), nullptr);
    return;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface), pixels + y * width,
                static_cast<size_t>(width) * 4);
  }
  cairo_surface_mark_dirty(surface);
  GdkPixbuf* full = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
  GdkPixbuf* shown = gdk_pixbuf_scale_simple(full, shownWidth, shownHeight, GDK_INTERP_BILINEAR);
  gtk_button_set_image(GTK_BUTTON(r.inner), gtk_image_new_from_pixbuf(shown));
  gtk_button_set_always_show_image(GTK_BUTTON(r.inner), TRUE);
  g_object_unref(shown);
  g_object_unref(full);
  cairo_surface_destroy(surface);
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

void GtkBackend::Impl::SyncMenuBar(Record& r) {
  const HMENU menu = GetMenu(r.hwnd);
  if (!r.menubar) return;
  gtk::FillMenuBar(r.menubar, menu);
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

void GtkBackend::Impl::SyncKeyboardFocus(Record& r) {
  if (IsDialogClass(r.hwnd)) gtk_window_set_focus_visible(GTK_WINDOW(r.outer), TRUE);
  const HWND focus = GetFocus();
  if (!focus || focus == r.hwnd || GetAncestor(focus, GA_ROOT) != r.hwnd) return;
  Record* control = Find(focus);
  if (!control || !control->inner || !gtk_widget_get_can_focus(control->inner)) return;
  Syncing guard;
  gtk_widget_grab_focus(control->inner);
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

namespace {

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
  if (syncing) return FALSE;
  int x = 0, y = 0;
  if (MovedByUser(window, HwndOf(data), &x, &y) &&
      (event->send_event || !gtk::InFrame(gtk_widget_get_window(window)))) {
    g_idle_add(ApplyUserGeometry, new UserGeometry{HwndOf(data), false, x, y, 0, 0});
  }
  return FALSE;
}

void OnClientAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  if (syncing) return;
  if (ResizedByUser(*allocation, HwndOf(data))) {
    g_idle_add(ApplyUserGeometry, new UserGeometry{HwndOf(data), true, 0, 0, allocation->width, allocation->height});
  }
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  if (syncing) return FALSE;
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
      if (GetFocus() == hwnd && r->inner && gtk_widget_get_can_focus(r->inner)) {
        Syncing guard;
        gtk_widget_grab_focus(r->inner);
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

void GtkBackend::Settle() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace ui
