// What a person types into an edit box, an editable combo box's field or a
// multi-line edit reaches its control as the platform's edit control
// reports it, and the control's text is shown without moving the caret
// from where the typing left it; a right click or a menu key in a rich
// edit asks its control for its menu, as the platform's rich edit does.

#include "platform/ui/gtk/GtkEntries.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/strings/WideString.h"
#include "platform/ui/detail/Input.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/gtk/GtkBackendImpl.h"
#include "platform/ui/gtk/GtkKeys.h"
#include "platform/ui/window/RichEdit.h"

namespace ui::gtk {

namespace {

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
  // Where the key leaves the caret in the text typed: after its character.
  // GTK moves the caret there only once the character is in, after the
  // control has heard of the change.
  std::optional<gint> typedCaret;
  // Where the caret went as the control's text was put back while GTK
  // handled the key (a value its owner changed as it took it): GTK puts the
  // caret after the key's character once the key is in, wherever the text
  // put back left it, so that a 0 typed before 2, which the owner dropped,
  // left the caret after the 2 and 1 typed next gave 21.
  std::optional<gint> caret;
};

TypedKey* TypedKeyOf(gpointer editor) { return static_cast<TypedKey*>(g_object_get_data(G_OBJECT(editor), kTypedKey)); }

// The UTF-16 units of the first `characters` characters of UTF-8 `text`:
// where a caret GTK counts in characters stands in the control's text.
size_t Utf16Units(const char* text, glong characters) {
  const char* end = g_utf8_offset_to_pointer(text, std::clamp<glong>(characters, 0, g_utf8_strlen(text, -1)));
  return Utf8ToUtf16(std::string_view(text, static_cast<size_t>(end - text))).size();
}

// How the control hears of a change of its text: a key typed comes with
// where it left the caret, so that the control takes a run of typing back
// in one undo, as the platform's edit control does; any other change
// (a paste, a cut, a deletion) comes as one of its own.
WPARAM ChangeOf(const char* text, std::optional<glong> typedCaret) {
  return typedCaret ? detail::KeyTyped(Utf16Units(text, *typedCaret)) : 0;
}

void OnEntryChanged(GtkEditable* editable, gpointer data) {
  if (IsSyncing()) return;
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
  const char* shown = gtk_entry_get_text(GTK_ENTRY(editable));
  const WString text = Utf8ToUtf16(shown);
  std::optional<glong> caret;
  if (const TypedKey* key = TypedKeyOf(editable); key != nullptr && key->typedCaret) caret = *key->typedCaret;
  if (!SendMessageW(hwnd, detail::UIM_USER_SETTEXT, ChangeOf(shown, caret), reinterpret_cast<LPARAM>(text.c_str()))) {
    GtkBackend::Current()->WindowChanged(hwnd, WindowChange::Text);
    if (TypedKey* key = TypedKeyOf(editable)) key->refused = true;
  }
}

// Ctrl+Z and Alt+Backspace undo the box's last change, as they do in the
// platform's edit control: GTK's entries and text views keep no undo of
// their own, and the keys are the box's, never the document's.
bool IsUndoKey(const GdkEventKey* event) {
  const guint held = event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK | GDK_SUPER_MASK);
  return (held == GDK_CONTROL_MASK && VirtualKeyOf(event) == 'Z') ||
         (held == GDK_MOD1_MASK && event->keyval == GDK_KEY_BackSpace);
}

// Ctrl+Y redoes what a rich edit's undo took back, as the platform's rich
// edit takes it.
bool IsRedoKey(const GdkEventKey* event) {
  const guint held = event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK | GDK_SUPER_MASK);
  return held == GDK_CONTROL_MASK && VirtualKeyOf(event) == 'Y';
}

// Whether the key types its character into the box.
bool TypesText(const GdkEventKey* event) {
  return g_unichar_isprint(gdk_keyval_to_unicode(event->keyval)) &&
         !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK));
}

