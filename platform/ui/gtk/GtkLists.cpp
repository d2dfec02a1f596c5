// Combo boxes' lists, list boxes, list views and trees: the control's items
// shown as rows, and the rows the user picks, double-clicks, opens and
// closes told to the control.

#include "platform/ui/gtk/GtkLists.h"

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/ui/detail/OwnerDraw.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/gtk/GtkBackendImpl.h"
#include "platform/ui/gtk/GtkEntries.h"
#include "platform/ui/gtk/GtkKeyboard.h"
#include "platform/ui/window/CommCtrl.h"

namespace ui {

namespace gtk {

namespace {

// The text columns of the store that MakeList creates, and so the limit on the columns
// SyncListView shows. The two must agree, since a view column reads the store column of the same
// number.
constexpr int kListColumns = 8;

// The texts of a combo box's list.
std::vector<std::string> ComboItems(GtkComboBoxText* combo) {
  // A row without text still adds an empty string, so that an index in the result is the row's
  // number; SyncCombo depends on that when it removes rows.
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
  // A change that comes while IsSyncing is true is not passed on, so it cannot return to the
  // control as a choice of the user's. The handlers below begin with the same test.
  if (IsSyncing()) return;
  // GTK tells of a change also when the user types into the entry; no row is active then, the
  // index is -1, and no selection is sent.
  const int index = gtk_combo_box_get_active(combo);
  if (index >= 0) SendMessageW(HwndOf(data), detail::UIM_USER_SELECT, static_cast<WPARAM>(index), 0);
}

// The number of the selected top-level row, or -1 when none is selected. It serves the flat lists,
// where the first index of the path is the whole position.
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
  if (IsSyncing()) return;
  const int row = SelectedRow(selection);
  if (row >= 0) SendMessageW(HwndOf(data), detail::UIM_USER_SELECT, static_cast<WPARAM>(row), 0);
}

void OnRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer data) {
  if (IsSyncing()) return;
  // The path belongs to the signal and is not freed here, unlike the one SelectedRow asks for.
  SendMessageW(HwndOf(data), detail::UIM_USER_DBLCLK, static_cast<WPARAM>(gtk_tree_path_get_indices(path)[0]), 0);
}

HTREEITEM TreeItemAt(GtkTreeModel* model, GtkTreeIter* iter) {
  gpointer item = nullptr;
  gtk_tree_model_get(model, iter, 1, &item, -1);
  return static_cast<HTREEITEM>(item);
}

void OnTreeSelection(GtkTreeSelection* selection, gpointer data) {
  if (IsSyncing()) return;
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return;
  SendMessageW(HwndOf(data), detail::UIM_USER_SELECTITEM, 0, reinterpret_cast<LPARAM>(TreeItemAt(model, &iter)));
}

void OnTreeExpanded(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
  if (IsSyncing()) return;
  // The message's first argument is 1 for a row opened and 0 for one closed (OnTreeCollapsed); the
  // second is the item's handle.
  SendMessageW(HwndOf(data), detail::UIM_USER_EXPAND, 1,
               reinterpret_cast<LPARAM>(TreeItemAt(gtk_tree_view_get_model(view), iter)));
}

// A double click opens or closes a row that has children, as on the
// platform's tree.
void OnTreeActivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer) {
  if (IsSyncing()) return;
  // Nothing is sent to the control from here: opening or closing the row makes GTK emit
  // row-expanded or row-collapsed, and the handlers of those tell it. FALSE opens this level
  // alone, not the folders inside.
  if (gtk_tree_view_row_expanded(view, path))
    gtk_tree_view_collapse_row(view, path);
  else
    gtk_tree_view_expand_row(view, path, FALSE);
}

void OnTreeCollapsed(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
  if (IsSyncing()) return;
  SendMessageW(HwndOf(data), detail::UIM_USER_EXPAND, 0,
               reinterpret_cast<LPARAM>(TreeItemAt(gtk_tree_view_get_model(view), iter)));
}

