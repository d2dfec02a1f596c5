// The folder picker on a private X server, used with the pointer as a
// person uses it: every folder that holds folders shows its expander before
// it was ever opened, a click keeps the tree where it was scrolled to, and
// a folder two levels down can be opened and chosen.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/ui/ShlObj.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "platform/ui/testing/Driver.h"

using namespace uitest;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

namespace {

class FolderPickerOnDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new XvfbServer;
    if (!server->Start(&why)) return;
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
    if (!ui::GtkBackend::Start()) why = "GTK cannot open the display";
  }
  static void TearDownTestSuite() {
    ui::SetBackend(nullptr);
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!ui::GtkBackend::Current()) GTEST_SKIP() << "no X server: " << why;
  }
  static XvfbServer* server;
  static std::string why;
};

XvfbServer* FolderPickerOnDisplay::server = nullptr;
std::string FolderPickerOnDisplay::why;

std::string AlbumName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Album %02d", i);
  return name;
}

// Forty albums; the even ones hold a folder "Part" (which holds nothing).
fs::path MakeAlbums() {
  const fs::path root = fs::path(OutputFolder()) / "folder-picker" / "Pictures";
  fs::remove_all(root.parent_path());
  for (int i = 0; i < 40; ++i) {
    fs::create_directories(root / AlbumName(i));
    if (i % 2 == 0) fs::create_directories(root / AlbumName(i) / "Part");
  }
  return root;
}

std::string LabelOf(GtkTreeModel* model, GtkTreeIter* row) {
  gchar* text = nullptr;
  gtk_tree_model_get(model, row, 0, &text, -1);
  std::string label = text ? text : "";
  g_free(text);
  return label;
}

// The row with this label among the children of parent (null: the top).
bool FindRow(GtkTreeModel* model, GtkTreeIter* parent, const std::string& label, GtkTreeIter* found) {
  for (bool more = gtk_tree_model_iter_children(model, found, parent); more; more = gtk_tree_model_iter_next(model, found)) {
    if (LabelOf(model, found) == label) return true;
  }
  return false;
}

// A press and release of the first button at a point of the widget, as X
// events, with the pointer moved there first.
void ClickAt(GtkWidget* widget, int x, int y) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int tx = 0, ty = 0;
  gtk_widget_translate_coordinates(widget, top, x, y, &tx, &ty);
  GdkWindow* window = gtk_widget_get_window(top);
  int rootX = 0, rootY = 0;
  gdk_window_get_origin(window, &rootX, &rootY);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  gdk_device_warp(pointer, gdk_screen_get_default(), rootX + tx, rootY + ty);
  SettleFor(milliseconds(50));
  gdk_test_simulate_button(window, tx, ty, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_PRESS);
  SettleFor(milliseconds(50));
  gdk_test_simulate_button(window, tx, ty, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_RELEASE);
  SettleFor(milliseconds(150));
}

// Clicks a row's text.
void ClickRow(GtkTreeView* view, GtkTreeIter* row) {
  GtkTreePath* path = gtk_tree_model_get_path(gtk_tree_view_get_model(view), row);
  GdkRectangle cell{};
  gtk_tree_view_get_cell_area(view, path, gtk_tree_view_get_column(view, 0), &cell);
  gtk_tree_path_free(path);
  int x = 0, y = 0;
  gtk_tree_view_convert_bin_window_to_widget_coords(view, cell.x + 20, cell.y + cell.height / 2, &x, &y);
  ClickAt(GTK_WIDGET(view), x, y);
}

// A key pressed and released in the window (at its focused widget), as X
// events: "+" opens the tree's current row, as the user's arrow click does.
void PressKey(GtkWidget* window, guint key) {
  GdkWindow* target = gtk_widget_get_window(window);
  gdk_test_simulate_key(target, -1, -1, key, static_cast<GdkModifierType>(0), GDK_KEY_PRESS);
  gdk_test_simulate_key(target, -1, -1, key, static_cast<GdkModifierType>(0), GDK_KEY_RELEASE);
  SettleFor(milliseconds(200));
}

double ScrollOf(GtkTreeView* view) { return gtk_adjustment_get_value(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view))); }

