#pragma once
// Drawing areas: the widgets that show what a window paints, from the
// surface of its top-level window, and tell the window of the mouse over
// it as the platform's mouse messages; and the up-down control, drawn as
// two arrow buttons that take their own clicks. A window's own scroll bars
// are shown by the backend's SyncScrollBars.

#include "platform/ui/gtk/GtkBackendImpl.h"

namespace ui::gtk {

// A drawing window's widgets, with room for its own scroll bars on top; a
// child dialog (a property page, a bar) gets the same, so that what it
// paints shows under its controls, over whatever lies beneath it (a tab
// control's face), and the mouse there reaches it.
void MakeDrawing(Record& r);
// The area that shows a top-level window's client area under its controls.
GtkWidget* NewClientArea(HWND hwnd);
void MakeSpin(Record& r);

}  // namespace ui::gtk