gboolean OnEntryKeyPress(GtkWidget* entry, GdkEventKey* event, gpointer data) {
  if (IsUndoKey(event)) {
    SendMessageW(HwndOf(data), WM_UNDO, 0, 0);
    return TRUE;
  }
  if (!TypesText(event)) return FALSE;
  auto* key = new TypedKey;
  if (gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &key->start, &key->end)) {
    SetHold(entry, kHolding);
  } else {
    key->start = key->end = gtk_editable_get_position(GTK_EDITABLE(entry));
  }
  g_object_set_data_full(G_OBJECT(entry), kTypedKey, key, [](gpointer typed) { delete static_cast<TypedKey*>(typed); });
  return FALSE;
}

// The characters of `text` around the range from `start` to `end` (in
// characters) up to white space: the word a double click selects in the
// platform's edit control, where a word ends only at white space. GTK ends
// one at a decimal point too, so that a double click on 34.9 selected only
// 34 or 9, and what was typed then replaced half the value. A range that
// holds white space (a double click between words) stays as it is.
std::pair<glong, glong> WholeWord(const char* text, glong start, glong end) {
  const auto spaceAt = [&](glong at) { return g_unichar_isspace(g_utf8_get_char(g_utf8_offset_to_pointer(text, at))); };
  for (glong at = start; at < end; ++at) {
    if (spaceAt(at)) return {start, end};
  }
  const glong length = g_utf8_strlen(text, -1);
  while (start > 0 && !spaceAt(start - 1)) --start;
  while (end < length && !spaceAt(end)) ++end;
  return {start, end};
}

// GTK is done with an event the entry had: a change held while a key was
// typed over the selection is told now, once; a key the control refused
// leaves the selection or caret as it found them; a double click selects
// the whole word under it.
void OnEntryEventAfter(GtkWidget* entry, GdkEvent* event, gpointer data) {
  if (event->type == GDK_2BUTTON_PRESS) {
    gint start = 0, end = 0;
    if (gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end)) {
      const auto [from, to] = WholeWord(gtk_entry_get_text(GTK_ENTRY(entry)), start, end);
      gtk_editable_select_region(GTK_EDITABLE(entry), static_cast<gint>(from), static_cast<gint>(to));
    }
    return;
  }
  if (event->type != GDK_KEY_PRESS) return;
  if (HoldOf(entry) != kNotHolding) {
    const bool changed = HoldOf(entry) == kHoldingAChange;
    SetHold(entry, kNotHolding);
    if (changed) OnEntryChanged(GTK_EDITABLE(entry), data);
  }
  if (TypedKey* key = TypedKeyOf(entry); key != nullptr && key->refused) {
    gtk_editable_select_region(GTK_EDITABLE(entry), key->start, key->end);
  } else if (key != nullptr && key->caret) {
    gtk_editable_set_position(GTK_EDITABLE(entry), *key->caret);
  }
  g_object_set_data(G_OBJECT(entry), kTypedKey, nullptr);
}

// What the user does in an entry (an edit's, or an editable combo box's)
// reaches its control.
void OnEntryActivate(GtkEntry*, gpointer data) {
  POINT pt{};
  detail::PostInput(HwndOf(data), WM_KEYDOWN, VK_RETURN, 1, pt);
}

// The whole text a text view's buffer holds, in UTF-8.
std::string BufferText(GtkTextBuffer* buffer) {
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* utf8 = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string text = utf8;
  g_free(utf8);
  return text;
}

// A key that types text into a text view, while GTK handles it: its
// change comes with the caret GTK leaves after the key's character.
constexpr char kTyping[] = "kavelo-typing";

