#pragma once
// Combo boxes, list boxes, list views and trees: the widgets that show a
// control's items as rows, and tell the control of the rows the user
// picks, double-clicks, opens and closes. Their state is shown by the
// backend's SyncCombo, SyncList, SyncListView and SyncTree.

#include "platform/ui/gtk/GtkBackendImpl.h"

namespace ui::gtk {

// Each makes the record's widgets for its control's kind and connects
// their signals.
void MakeCombo(Record& r);
// A list box, or a list view (with its column headings).
void MakeList(Record& r);
void MakeTree(Record& r);

}  // namespace ui::gtk