// A row of an owner-drawn combo box: the owner draws the item (WM_DRAWITEM)
// into a picture as wide as the box's field, which the row shows.
void DrawOwnerDrawnRow(GtkCellLayout*, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* iter, gpointer data) {
  // GTK calls this whenever it needs the row's cell, to measure it as well as to draw it, so the
  // picture is made from the control's present state each time.
  const HWND hwnd = HwndOf(data);
  GtkTreePath* path = gtk_tree_model_get_path(model, iter);
  const int index = path ? gtk_tree_path_get_indices(path)[0] : -1;
  if (path) gtk_tree_path_free(path);
  if (index < 0 || !IsWindow(hwnd)) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  // The box's arrow takes the right end of the field.
  const int width = std::max<int>(1, client.right - 32);
  // At least 1 in both directions, since a box not yet sized or an error answer of -1 would
  // otherwise ask cairo for a picture without area. A field 200 wide gives a picture 168 wide.
  const int height = std::max<int>(1, static_cast<int>(SendMessageW(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // A new picture of this format starts out black; white shows wherever the owner draws nothing.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (const HDC hdc = CreateImageDC(surface, 96)) {
    const auto itemData = static_cast<ULONG_PTR>(SendMessageW(hwnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    detail::DrawItem(hwnd, ODT_COMBOBOX, static_cast<UINT>(index), ODA_DRAWENTIRE, 0, hdc, RECT{0, 0, width, height},
                     itemData);
    DeleteDC(hdc);
  }
  // The drawing has to be in the surface's pixels before they are copied into the pixbuf.
  cairo_surface_flush(surface);
  GdkPixbuf* picture = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
  // One renderer serves all the rows, so the picture is set even when it is null; otherwise the
  // row would show the one before it. The renderer takes its own reference, and ours is dropped.
  g_object_set(cell, "pixbuf", picture, nullptr);
  if (picture) g_object_unref(picture);
  cairo_surface_destroy(surface);
}

// The tree's rows are changed in place rather than made anew, so that the
// view keeps its scroll position, its open rows and the row under the
// pointer while the user clicks and opens folders. An item that says it has
// children before they are inserted (TVIF_CHILDREN) gets an empty stand-in
// row, so that GTK shows its expander; opening it asks the owner for the
// real children, which take the stand-in's place.
HTREEITEM TreeItemOf(HWND tree, HTREEITEM item, UINT relation) {
  // Null when there is no such item. The root and the selected item are asked for with a null
  // item, a sibling or first child with the item it belongs to.
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// Makes the rows under parent (null for the top level) match the items from first on. row is the
// first old row not matched yet: an equal handle keeps it and moves on, anything else inserts
// before it, and what is left at the end is removed. With rows A, B and an item X new between
// them, X goes before B and B is kept. With B gone from A, B, C, C is made anew before B, then B
// and the old C go.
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
      // at keeps the matched row while row steps on; the iterators of a tree store stay good as
      // long as their rows exist.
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
    // Rows already in the right state are left alone, so GTK does no work and sends no signals for
    // them.
    if (open != static_cast<bool>(gtk_tree_view_row_expanded(view, path))) {
      if (open)
        gtk_tree_view_expand_row(view, path, FALSE);
      else
        gtk_tree_view_collapse_row(view, path);
    }
    gtk_tree_path_free(path);
    // Rows inside a closed one are not visited, since GTK opens a row only when the rows above it
    // are open.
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

void MakeCombo(Record& r) {
  const HWND hwnd = r.hwnd;
  const gpointer data = hwnd;
  // The low two bits of the style are the kind of combo box. A drop-down list gets no entry; the
  // other kinds do. The box needs no scrolled window around it, so outer and inner are the same
  // widget.
  r.outer = r.inner = (Style(hwnd) & 3) == CBS_DROPDOWNLIST ? gtk_combo_box_text_new() : gtk_combo_box_text_new_with_entry();
  g_signal_connect(r.inner, "changed", G_CALLBACK(OnComboChanged), data);
  ConnectComboFocus(r.inner, data);
  if ((Style(hwnd) & 3) == CBS_DROPDOWNLIST && (Style(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
    // The owner's drawing in place of the item texts.
    GtkCellLayout* layout = GTK_CELL_LAYOUT(r.inner);
    GList* cells = gtk_cell_layout_get_cells(layout);
    // The text cells are hidden, not removed, and the rows keep their texts: SyncCombo still
    // compares those with the control's items. Only the list of cells is ours to free.
    for (GList* c = cells; c; c = c->next) gtk_cell_renderer_set_visible(GTK_CELL_RENDERER(c->data), FALSE);
    g_list_free(cells);
    GtkCellRenderer* picture = gtk_cell_renderer_pixbuf_new();
    gtk_cell_layout_pack_start(layout, picture, TRUE);
    gtk_cell_layout_set_cell_data_func(layout, picture, DrawOwnerDrawnRow, data, nullptr);
  }
  if (GtkWidget* entry = gtk_bin_get_child(GTK_BIN(r.inner)); entry && GTK_IS_ENTRY(entry)) {
    // The entry asks for as little width as it can, so that it does not push the box wider than
    // the control is.
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    ConnectEntry(entry, data);
  }
}

void MakeList(Record& r) {
  const gpointer data = r.hwnd;
  std::vector<GType> types(kListColumns, G_TYPE_STRING);
  // A store's columns are fixed once it has rows, so all of them are made here; SyncListView can
  // then change the shown columns without a new store.
  GtkListStore* store = gtk_list_store_newv(kListColumns, types.data());
  r.outer = gtk_scrolled_window_new(nullptr, nullptr);
  r.inner = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  // The view holds its own reference, so the store lives as long as the view. No view columns are
  // made here: SyncList and SyncListView add them.
  g_object_unref(store);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(r.inner), r.kind == Kind::ListView);
  gtk_container_add(GTK_CONTAINER(r.outer), r.inner);
  gtk_widget_show(r.inner);
  g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(r.inner)), "changed", G_CALLBACK(OnListSelection), data);
  g_signal_connect(r.inner, "row-activated", G_CALLBACK(OnRowActivated), data);
}

void MakeTree(Record& r) {
  const gpointer data = r.hwnd;
  // Column 0 is the label shown, column 1 the item's handle, which no view column shows.
  // TreeItemAt and SyncTreeLevel use these numbers directly.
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
}

}  // namespace gtk

using namespace gtk;

void GtkBackend::Impl::SyncCombo(Record& r) {
  const HWND hwnd = r.hwnd;
  // Only what differs is changed: the model may change while GTK is
  // still telling of a choice, and a list made anew under it loses the
  // choice.
  GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(r.inner);
  const int count = static_cast<int>(SendMessageW(hwnd, CB_GETCOUNT, 0, 0));
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) {
    // One more than the length for the closing null. An error answer of -1 counts as length 0,
    // which leaves room for an empty text.
    std::vector<WCHAR> text(static_cast<size_t>(std::max<LRESULT>(0, SendMessageW(hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0))) + 1, 0);
    SendMessageW(hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    items.push_back(Utf16ToUtf8(text.data()));
  }
  // The rows from the first that differs are made anew, so that a list
  // filled an item at a time (the font names as the program starts) adds
  // one row an item, where a list made anew each time made every row again.
  const std::vector<std::string> shown = ComboItems(combo);
  // The number of leading rows that are already right. Rows a, b, c against items a, x, c give 1:
  // rows 2 and 1 are removed, then x and c are added. Rows a, b against items a, b, c give 2, and
  // only c is added.
  const std::size_t kept =
      static_cast<std::size_t>(std::mismatch(items.begin(), items.end(), shown.begin(), shown.end()).first - items.begin());
  // From the last row backwards, so that a removal does not shift the numbers of the rows still to
  // go.
  for (std::size_t row = shown.size(); row > kept; --row) gtk_combo_box_text_remove(combo, static_cast<gint>(row - 1));
  for (std::size_t i = kept; i < items.size(); ++i) gtk_combo_box_text_append_text(combo, items[i].c_str());
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(combo));
  GtkEntry* entry = child != nullptr && GTK_IS_ENTRY(child) ? GTK_ENTRY(child) : nullptr;
  // The item chosen puts its text into the entry first.
  const auto caret = CaretOf(entry);
  // Asked for once the rows are in place, since GTK can only choose a row that exists. No
  // selection is -1 on both sides, so the two compare directly.
  const int selected = static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
  if (selected != gtk_combo_box_get_active(GTK_COMBO_BOX(combo))) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), selected);
  if (entry != nullptr) {
    // The control's own text has the last word, for it may be typed text that is no item of the
    // list. Setting it moves the caret, which is therefore put back afterwards.
    ShowEntryText(entry, TextOf(hwnd));
    KeepCaret(entry, caret);
  }
}

