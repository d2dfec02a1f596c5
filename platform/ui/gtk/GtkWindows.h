#pragma once
// Top-level windows and the places of all windows. A top-level window's
// widgets are made by the backend's BuildTopLevel and placed by Place; what
// the user does to it on the screen reaches its window object through the
// backend's ApplyUserGeometry and ApplyUserShowState.

#include "platform/ui/gtk/GtkBackendImpl.h"

namespace ui::gtk {

// Children sit in a GtkFixed, or in the GtkLayout of a resizable top-level
// window (a layout asks for no size of its own, so the window can shrink).
void PutChild(GtkWidget* container, GtkWidget* child, int x, int y);
void MoveChild(GtkWidget* container, GtkWidget* child, int x, int y);

}  // namespace ui::gtk