TEST_F(FolderPickerOnDisplay, ShowsExpandersKeepsItsScrollOnAClickAndOpensASubfolder) {
  const fs::path root = MakeAlbums();
  const WString rootPath = Utf8ToUtf16(root.string());
  PIDLIST_ABSOLUTE rootList = ILCreateFromPathW(rootPath.c_str());
  BROWSEINFOW info{};
  info.pidlRoot = rootList;
  info.lpszTitle = u"Select Folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  const std::string shots = OutputFolder() + "/folder-picker";

  bool answered = false;
  const auto exercise = [&](HWND dialog) {
    GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
    GtkWidget* outer = ui::GtkBackend::Current()->WidgetOf(GetDlgItem(dialog, kFolderTree));
    ASSERT_TRUE(window && outer);
    auto* view = GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(outer)));
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    SettleFor(milliseconds(300));
    // The top folder has never been opened, yet shows it can be.
    GtkTreeIter top;
    ASSERT_TRUE(gtk_tree_model_get_iter_first(model, &top));
    EXPECT_EQ(LabelOf(model, &top), "Pictures");
    EXPECT_TRUE(gtk_tree_model_iter_has_child(model, &top)) << "no expander on a folder of folders";
    ClickRow(view, &top);
    PressKey(window, GDK_KEY_plus);
    Screenshot(window, shots + "-opened.png");

    // Each album shows an expander exactly when it holds a folder.
    ASSERT_EQ(gtk_tree_model_iter_n_children(model, &top), 40);
    for (int i = 0; i < 40; ++i) {
      GtkTreeIter album;
      ASSERT_TRUE(FindRow(model, &top, AlbumName(i), &album)) << AlbumName(i);
      EXPECT_EQ(static_cast<bool>(gtk_tree_model_iter_has_child(model, &album)), i % 2 == 0) << AlbumName(i);
    }

    // Scrolled down, a click on an album chooses it and leaves the rows
    // and the scroll where they were.
    GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
    gtk_adjustment_set_value(scroll, gtk_adjustment_get_upper(scroll) - gtk_adjustment_get_page_size(scroll));
    SettleFor(milliseconds(200));
    const double scrolled = ScrollOf(view);
    ASSERT_GT(scrolled, 100.0);
    GtkTreeIter album;
    ASSERT_TRUE(FindRow(model, &top, AlbumName(36), &album));
    GtkTreePath* albumPath = gtk_tree_model_get_path(model, &album);
    GtkTreeRowReference* kept = gtk_tree_row_reference_new(model, albumPath);
    gtk_tree_path_free(albumPath);
    ClickRow(view, &album);
    Screenshot(window, shots + "-chosen.png");
    EXPECT_NEAR(ScrollOf(view), scrolled, 1.0) << "the tree jumped on a click";
    EXPECT_TRUE(gtk_tree_row_reference_valid(kept)) << "the rows were made anew on a click";
    gtk_tree_row_reference_free(kept);
    EXPECT_TRUE(gtk_tree_selection_iter_is_selected(gtk_tree_view_get_selection(view), &album));

    // Opening the album shows its folder, which the next click chooses.
    PressKey(window, GDK_KEY_plus);
    GtkTreeIter part;
    ASSERT_TRUE(FindRow(model, &album, "Part", &part)) << "the album did not open";
    EXPECT_EQ(gtk_tree_model_iter_n_children(model, &album), 1);
    ClickRow(view, &part);
    Screenshot(window, shots + "-subfolder.png");
    Click(ui::GtkBackend::Current()->WidgetOf(GetDlgItem(dialog, IDOK)));
    answered = true;
  };
  ui::testing::Driver driver;
  driver.OnModal([&](HWND dialog) {
    exercise(dialog);
    // A step that failed leaves the picker to be cancelled.
    if (!answered) SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  ILFree(rootList);
  ASSERT_TRUE(chosen);
  WCHAR path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDListW(chosen, path));
  EXPECT_EQ(Utf16ToUtf8(path), (root / AlbumName(36) / "Part").string());
  CoTaskMemFree(chosen);
}

}  // namespace
