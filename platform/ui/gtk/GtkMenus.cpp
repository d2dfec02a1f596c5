#include "platform/ui/gtk/GtkMenus.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/ui/gtk/GtkKeys.h"

namespace ui::gtk {

namespace {

// What an item of a menu shell knows: the window it reports to (bars) or
// the place of the chosen command (popups), and the menu it came from.
constexpr const char* kOwner = "kavelo-owner";
constexpr const char* kChoice = "kavelo-choice";
constexpr const char* kMenu = "kavelo-menu";
constexpr const char* kCommand = "kavelo-command";
constexpr const char* kSubMenu = "kavelo-submenu";
constexpr const char* kIndex = "kavelo-index";
constexpr const char* kOpen = "kavelo-open";

HWND OwnerOf(GObject* item) { return static_cast<HWND>(g_object_get_data(item, kOwner)); }

void Fill(GtkMenuShell* shell, HMENU menu, HWND owner, UINT* choice);

void OnItemActivate(GtkMenuItem* item, gpointer) {
  const UINT command = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kCommand));
  if (auto* choice = static_cast<UINT*>(g_object_get_data(G_OBJECT(item), kChoice))) {
    *choice = command;
  } else if (HWND owner = OwnerOf(G_OBJECT(item))) {
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
  }
}

// The bar opens: the window prepares its menu once, before any of its
// submenus is prepared.
void OpenBar(GtkWidget* item, HWND owner, HMENU menu) {
  GtkWidget* parent = gtk_widget_get_parent(item);
  if (GTK_IS_MENU_BAR(parent) && !g_object_get_data(G_OBJECT(parent), kOpen)) {
    g_object_set_data(G_OBJECT(parent), kOpen, GINT_TO_POINTER(1));
    SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  }
}

void OnItemSelect(GtkMenuItem* item, gpointer) {
  const HWND owner = OwnerOf(G_OBJECT(item));
  const auto menu = static_cast<HMENU>(g_object_get_data(G_OBJECT(item), kMenu));
  if (!owner) return;
  OpenBar(GTK_WIDGET(item), owner, menu);
  if (g_object_get_data(G_OBJECT(item), kSubMenu)) {
    const UINT index = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kIndex));
    SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(index), MF_POPUP), reinterpret_cast<LPARAM>(menu));
  } else {
    const UINT command = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kCommand));
    SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(command), 0), reinterpret_cast<LPARAM>(menu));
  }
}

// A submenu is about to pop up: GTK has shown it but not yet measured and
// placed it, so its items are built again now, with what the update
// handlers made of them (recent files added, items shown or hidden), and
// the menu opens at their size. Built after GTK had placed it, the menu
// kept the size of its old items and scrolled them, away from where a
// click took them.
void OnSubmenuShow(GtkWidget* submenu, gpointer data) {
  GtkWidget* item = GTK_WIDGET(data);
  const HWND owner = OwnerOf(G_OBJECT(item));
  const auto menu = static_cast<HMENU>(g_object_get_data(G_OBJECT(item), kMenu));
  const auto sub = static_cast<HMENU>(g_object_get_data(G_OBJECT(item), kSubMenu));
  if (!owner) return;
  OpenBar(item, owner, menu);
  const UINT index = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kIndex));
  SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(static_cast<WORD>(index), FALSE));
  Fill(GTK_MENU_SHELL(submenu), sub, owner, nullptr);
}

void OnBarDeactivate(GtkMenuShell* bar, gpointer data) {
  g_object_set_data(G_OBJECT(bar), kOpen, nullptr);
  // The menu closed: the prompt goes back to idle.
  SendMessageW(static_cast<HWND>(data), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

GtkWidget* NewItem(HMENU menu, int index, HWND owner, UINT* choice) {
  UINT state = GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
  // For a submenu the high byte is its item count, not flags.
  if (GetSubMenu(menu, index) != nullptr) state &= 0xFF;
  if (state & MF_SEPARATOR) return gtk_separator_menu_item_new();
  WCHAR text[256] = {};
  GetMenuStringW(menu, static_cast<UINT>(index), text, 256, MF_BYPOSITION);
  std::string label = Utf16ToUtf8(text);
  std::string accelerator;
  if (const size_t tab = label.find('\t'); tab != std::string::npos) {
    accelerator = label.substr(tab + 1);
    label.resize(tab);
  }
  GtkWidget* item = (state & MF_CHECKED) ? gtk_check_menu_item_new_with_mnemonic(Mnemonic(label).c_str())
                                         : gtk_menu_item_new_with_mnemonic(Mnemonic(label).c_str());
  if (state & MF_CHECKED) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
  gtk_widget_set_sensitive(item, !(state & (MF_GRAYED | MF_DISABLED)));
  guint key = 0;
  guint modifiers = 0;
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
      child && GTK_IS_ACCEL_LABEL(child) && ParseAcceleratorText(accelerator.c_str(), &key, &modifiers)) {
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(child), key, static_cast<GdkModifierType>(modifiers));
  }
  GObject* object = G_OBJECT(item);
  g_object_set_data(object, kOwner, owner);
  g_object_set_data(object, kChoice, choice);
  g_object_set_data(object, kMenu, menu);
  g_object_set_data(object, kIndex, GUINT_TO_POINTER(static_cast<guint>(index)));
  if (HMENU sub = GetSubMenu(menu, index)) {
    g_object_set_data(object, kSubMenu, sub);
    GtkWidget* submenu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    // Built now as well as when it opens: a popup menu's submenus have no
    // window to prepare them, and open with the items built here.
    Fill(GTK_MENU_SHELL(submenu), sub, owner, choice);
    g_signal_connect(submenu, "show", G_CALLBACK(OnSubmenuShow), item);
  } else {
    g_object_set_data(object, kCommand, GUINT_TO_POINTER(GetMenuItemID(menu, index)));
    g_signal_connect(item, "activate", G_CALLBACK(OnItemActivate), nullptr);
  }
  g_signal_connect(item, "select", G_CALLBACK(OnItemSelect), nullptr);
  return item;
}

void Fill(GtkMenuShell* shell, HMENU menu, HWND owner, UINT* choice) {
  GList* old = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* it = old; it; it = it->next) gtk_widget_destroy(GTK_WIDGET(it->data));
  g_list_free(old);
  if (!menu) return;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) gtk_menu_shell_append(shell, NewItem(menu, i, owner, choice));
  gtk_widget_show_all(GTK_WIDGET(shell));
}

}  // namespace

GtkWidget* NewMenuBar(HWND owner) {
  GtkWidget* bar = gtk_menu_bar_new();
  g_signal_connect(bar, "deactivate", G_CALLBACK(OnBarDeactivate), owner);
  g_object_set_data(G_OBJECT(bar), kOwner, owner);
  return bar;
}

void FillMenuBar(GtkWidget* bar, HMENU menu) {
  Fill(GTK_MENU_SHELL(bar), menu, OwnerOf(G_OBJECT(bar)), nullptr);
}

GtkWidget* NewPopupMenu(HMENU menu, UINT* choice) {
  GtkWidget* shell = gtk_menu_new();
  Fill(GTK_MENU_SHELL(shell), menu, nullptr, choice);
  return shell;
}

}  // namespace ui::gtk