void GtkBackend::Impl::SyncList(Record& r) {
  GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(r.inner)));
  // The list is filled anew at each call, which also drops GTK's selection; the control's is set
  // again at the end.
  gtk_list_store_clear(store);
  // The single column is added at the first call and stays for the later ones.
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
  // Cleared first, so that a control without a selection (-1) shows none.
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
  // The control is asked for one column after another until it has no more: with three columns,
  // the question for number 3 fails and columns stays 3.
  for (; columns < kListColumns; ++columns) {
    WCHAR heading[128] = {};
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 0, heading, 128, 0};
    if (!SendMessageW(r.hwnd, LVM_GETCOLUMNW, static_cast<WPARAM>(columns), reinterpret_cast<LPARAM>(&column))) break;
    GtkTreeViewColumn* c = gtk_tree_view_column_new_with_attributes(Utf16ToUtf8(heading).c_str(), gtk_cell_renderer_text_new(),
                                                                    "text", columns, nullptr);
    gtk_tree_view_column_set_fixed_width(c, column.cx);
    gtk_tree_view_append_column(view, c);
  }
  // A list view without columns would show nothing, so it gets one without a heading for the
  // items' own texts.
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
      // Subitem 0 is the item's own text; the others fill the columns to its right.
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = 260;
      SendMessageW(r.hwnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      gtk_list_store_set(store, &iter, c, Utf16ToUtf8(text).c_str(), -1);
    }
    // MakeList leaves GTK's single selection in place, so with several items selected in the
    // control, the last of them is the one shown.
    if (SendMessageW(r.hwnd, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED)) gtk_tree_selection_select_iter(selection, &iter);
  }
}

void GtkBackend::Impl::SyncTree(Record& r) {
  GtkTreeView* view = GTK_TREE_VIEW(r.inner);
  GtkTreeStore* store = GTK_TREE_STORE(gtk_tree_view_get_model(view));
  // The order matters: the rows must exist before they can be opened, and GTK selects a row only
  // when the rows above it are open, so the selection comes last.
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
  // Without a selected item, or with one that has no row, the view must not go on showing the old
  // selection.
  if (!selected || !FindTreeRow(GTK_TREE_MODEL(store), nullptr, selected, &row)) {
    gtk_tree_selection_unselect_all(selection);
    return;
  }
  GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(store), &row);
  gtk_tree_selection_select_path(selection, path);
  // Without alignment, GTK scrolls only as far as it must, and not at all when the row is in view.
  gtk_tree_view_scroll_to_cell(view, path, nullptr, FALSE, 0, 0);
  gtk_tree_path_free(path);
}

}  // namespace ui
