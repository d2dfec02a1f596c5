#pragma once
// Helpers of the tests that use a tree (the folder picker's) as a person
// does: finding a row by its text, clicking it with the pointer and opening
// it from the keyboard, all as X events.

#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkTreeView GtkTreeView;
typedef struct _GtkTreeIter GtkTreeIter;

namespace uitest {

// The tree view inside a tree control's widget (its scrolled window).
GtkTreeView* TreeViewOf(GtkWidget* control);
// The first row below parent (null: anywhere) whose text is `label`,
// searched depth first.
bool FindTreeRow(GtkTreeView* view, GtkTreeIter* parent, const std::string& label, GtkTreeIter* found);
// The text of a row.
std::string TreeRowText(GtkTreeView* view, GtkTreeIter* row);
// A press and release of the first button on the row's text, with the
// pointer moved there first.
void ClickTreeRow(GtkTreeView* view, GtkTreeIter* row);
// A key pressed and released at the focused widget of the widget's window;
// "+" (GDK_KEY_plus) opens a tree's current row as a click on its arrow does.
void PressKey(GtkWidget* widget, unsigned key);

}  // namespace uitest