void OnBufferChanged(GtkTextBuffer* buffer, gpointer data) {
  if (IsSyncing()) return;
  if (HoldOf(buffer) != kNotHolding) {
    SetHold(buffer, kHoldingAChange);
    return;
  }
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* utf8 = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  const WString text = Utf8ToUtf16(utf8);
  std::optional<glong> caret;
  if (g_object_get_data(G_OBJECT(buffer), kTyping) != nullptr) {
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_mark(buffer, &at, gtk_text_buffer_get_insert(buffer));
    caret = gtk_text_iter_get_offset(&at);
  }
  const WPARAM change = ChangeOf(utf8, caret);
  g_free(utf8);
  SendMessageW(HwndOf(data), detail::UIM_USER_SETTEXT, change, reinterpret_cast<LPARAM>(text.c_str()));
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

// The room a control's limit leaves for more text, in bytes of the `bytes`
// of UTF-8 `text` that GTK is about to insert beside `used` UTF-16 units;
// all of them for a control without a limit (a combo box's field).
size_t Room(HWND control, const char* text, size_t bytes, size_t used) {
  const auto limit = static_cast<size_t>(SendMessageW(control, EM_GETLIMITTEXT, 0, 0));
  if (limit == 0) return bytes;
  return FittingBytes(text, bytes, limit > used ? limit - used : 0);
}

// The control hears that what was typed or pasted did not all fit, once
// GTK is done with it, and tells its owner as the platform's edit control
// does (EN_MAXTEXT), so that the owner can say so.
void TellPastLimit(gpointer data) { PostMessageW(HwndOf(data), detail::UIM_USER_PASTLIMIT, 0, 0); }

// What is typed or pasted into an entry goes in as far as its control's
// limit leaves room, as the platform's edit control takes it: a key past
// the limit is refused, the box left as it was, where the control cut the
// end off the text (150 with 7 typed after 15 became 157).
void OnEntryInsert(GtkEditable* editable, gchar* text, gint length, gint* position, gpointer data) {
  if (IsSyncing()) return;
  const size_t bytes = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  const size_t fits = Room(HwndOf(data), text, bytes, Utf8ToUtf16(gtk_entry_get_text(GTK_ENTRY(editable))).size());
  if (fits == bytes) {
    if (TypedKey* key = TypedKeyOf(editable)) {
      key->typedCaret = *position + static_cast<gint>(g_utf8_strlen(text, static_cast<gssize>(bytes)));
    }
    return;
  }
  g_signal_stop_emission_by_name(editable, "insert-text");
  gtk_widget_error_bell(GTK_WIDGET(editable));
  TellPastLimit(data);
  // What fits comes through here again and goes in.
  if (fits > 0) gtk_editable_insert_text(editable, text, static_cast<gint>(fits), position);
}

// What is typed or pasted into a text view is cut to the room its control's
// limit leaves before GTK inserts it: cut afterwards, the buffer would
// change under the iterator GTK is still inserting with.
void OnBufferInsert(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, gpointer data) {
  if (IsSyncing()) return;
  const size_t used = Utf8ToUtf16(BufferText(buffer)).size();
  const size_t bytes = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  const size_t fits = Room(HwndOf(data), text, bytes, used);
  if (fits == bytes) return;
  g_signal_stop_emission_by_name(buffer, "insert-text");
  TellPastLimit(data);
  // What fits comes through here again and goes in, which leaves `location`
  // after it, where GTK goes on from.
  if (fits > 0) gtk_text_buffer_insert(buffer, location, text, static_cast<gint>(fits));
}

bool IsRichEdit(HWND hwnd) { return ClassOf(hwnd).rfind(u"RichEdit", 0) == 0; }

gboolean OnTextViewKeyPress(GtkWidget* view, GdkEventKey* event, gpointer data) {
  if (IsUndoKey(event)) {
    SendMessageW(HwndOf(data), WM_UNDO, 0, 0);
    return TRUE;
  }
  if (IsRedoKey(event) && IsRichEdit(HwndOf(data))) {
    SendMessageW(HwndOf(data), EM_REDO, 0, 0);
    return TRUE;
  }
  if (TypesText(event)) g_object_set_data(G_OBJECT(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view))), kTyping, view);
  return FALSE;
}

// GTK is done with a key the text view had; a double click in a multi-line
// edit selects the whole word under it, as in an entry (a rich edit's
// words are GTK's).
void OnTextViewEventAfter(GtkWidget* view, GdkEvent* event, gpointer data) {
  if (event->type == GDK_KEY_PRESS) {
    g_object_set_data(G_OBJECT(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view))), kTyping, nullptr);
    return;
  }
  if (event->type != GDK_2BUTTON_PRESS || ClassOf(HwndOf(data)) != u"Edit") return;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  GtkTextIter start, end;
  if (!gtk_text_buffer_get_selection_bounds(buffer, &start, &end)) return;
  const gint from = gtk_text_iter_get_offset(&start), to = gtk_text_iter_get_offset(&end);
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  const auto [first, last] = WholeWord(text, from, to);
  g_free(text);
  gtk_text_buffer_get_iter_at_offset(buffer, &start, static_cast<gint>(first));
  gtk_text_buffer_get_iter_at_offset(buffer, &end, static_cast<gint>(last));
  gtk_text_buffer_select_range(buffer, &start, &end);
}

