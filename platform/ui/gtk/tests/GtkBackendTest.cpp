#include <gtest/gtest.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/CommCtrl.h"
#include "platform/ui/DialogTemplateBuilder.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/tests/XvfbServer.h"
#include "platform/ui/tests/AllControlsDialog.h"
#include "testing/TestOutput.h"

using namespace uitest;

namespace {

std::vector<UINT> commands;

INT_PTR DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetDlgItemTextA(hwnd, kName, "Summer tour");
      SetDlgItemInt(hwnd, kCount, 3, FALSE);
      SendDlgItemMessageW(hwnd, kSpin, UDM_SETRANGE32, 1, 10);
      for (const char* s : {"Matte", "Glossy", "Canvas"}) SendDlgItemMessageA(hwnd, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessageW(hwnd, kCombo, CB_SETCURSEL, 1, 0);
      for (const char* s : {"Front cover", "Back cover", "Disc"}) SendDlgItemMessageA(hwnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessageW(hwnd, kList, LB_SETCURSEL, 2, 0);
      CheckRadioButton(hwnd, kRadio1, kRadio2, kRadio1);
      SendDlgItemMessageW(hwnd, kSlider, TBM_SETPOS, TRUE, 40);
      SendDlgItemMessageW(hwnd, kProgress, PBM_SETPOS, 60, 0);
      LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 90, const_cast<LPWSTR>(u"Name"), 0, 0};
      SendDlgItemMessageW(hwnd, kListView, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
      for (int i = 0; i < 2; ++i) {
        LVITEMW item{LVIF_TEXT, i, 0, 0, 0, const_cast<LPWSTR>(i ? u"label.kv4" : u"cover.png"), 0, 0, 0, 0};
        SendDlgItemMessageW(hwnd, kListView, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      }
      TVINSERTSTRUCTW node{TVI_ROOT, TVI_LAST, TVITEMW{TVIF_TEXT, nullptr, 0, 0, const_cast<LPWSTR>(u"Templates"), 0, 0, 0, 0, 0}};
      const auto parent = reinterpret_cast<HTREEITEM>(SendDlgItemMessageW(hwnd, kTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&node)));
      node.hParent = parent;
      node.item.pszText = const_cast<LPWSTR>(u"CD label");
      SendDlgItemMessageW(hwnd, kTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&node));
      SendDlgItemMessageW(hwnd, kTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
      for (const char16_t* t : {u"Front", u"Back"}) {
        TCITEMW tab{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(t), 0, -1, 0};
        SendDlgItemMessageW(hwnd, kTab, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&tab));
      }
      SetDlgItemTextW(hwnd, kRich, u"Rich text \u00E9t\u00E9");
      return TRUE;
    }
    case WM_COMMAND:
      commands.push_back(static_cast<UINT>(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

std::string OutputFolder() { return testing_support::TestOutputFolder().string(); }

// Draws the window's widgets into an image and writes it as PNG; answers
// how many different colours it has.
size_t Screenshot(GtkWidget* window, const std::string& path) {
  const int width = gtk_widget_get_allocated_width(window);
  const int height = gtk_widget_get_allocated_height(window);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(window, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  std::vector<uint32_t> colours;
  const auto* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; y += 3) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
    for (int x = 0; x < width; x += 3) {
      if (colours.size() < 64 && std::find(colours.begin(), colours.end(), row[x] & 0xFFFFFF) == colours.end()) {
        colours.push_back(row[x] & 0xFFFFFF);
      }
    }
  }
  cairo_surface_destroy(surface);
  return colours.size();
}

void SettleFor(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    ui::GtkBackend::Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Presses and releases the first mouse button at the centre of a widget, as
// X events sent to its top-level window.
void Click(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                   gtk_widget_get_allocated_height(widget) / 2, &x, &y);
  GdkWindow* window = gtk_widget_get_window(top);
  // The pointer goes there first, so that the widget sees it enter.
  int rootX = 0, rootY = 0;
  gdk_window_get_origin(window, &rootX, &rootY);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  gdk_device_warp(pointer, gdk_screen_get_default(), rootX + x, rootY + y);
  SettleFor(std::chrono::milliseconds(50));
  gdk_test_simulate_button(window, x, y, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_PRESS);
  SettleFor(std::chrono::milliseconds(50));
  gdk_test_simulate_button(window, x, y, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_RELEASE);
  SettleFor(std::chrono::milliseconds(100));
}

}  // namespace

TEST(GtkBackend, TheDialogIsShownScreenshotAndAClickChangesItsState) {
  XvfbServer server;
  std::string why;
  if (!server.Start(&why)) GTEST_SKIP() << "no X server: " << why;
  // Core input events, so that the server's synthetic clicks reach GTK.
  setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
  if (!ui::GtkBackend::Start()) GTEST_SKIP() << "GTK cannot open the display";
  ui::GtkBackend& backend = *ui::GtkBackend::Current();

  const std::vector<BYTE> bytes = AllControlsTemplate();
  const HWND dialog = CreateDialogIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), nullptr,
                                                 DialogProc, 0);
  ASSERT_TRUE(dialog);
  ShowWindow(dialog, SW_SHOW);
  GtkWidget* window = backend.WidgetOf(dialog);
  ASSERT_TRUE(window);
  SettleFor(std::chrono::milliseconds(300));
  ASSERT_TRUE(gtk_widget_get_mapped(window));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Settings");

  const std::string before = OutputFolder() + "/ui-gtk-dialog.png";
  EXPECT_GT(Screenshot(window, before), 8u) << "the controls were drawn: " << before;

  GtkWidget* check = backend.WidgetOf(GetDlgItem(dialog, kCheck));
  ASSERT_TRUE(check);
  EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)));
  commands.clear();
  Click(check);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED) << "the click reached the window object";
  EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)));
  EXPECT_NE(std::find(commands.begin(), commands.end(), static_cast<UINT>(MAKEWPARAM(kCheck, BN_CLICKED))), commands.end());

  // A change of the window object shows on screen.
  CheckRadioButton(dialog, kRadio1, kRadio2, kRadio2);
  SetDlgItemTextA(dialog, kName, "Winter tour");
  SettleFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(backend.WidgetOf(GetDlgItem(dialog, kRadio2)))));
  EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(backend.WidgetOf(GetDlgItem(dialog, kRadio1)))));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(backend.WidgetOf(GetDlgItem(dialog, kName)))), "Winter tour");
  Screenshot(window, OutputFolder() + "/ui-gtk-dialog-after.png");

  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
  ui::SetBackend(nullptr);
}
