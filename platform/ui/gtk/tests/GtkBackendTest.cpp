#include <gtest/gtest.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/framework/DocumentHost.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/DialogTemplateBuilder.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "platform/ui/tests/AllControlsDialog.h"
#include "platform/ui/tests/NoteFrame.h"
#include "platform/ui/tests/data/FrameTest.h"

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

}  // namespace

// One X server and one GTK for the whole program: GTK keeps its display.
class GtkBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new XvfbServer;
    if (!server->Start(&why)) return;
    // Core input events, so that the server's synthetic clicks reach GTK.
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

XvfbServer* GtkBackendTest::server = nullptr;
std::string GtkBackendTest::why;

TEST_F(GtkBackendTest, TheDialogIsShownScreenshotAndAClickChangesItsState) {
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
}

TEST_F(GtkBackendTest, AFrameShowsItsMenuBarsAndViewAndTakesCommands) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  handled.clear();
  CNoteApp app;
  app.AddNoteTemplate();
  app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  ASSERT_NE(app.m_pMainWnd, nullptr);
  app.m_pMainWnd->MoveWindow(40, 40, 640, 420);
  RunFor(app, std::chrono::milliseconds(400));
  GtkWidget* window = backend.WidgetOf(app.m_pMainWnd->m_hWnd);
  ASSERT_TRUE(window);
  ASSERT_TRUE(gtk_widget_get_mapped(window));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Note - Note Test");

  // The view is a drawing area with its own scroll bar (2000 pixels high).
  GtkWidget* view = backend.WidgetOf(app.View()->m_hWnd);
  ASSERT_TRUE(view);
  EXPECT_TRUE(app.View()->GetStyle() & WS_VSCROLL);
  RECT client{};
  GetClientRect(app.m_pMainWnd->m_hWnd, &client);
  EXPECT_EQ(gtk_widget_get_allocated_height(gtk_widget_get_parent(view)), client.bottom) << "the client area is the model's";
  EXPECT_GT(Screenshot(window, OutputFolder() + "/ui-gtk-frame.png"), 8u);

  // The menu bar: a submenu is built when it opens, after its update
  // handlers ran; choosing an item sends its command.
  GtkWidget* bar = FindMenuBar(window);
  ASSERT_TRUE(bar);
  GtkWidget* commands = MenuItemLabelled(bar, "_Commands");
  ASSERT_TRUE(commands);
  gtk_menu_shell_select_item(GTK_MENU_SHELL(bar), commands);
  RunFor(app, std::chrono::milliseconds(100));
  GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(commands));
  ASSERT_TRUE(submenu);
  GtkWidget* nobody = MenuItemLabelled(submenu, "_Nobody");
  GtkWidget* viewItem = MenuItemLabelled(submenu, "_View");
  ASSERT_TRUE(nobody && viewItem);
  EXPECT_FALSE(gtk_widget_get_sensitive(nobody));
  EXPECT_TRUE(gtk_widget_get_sensitive(viewItem));
  EXPECT_TRUE(GTK_IS_CHECK_MENU_ITEM(MenuItemLabelled(submenu, "_Checked")));
  gtk_menu_item_activate(GTK_MENU_ITEM(viewItem));
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(bar));
  RunFor(app, std::chrono::milliseconds(100));
  EXPECT_EQ(handled, std::vector<std::string>{"view"});
  EXPECT_EQ(app.Frame()->status.GetPaneText(0), CString("Ready")) << "the prompt goes back when the menu closes";

  // A key with Ctrl goes through the frame's accelerators.
  handled.clear();
  gtk_widget_grab_focus(view);
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  gdk_test_simulate_key(gdkWindow, 10, 10, GDK_KEY_F5, static_cast<GdkModifierType>(0), GDK_KEY_PRESS);
  gdk_test_simulate_key(gdkWindow, 10, 10, GDK_KEY_F5, static_cast<GdkModifierType>(0), GDK_KEY_RELEASE);
  RunFor(app, std::chrono::milliseconds(150));
  EXPECT_EQ(handled, std::vector<std::string>{"view"});

  // The user resizes the window: the frame lays its bars out again.
  gtk_window_resize(GTK_WINDOW(window), 500, 300);
  RunFor(app, std::chrono::milliseconds(400));
  GetClientRect(app.m_pMainWnd->m_hWnd, &client);
  EXPECT_EQ(client.right, 500);
  RECT status{};
  GetWindowRect(app.Frame()->status.m_hWnd, &status);
  app.m_pMainWnd->ScreenToClient(&status);
  EXPECT_EQ(status.bottom, client.bottom);
  Screenshot(window, OutputFolder() + "/ui-gtk-frame-resized.png");

  app.m_pMainWnd->DestroyWindow();
  ui::GtkBackend::Settle();
}
