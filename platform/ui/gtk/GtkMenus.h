#pragma once
// Menus of the window layer shown as GTK menus: a top-level window's menu
// as a menu bar, and popup menus. Items show the menu's text, its
// accelerator text (after a tab) and its check and enabled state. A menu
// bar asks its window the way Windows does: WM_INITMENU when the bar opens,
// WM_INITMENUPOPUP before each submenu shows (whose items are then built
// again from the menu, so update handlers take effect), WM_MENUSELECT as
// the pointer moves over items and when the bar closes, and WM_COMMAND for
// a chosen item.

#include "platform/ui/window/WinUser.h"

typedef struct _GtkWidget GtkWidget;

namespace ui::gtk {

GtkWidget* NewMenuBar(HWND owner);
// Builds the bar's items from the menu (null: no items).
void FillMenuBar(GtkWidget* bar, HMENU menu);

// A popup menu whose chosen command is stored in *choice (left 0 when none).
GtkWidget* NewPopupMenu(HMENU menu, UINT* choice);

}  // namespace ui::gtk