// What a text view shows selected (its caret where nothing is), in
// characters from the start, the earlier end first.
std::pair<gint, gint> ShownSelection(GtkTextBuffer* buffer) {
  GtkTextIter start, end;
  gtk_text_buffer_get_selection_bounds(buffer, &start, &end);
  return {gtk_text_iter_get_offset(&start), gtk_text_iter_get_offset(&end)};
}

// The control of a rich edit is asked for its menu (WM_CONTEXTMENU, which
// the control passes on to its parent: the platform's rich edit has no
// menu of its own) at a point of the screen, once it holds the selection
// the box shows, in the UTF-16 units of its text: the menu's items are
// enabled by it and act on it (Copy, Cut, Delete, Paste over it).
void AskForMenu(GtkWidget* view, HWND hwnd, POINT screen) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  const auto [from, to] = ShownSelection(buffer);
  const std::string text = BufferText(buffer);
  CHARRANGE range{static_cast<LONG>(Utf16Units(text.c_str(), from)), static_cast<LONG>(Utf16Units(text.c_str(), to))};
  SendMessageW(hwnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
               MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

// A right click in a rich edit asks for the menu where the button is let
// go, as the platform's window does, where GTK showed the text view's own
// menu and the program's never came; the press gives the box the
// keyboard, as a click does. The menu is asked for while GTK still handles
// the click, which the menu takes as the event that opened it.
gboolean OnRichEditButton(GtkWidget* view, GdkEventButton* event, gpointer data) {
  if (event->button != GDK_BUTTON_SECONDARY) return FALSE;
  const HWND hwnd = HwndOf(data);
  if (event->type == GDK_BUTTON_PRESS && !gtk_widget_has_focus(view)) gtk_widget_grab_focus(view);
  if (event->type != GDK_BUTTON_RELEASE) return TRUE;
  // The point in the window model's screen: its place in the widget that
  // shows the control whole (the scrolled window around the text view),
  // from the control's window rectangle.
  GtkWidget* shown = GtkBackend::Current()->WidgetOf(hwnd);
  GtkWidget* top = gtk_widget_get_toplevel(shown);
  int x = 0, y = 0, originX = 0, originY = 0;
  gtk_widget_translate_coordinates(shown, top, 0, 0, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  AskForMenu(view, hwnd,
             POINT{rect.left + static_cast<LONG>(event->x_root) - originX - x,
                   rect.top + static_cast<LONG>(event->y_root) - originY - y});
  return TRUE;
}

// The keyboard's menu keys (Menu, Shift+F10) in a rich edit ask at no
// point (-1, -1), as the platform asks for a menu from the keyboard.
gboolean OnRichEditPopupMenu(GtkWidget* view, gpointer data) {
  AskForMenu(view, HwndOf(data), POINT{-1, -1});
  return TRUE;
}

}  // namespace

void ConnectEntry(GtkWidget* entry, gpointer data) {
  g_signal_connect(entry, "insert-text", G_CALLBACK(OnEntryInsert), data);
  g_signal_connect(entry, "changed", G_CALLBACK(OnEntryChanged), data);
  g_signal_connect(entry, "key-press-event", G_CALLBACK(OnEntryKeyPress), data);
  g_signal_connect(entry, "event-after", G_CALLBACK(OnEntryEventAfter), data);
  g_signal_connect(entry, "activate", G_CALLBACK(OnEntryActivate), data);
}

void MakeEntry(Record& r) {
  r.outer = r.inner = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(r.inner), 1);
  ConnectEntry(r.inner, r.hwnd);
}

