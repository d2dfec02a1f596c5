#include "platform/ui/gtk/testing/GtkTreeTesting.h"

#include <gtk/gtk.h>

#include <chrono>

#include "platform/ui/gtk/testing/GtkTesting.h"

namespace uitest {

GtkTreeView* TreeViewOf(GtkWidget* control) {
  if (!control) return nullptr;
  if (GTK_IS_TREE_VIEW(control)) return GTK_TREE_VIEW(control);
  GtkWidget* inside = GTK_IS_BIN(control) ? gtk_bin_get_child(GTK_BIN(control)) : nullptr;
  return inside && GTK_IS_TREE_VIEW(inside) ? GTK_TREE_VIEW(inside) : nullptr;
}

std::string TreeRowText(GtkTreeView* view, GtkTreeIter* row) {
  gchar* text = nullptr;
  gtk_tree_model_get(gtk_tree_view_get_model(view), row, 0, &text, -1);
  std::string label = text ? text : "";
  g_free(text);
  return label;
}

bool FindTreeRow(GtkTreeView* view, GtkTreeIter* parent, const std::string& label, GtkTreeIter* found) {
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  GtkTreeIter row;
  for (bool more = gtk_tree_model_iter_children(model, &row, parent); more; more = gtk_tree_model_iter_next(model, &row)) {
    if (TreeRowText(view, &row) == label) {
      *found = row;
      return true;
    }
    if (FindTreeRow(view, &row, label, found)) return true;
  }
  return false;
}

void ClickTreeRow(GtkTreeView* view, GtkTreeIter* row) {
  GtkTreePath* path = gtk_tree_model_get_path(gtk_tree_view_get_model(view), row);
  GdkRectangle cell{};
  gtk_tree_view_get_cell_area(view, path, gtk_tree_view_get_column(view, 0), &cell);
  gtk_tree_path_free(path);
  int x = 0, y = 0;
  gtk_tree_view_convert_bin_window_to_widget_coords(view, cell.x + 20, cell.y + cell.height / 2, &x, &y);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  int tx = 0, ty = 0;
  gtk_widget_translate_coordinates(GTK_WIDGET(view), top, x, y, &tx, &ty);
  GdkWindow* window = gtk_widget_get_window(top);
  int rootX = 0, rootY = 0;
  gdk_window_get_origin(window, &rootX, &rootY);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  gdk_device_warp(pointer, gdk_screen_get_default(), rootX + tx, rootY + ty);
  SettleFor(std::chrono::milliseconds(50));
  gdk_test_simulate_button(window, tx, ty, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_PRESS);
  SettleFor(std::chrono::milliseconds(50));
  gdk_test_simulate_button(window, tx, ty, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_RELEASE);
  SettleFor(std::chrono::milliseconds(150));
}

void PressKey(GtkWidget* widget, unsigned key) {
  GdkWindow* target = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  gdk_test_simulate_key(target, -1, -1, key, static_cast<GdkModifierType>(0), GDK_KEY_PRESS);
  gdk_test_simulate_key(target, -1, -1, key, static_cast<GdkModifierType>(0), GDK_KEY_RELEASE);
  SettleFor(std::chrono::milliseconds(200));
}

}  // namespace uitest
