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

#include "platform/base/strings/CodePage.h"
#include "platform/ui/commondialogs/ShlObj.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/GtkTreeTesting.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "platform/ui/testing/Driver.h"

using namespace uitest;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

namespace {

using FolderPickerOnDisplay = DisplaySuite;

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
    GtkTreeView* view = TreeViewOf(outer);
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    SettleFor(milliseconds(300));
    // The top folder has never been opened, yet shows it can be.
    GtkTreeIter top;
    ASSERT_TRUE(gtk_tree_model_get_iter_first(model, &top));
    EXPECT_EQ(TreeRowText(view, &top), "Pictures");
    EXPECT_TRUE(gtk_tree_model_iter_has_child(model, &top)) << "no expander on a folder of folders";
    ClickTreeRow(view, &top);
    PressKey(window, GDK_KEY_plus);
    Screenshot(window, shots + "-opened.png");

    // Each album shows an expander exactly when it holds a folder.
    ASSERT_EQ(gtk_tree_model_iter_n_children(model, &top), 40);
    for (int i = 0; i < 40; ++i) {
      GtkTreeIter album;
      ASSERT_TRUE(FindTreeRow(view, &top, AlbumName(i), &album)) << AlbumName(i);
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
    ASSERT_TRUE(FindTreeRow(view, &top, AlbumName(36), &album));
    GtkTreePath* albumPath = gtk_tree_model_get_path(model, &album);
    GtkTreeRowReference* kept = gtk_tree_row_reference_new(model, albumPath);
    gtk_tree_path_free(albumPath);
    ClickTreeRow(view, &album);
    Screenshot(window, shots + "-chosen.png");
    EXPECT_NEAR(ScrollOf(view), scrolled, 1.0) << "the tree jumped on a click";
    EXPECT_TRUE(gtk_tree_row_reference_valid(kept)) << "the rows were made anew on a click";
    gtk_tree_row_reference_free(kept);
    EXPECT_TRUE(gtk_tree_selection_iter_is_selected(gtk_tree_view_get_selection(view), &album));

    // Opening the album shows its folder, which the next click chooses.
    PressKey(window, GDK_KEY_plus);
    GtkTreeIter part;
    ASSERT_TRUE(FindTreeRow(view, &album, "Part", &part)) << "the album did not open";
    EXPECT_EQ(gtk_tree_model_iter_n_children(model, &album), 1);
    ClickTreeRow(view, &part);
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
