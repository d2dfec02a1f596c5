#pragma once
// Entries and text views: what a person types into an edit box, an
// editable combo box's field or a multi-line edit reaches its control as
// one change per key (a key typed over a selection too), a key the control
// refuses leaves the box as it was, and the control's text is shown
// without moving the caret from where the typing left it. A rich edit's
// right click and menu keys ask its control for a menu, in place of GTK's
// own, and the selection its control is given shows.

#include <optional>
#include <string>

#include "platform/ui/gtk/GtkBackendImpl.h"

namespace ui::gtk {

// What the user does in an entry (an edit's, or an editable combo box's)
// reaches its control `data`; Enter there is the control's key.
void ConnectEntry(GtkWidget* entry, gpointer data);
// An edit box's entry, and a multi-line edit's text view, whose user
// actions reach the record's control.
void MakeEntry(Record& r);
void MakeTextView(Record& r);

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

std::optional<EntryCaret> CaretOf(GtkEntry* entry);
void KeepCaret(GtkEntry* entry, const std::optional<EntryCaret>& caret);
void ShowEntryText(GtkEntry* entry, const std::string& text);
// A multi-line edit's text view keeps its caret as an entry does.
void ShowBufferText(GtkTextView* view, const std::string& text);
// A rich edit's text view shows the selection its control holds, once it
// was set through the control's messages (EM_SETSEL, EM_EXSETSEL: its
// menu's Select All, its page putting the caret at the end); an edit
// box's stays what GTK's own keys and menu make it.
void ShowBufferSelection(GtkTextView* view, HWND hwnd);

}  // namespace ui::gtk