void MakeTextView(Record& r) {
  r.outer = gtk_scrolled_window_new(nullptr, nullptr);
  r.inner = gtk_text_view_new();
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(r.inner), GTK_WRAP_WORD);
  gtk_container_add(GTK_CONTAINER(r.outer), r.inner);
  gtk_widget_show(r.inner);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(r.inner));
  const gpointer data = r.hwnd;
  g_signal_connect(buffer, "insert-text", G_CALLBACK(OnBufferInsert), data);
  g_signal_connect(buffer, "changed", G_CALLBACK(OnBufferChanged), data);
  g_signal_connect(buffer, "begin-user-action", G_CALLBACK(OnBufferUserActionBegins), data);
  g_signal_connect(buffer, "end-user-action", G_CALLBACK(OnBufferUserActionEnds), data);
  g_signal_connect(r.inner, "key-press-event", G_CALLBACK(OnTextViewKeyPress), data);
  g_signal_connect(r.inner, "event-after", G_CALLBACK(OnTextViewEventAfter), data);
  if (IsRichEdit(r.hwnd)) {
    g_signal_connect(r.inner, "button-press-event", G_CALLBACK(OnRichEditButton), data);
    g_signal_connect(r.inner, "button-release-event", G_CALLBACK(OnRichEditButton), data);
    g_signal_connect(r.inner, "popup-menu", G_CALLBACK(OnRichEditPopupMenu), data);
  }
}

std::optional<EntryCaret> CaretOf(GtkEntry* entry) {
  if (entry == nullptr || !gtk_widget_has_focus(GTK_WIDGET(entry))) return std::nullopt;
  const char* text = gtk_entry_get_text(entry);
  const TypedKey* key = TypedKeyOf(entry);
  const glong caret = key != nullptr && key->typedCaret ? *key->typedCaret : gtk_editable_get_position(GTK_EDITABLE(entry));
  return EntryCaret{text, g_utf8_strlen(text, -1) - caret};
}

void KeepCaret(GtkEntry* entry, const std::optional<EntryCaret>& caret) {
  const char* text = gtk_entry_get_text(entry);
  if (!caret || caret->text == text) return;
  const auto position = static_cast<gint>(std::max<glong>(0, g_utf8_strlen(text, -1) - caret->fromEnd));
  gtk_editable_set_position(GTK_EDITABLE(entry), position);
  if (TypedKey* key = TypedKeyOf(entry)) key->caret = position;
}

void ShowEntryText(GtkEntry* entry, const std::string& text) {
  if (text != gtk_entry_get_text(entry)) gtk_entry_set_text(entry, text.c_str());
}

void ShowBufferText(GtkTextView* view, const std::string& text) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  GtkTextIter start, end, caret;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* shown = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  const bool same = text == shown;
  g_free(shown);
  if (same) return;
  // Counted from the end of what is selected, so that a change the control
  // makes to a selection (its menu's Cut, Delete or Paste) leaves the caret
  // after it, whichever end of the selection the caret stood at.
  GtkTextIter first;
  gtk_text_buffer_get_selection_bounds(buffer, &first, &caret);
  const gint fromEnd = gtk_text_iter_get_offset(&end) - gtk_text_iter_get_offset(&caret);
  gtk_text_buffer_set_text(buffer, text.c_str(), -1);
  if (gtk_widget_has_focus(GTK_WIDGET(view))) {
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_get_iter_at_offset(buffer, &caret, std::max(0, gtk_text_iter_get_offset(&end) - fromEnd));
    gtk_text_buffer_place_cursor(buffer, &caret);
  }
}

void ShowBufferSelection(GtkTextView* view, HWND hwnd) {
  if (!IsRichEdit(hwnd)) return;
  CHARRANGE range{};
  SendMessageW(hwnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  const std::string text = BufferText(buffer);
  const auto offset = [&](LONG units) {
    const size_t fits = FittingBytes(text.c_str(), text.size(), static_cast<size_t>(std::max<LONG>(units, 0)));
    return static_cast<gint>(g_utf8_pointer_to_offset(text.c_str(), text.c_str() + fits));
  };
  const std::pair<gint, gint> selection{offset(range.cpMin), offset(range.cpMax)};
  if (selection == ShownSelection(buffer)) return;
  GtkTextIter start, end;
  gtk_text_buffer_get_iter_at_offset(buffer, &start, selection.first);
  gtk_text_buffer_get_iter_at_offset(buffer, &end, selection.second);
  gtk_text_buffer_select_range(buffer, &end, &start);
}

}  // namespace ui::gtk
