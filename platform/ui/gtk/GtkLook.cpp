#include "platform/ui/gtk/GtkLook.h"

#include <gtk/gtk.h>

namespace ui::gtk {

namespace {

// Template rectangles give buttons 14 units (23 pixels), edit fields and
// combo boxes 12 to 14 (20 to 23), check boxes and radio buttons 10 (16) and
// texts 8 (13). The text is an 8-point sans serif, whose line fits those
// heights with a one-pixel border and no padding.
constexpr const char* kStyleSheet = R"css(
* {
  font-family: "Liberation Sans", "Arial", sans-serif;
  font-size: 8pt;
}
button {
  min-height: 0;
  min-width: 0;
  padding: 0 4px;
}
button.image-button, button.flat {
  padding: 0;
}
entry {
  min-height: 0;
  min-width: 0;
  padding: 0 3px;
}
combobox button.combo, combobox entry + button {
  min-height: 0;
  padding: 0 3px;
}
combobox entry {
  min-height: 0;
}
combobox arrow {
  min-width: 12px;
  min-height: 12px;
}
checkbutton, radiobutton {
  min-height: 0;
  padding: 0;
}
checkbutton check, radiobutton radio {
  min-width: 12px;
  min-height: 12px;
  margin: 0 4px 0 0;
}
notebook tab {
  min-height: 0;
  padding: 2px 8px;
}
notebook header.top tabs {
  margin: 0;
}
scale {
  min-height: 0;
  min-width: 0;
  padding: 3px;
}
scale slider {
  min-width: 12px;
  min-height: 12px;
  margin: -5px;
}
scale trough {
  min-height: 3px;
  min-width: 3px;
}
progressbar trough, progressbar progress {
  min-height: 6px;
}
scrollbar slider {
  min-width: 7px;
  min-height: 7px;
}
scrollbar.vertical slider {
  min-height: 20px;
}
scrollbar.horizontal slider {
  min-width: 20px;
}
treeview.view {
  padding: 0 2px;
}
treeview.view header button {
  padding: 1px 4px;
}
frame > border {
  border-radius: 0;
}
menubar {
  padding: 0;
  min-height: 0;
}
menubar > menuitem {
  min-height: 0;
  padding: 3px 7px;
}
menu menuitem {
  min-height: 0;
  padding: 3px 10px;
}
tooltip {
  padding: 2px;
}
)css";

}  // namespace

void InstallLook() {
  static bool installed = false;
  if (installed) return;
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kStyleSheet, -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  installed = true;
}

}  // namespace ui::gtk
