#pragma once
// Keys and the focus: the keys a top-level window's widget gets go to the
// window object that has the keyboard (a dialog's to its dialog manager, a
// frame's to the focused window) or stay with the GTK control that takes
// them; the control GTK gives the keyboard takes the focus; and a window
// that a modal loop disabled takes no input and hands the keyboard on.

#include <gtk/gtk.h>

namespace ui::gtk {

// GTK's event handler for the whole program: stops the input of a
// disabled top-level window before GTK hands it to a widget.
void HandleEvent(GdkEvent* event, gpointer data);
// The keys and the keyboard of the top-level window `data`.
void ConnectTopLevelKeys(GtkWidget* window, gpointer data);
// A control's widget that GTK gives the keyboard gives its control the focus.
void ConnectFocus(GtkWidget* widget, gpointer data);
// A combo box takes the focus when its entry or list button takes it.
void ConnectComboFocus(GtkWidget* combo, gpointer data);

}  // namespace ui::gtk
