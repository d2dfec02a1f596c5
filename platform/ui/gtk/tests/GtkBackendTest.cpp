#include <gtest/gtest.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/framework/documents/DocumentHost.h"
#include "platform/system/processes/Thread.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/window/PropSheet.h"
#include "platform/ui/window/RichEdit.h"
#include "platform/ui/detail/Input.h"
#include "platform/ui/detail/TextClipboard.h"
#include "platform/ui/dialogs/ChoiceFrame.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/frames/View.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XKeyboard.h"
#include "platform/ui/gtk/testing/XMouse.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "platform/ui/gtk/tests/JobStartPrinter.h"
#include "platform/ui/tests/AllControlsDialog.h"
#include "platform/ui/tests/NoteFrame.h"
#include "platform/ui/tests/data/FrameTest.h"
#include "platform/ui/testing/Driver.h"

// Last: Xlib's names (None, Status) would clash with those above.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>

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
using GtkBackendTest = DisplaySuite;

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

// Counts the pure red pixels of a screenshot.
static int RedPixels(const std::string& path) {
  cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(picture);
    return -1;
  }
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  int red = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) == 0xFF0000) ++red;
  cairo_surface_destroy(picture);
  return red;
}

// The owner of an owner-drawn drop-down list paints each item red; the box
// shows that painting for its chosen item, not the item's text.
static INT_PTR OwnerDrawnListProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      for (const char* s : {"One", "Two"}) SendDlgItemMessageA(hwnd, 100, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessageW(hwnd, 100, CB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(item->hDC, &item->rcItem, red);
      DeleteObject(red);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

TEST_F(GtkBackendTest, AnOwnerDrawnListShowsWhatItsOwnerDraws) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  ui::DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 160, 60, u"Owner drawn");
  b.Item(ui::DialogTemplateBuilder::kComboBox, u"", 100,
         WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10, 10, 120, 60);
  const std::vector<BYTE> bytes = b.Build();
  const HWND dialog = CreateDialogIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), nullptr,
                                                 OwnerDrawnListProc, 0);
  ASSERT_TRUE(dialog);
  ShowWindow(dialog, SW_SHOW);
  GtkWidget* window = backend.WidgetOf(dialog);
  ASSERT_TRUE(window);
  SettleFor(std::chrono::milliseconds(300));
  const std::string path = OutputFolder() + "/ui-gtk-owner-drawn-list.png";
  Screenshot(window, path);
  EXPECT_GT(RedPixels(path), 200) << "the owner's red item shows: " << path;
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

static INT_PTR PlainDialogProc(HWND, UINT msg, WPARAM, LPARAM);

// The rows a combo box shows, and the rows taken out of its list.
struct ComboRows {
  static void Removed(GtkTreeModel*, GtkTreePath*, gpointer data) { ++static_cast<ComboRows*>(data)->removed; }
  static std::vector<std::string> Shown(GtkComboBox* combo) {
    std::vector<std::string> rows;
    GtkTreeModel* model = gtk_combo_box_get_model(combo);
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
      gchar* text = nullptr;
      gtk_tree_model_get(model, &iter, gtk_combo_box_get_entry_text_column(combo), &text, -1);
      rows.emplace_back(text != nullptr ? text : "");
      g_free(text);
    }
    return rows;
  }
  int removed = 0;
};

// A list filled an item at a time, as the program fills its font names,
// keeps the rows it shows and adds one for each item; every other change
// shows the box's items and its choice all the same.
TEST_F(GtkBackendTest, AComboBoxAddsARowForAnItemAddedAndShowsEveryChangeOfItsList) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  ui::DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 160, 60, u"Fonts");
  b.Item(ui::DialogTemplateBuilder::kComboBox, u"", 100, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 10, 120, 60);
  const std::vector<BYTE> bytes = b.Build();
  const HWND dialog = CreateDialogIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), nullptr,
                                                 PlainDialogProc, 0);
  ASSERT_TRUE(dialog);
  ShowWindow(dialog, SW_SHOW);
  SettleFor(std::chrono::milliseconds(100));
  const HWND box = GetDlgItem(dialog, 100);
  GtkComboBox* combo = GTK_COMBO_BOX(backend.WidgetOf(box));
  ASSERT_TRUE(combo);
  ComboRows rows;
  g_signal_connect(gtk_combo_box_get_model(combo), "row-deleted", G_CALLBACK(ComboRows::Removed), &rows);
  const auto add = [&](const char* text) { SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); };

  for (const char* name : {"Arial", "Courier New", "Times New Roman", "Verdana"}) add(name);
  SendMessageW(box, CB_SETCURSEL, 1, 0);
  ui::GtkBackend::Settle();
  EXPECT_EQ(ComboRows::Shown(combo), (std::vector<std::string>{"Arial", "Courier New", "Times New Roman", "Verdana"}));
  EXPECT_EQ(rows.removed, 0) << "the rows of the items there before stay";

  struct Change {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> shown;
  };
  const Change changes[] = {
      {"an item put first", [&] { SendMessageA(box, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Tahoma")); },
       {"Tahoma", "Arial", "Courier New", "Times New Roman", "Verdana"}},
      {"an item taken from the middle", [&] { SendMessageW(box, CB_DELETESTRING, 2, 0); },
       {"Tahoma", "Arial", "Times New Roman", "Verdana"}},
      {"the last item taken", [&] { SendMessageW(box, CB_DELETESTRING, 3, 0); }, {"Tahoma", "Arial", "Times New Roman"}},
      {"the list emptied and filled anew", [&] {
         SendMessageW(box, CB_RESETCONTENT, 0, 0);
         for (const char* name : {"Gothic", "Mincho"}) add(name);
         SendMessageW(box, CB_SETCURSEL, 0, 0);
       },
       {"Gothic", "Mincho"}},
      {"the list emptied", [&] { SendMessageW(box, CB_RESETCONTENT, 0, 0); }, {}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    ui::GtkBackend::Settle();
    EXPECT_EQ(ComboRows::Shown(combo), change.shown);
    EXPECT_EQ(gtk_combo_box_get_active(combo), static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0)));
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// A child dialog, as a property page is, that paints a red square.
static INT_PTR PaintingPageProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_PAINT) return FALSE;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT square{10, 10, 60, 60};
  FillRect(dc, &square, red);
  DeleteObject(red);
  EndPaint(hwnd, &paint);
  return TRUE;
}

static INT_PTR PlainDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST_F(GtkBackendTest, AChildDialogPaintsUnderItsControls) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  const std::vector<BYTE> outer =
      ui::DialogTemplateBuilder(DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 160, 100, u"Sheet").Build();
  const HWND dialog = CreateDialogIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(outer), nullptr,
                                                 PlainDialogProc, 0);
  ASSERT_TRUE(dialog);
  ui::DialogTemplateBuilder page(DS_CONTROL | WS_CHILD | WS_VISIBLE, 0, 0, 140, 80, u"");
  page.Item(ui::DialogTemplateBuilder::kStatic, u"Preview:", IDC_STATIC, WS_CHILD | WS_VISIBLE, 50, 5, 60, 8);
  const std::vector<BYTE> inner = page.Build();
  const HWND child = CreateDialogIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(inner), dialog,
                                                PaintingPageProc, 0);
  ASSERT_TRUE(child);
  ShowWindow(dialog, SW_SHOW);
  GtkWidget* window = backend.WidgetOf(dialog);
  ASSERT_TRUE(window);
  SettleFor(std::chrono::milliseconds(300));
  const std::string path = OutputFolder() + "/ui-gtk-painting-page.png";
  Screenshot(window, path);
  EXPECT_GT(RedPixels(path), 1000) << "the page's red square shows: " << path;
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

namespace {

// The note program's frame with a new note, placed where the tests look
// for it; false where it could not be made.
bool OpenNoteFrame(CNoteApp& app) {
  app.AddNoteTemplate();
  app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  if (app.m_pMainWnd == nullptr) return false;
  app.m_pMainWnd->MoveWindow(40, 40, 640, 420);
  return true;
}

}  // namespace

TEST_F(GtkBackendTest, AFrameShowsItsMenuBarsAndViewAndTakesCommands) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  handled.clear();
  CNoteApp app;
  ASSERT_TRUE(OpenNoteFrame(app));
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

namespace {

// An application whose idle work repaints its view each time, as a bar does
// that draws a button again: the loop must still wait for the display.
class CRepaintingApp : public uitest::CNoteApp {
 public:
  int idlePasses = 0;
  BOOL OnIdle(LONG count) override {
    ++idlePasses;
    if (count == 0 && m_pMainWnd != nullptr) View()->Invalidate(TRUE);
    return CNoteApp::OnIdle(count);
  }
};

gboolean QuitFromTheDisplay(gpointer reached) {
  *static_cast<bool*>(reached) = true;
  PostQuitMessage(0);
  return G_SOURCE_REMOVE;
}

// The messages a window of the class "Clicks" got.
struct ClickCount {
  int downs = 0;
  int commands = 0;
};

LRESULT CountClicks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN || msg == WM_COMMAND) {
    if (auto* count = reinterpret_cast<ClickCount*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
      ++(msg == WM_COMMAND ? count->commands : count->downs);
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND CreateClickWindow(const char16_t* title, DWORD style, int x, int y, int w, int h, HWND parent, ClickCount* count) {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{sizeof(WNDCLASSEXW), 0, CountClicks, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"Clicks", nullptr};
    return RegisterClassExW(&wc);
  }();
  (void)atom;
  const HWND hwnd = CreateWindowExW(0, u"Clicks", title, style, x, y, w, h, parent,
                                    (style & WS_CHILD) ? reinterpret_cast<HMENU>(3) : nullptr, nullptr, nullptr);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(count));
  return hwnd;
}

}  // namespace

TEST_F(GtkBackendTest, TheMessageLoopWaitsForTheDisplayWhenIdleWorkRepaints) {
  CRepaintingApp app;
  app.AddNoteTemplate();
  app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  ASSERT_NE(app.m_pMainWnd, nullptr);
  // A quit left by a window closed before is not this loop's.
  MSG stale;
  while (PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  // The display asks the loop to end a moment after it starts; should the
  // loop never give the display a turn, a watchman ends it after a while.
  bool reached = false;
  g_timeout_add(150, QuitFromTheDisplay, &reached);
  const DWORD thread = GetCurrentThreadId();
  std::atomic<bool> over{false};
  std::thread watchman([&] {
    for (int i = 0; i < 300 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!over) PostThreadMessageW(thread, WM_QUIT, 0, 0);
  });
  app.Run();
  over = true;
  watchman.join();
  EXPECT_TRUE(reached) << "the loop repainted for ever and never let GTK run";
  EXPECT_LT(app.idlePasses, 50) << "a repaint started the idle work again";
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(app.m_pMainWnd->m_hWnd);
  ASSERT_TRUE(window);
  EXPECT_TRUE(gtk_widget_get_mapped(window));
  app.m_pMainWnd->DestroyWindow();
  ui::GtkBackend::Settle();
}

TEST_F(GtkBackendTest, AClickInAModalDialogDoesNotReachTheOwnerThatHeldTheMouse) {
  // The view behind took the mouse (a double-click's press) and opened a
  // modal dialog: a click on the dialog is the dialog's, and the owner and
  // its children get nothing while the dialog is up.
  ClickCount viewClicks, dialogClicks;
  const HWND owner = CreateClickWindow(u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr);
  const HWND view = CreateClickWindow(u"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, owner, &viewClicks);
  const HWND dialog = CreateClickWindow(u"modal", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 120, 100, 200, 150,
                                        owner, &dialogClicks);
  ASSERT_TRUE(owner && view && dialog);
  PumpFor(std::chrono::milliseconds(300));
  SetCapture(view);
  EnableWindow(owner, FALSE);
  EXPECT_EQ(GetCapture(), nullptr) << "a window inside a disabled one keeps no capture";
  SetCapture(view);  // as a view that takes the mouse again would

  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  ASSERT_TRUE(window);
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  ASSERT_TRUE(gdkWindow);
  gdk_test_simulate_button(gdkWindow, 60, 60, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_PRESS);
  gdk_test_simulate_button(gdkWindow, 60, 60, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_RELEASE);
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(viewClicks.downs, 0) << "the click inside the dialog reached the view behind it";
  EXPECT_EQ(dialogClicks.downs, 1);

  // Input queued for the owner's child before the dialog came is dropped.
  POINT screen{100, 100};
  ui::detail::PostInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60), screen);
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(viewClicks.downs, 0);
  EnableWindow(owner, TRUE);
  ui::detail::PostInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60), screen);
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(viewClicks.downs, 1) << "once the dialog is gone the owner takes input again";
  ReleaseCapture();
  DestroyWindow(dialog);
  DestroyWindow(owner);
  ui::GtkBackend::Settle();
}

TEST_F(GtkBackendTest, AMenuOfTheBarOpensWholeTheFirstTime) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  CNoteApp app;
  ASSERT_TRUE(OpenNoteFrame(app));
  RunFor(app, std::chrono::milliseconds(300));
  GtkWidget* window = backend.WidgetOf(app.m_pMainWnd->m_hWnd);
  GtkWidget* bar = FindMenuBar(window);
  ASSERT_TRUE(bar);
  GtkWidget* file = MenuItemLabelled(bar, "_File");
  ASSERT_TRUE(file);
  gtk_menu_shell_select_item(GTK_MENU_SHELL(bar), file);
  RunFor(app, std::chrono::milliseconds(300));
  GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(file));
  ASSERT_TRUE(submenu);
  ASSERT_TRUE(gtk_widget_get_mapped(submenu));
  int wanted = 0, wantedWidth = 0;
  gtk_widget_get_preferred_height(submenu, nullptr, &wanted);
  gtk_widget_get_preferred_width(submenu, nullptr, &wantedWidth);
  GdkWindow* shown = gtk_widget_get_window(gtk_widget_get_toplevel(submenu));
  ASSERT_TRUE(shown);
  EXPECT_GE(gdk_window_get_height(shown), wanted) << "the menu opened clipped";
  EXPECT_GE(gdk_window_get_width(shown), wantedWidth);
  EXPECT_GT(wanted, 60) << "five items and two separators";
  Screenshot(gtk_widget_get_toplevel(submenu), OutputFolder() + "/ui-gtk-first-menu.png");
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(bar));
  app.m_pMainWnd->DestroyWindow();
  ui::GtkBackend::Settle();
}

namespace {

// An application that keeps the commands its main window's menus send
// instead of running them (Save would ask where to save).
class CChoosingApp : public CNoteApp {
 public:
  std::vector<UINT> chosen;
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_COMMAND && m_pMainWnd != nullptr && msg->hwnd == m_pMainWnd->m_hWnd) {
      chosen.push_back(LOWORD(msg->wParam));
      return TRUE;
    }
    return CNoteApp::PreTranslateMessage(msg);
  }
};

// Runs the application until the condition holds or a while has passed.
bool RunUntil(CWinApp& app, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < until) RunFor(app, std::chrono::milliseconds(20));
  return done();
}

// A widget's place on the screen.
GdkRectangle OnScreen(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, originX = 0, originY = 0;
  gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
  return GdkRectangle{originX + x, originY + y, gtk_widget_get_allocated_width(widget),
                      gtk_widget_get_allocated_height(widget)};
}

}  // namespace

// A menu whose update handlers add items when it opens (the recent files in
// place of their one greyed item) opens at the size of all its items the
// first time, and a click on its last item, with the real pointer, chooses
// that item: a menu placed at the size of the items it had before kept that
// size and scrolled, hiding the last items and moving the others from where
// they were drawn.
TEST_F(GtkBackendTest, AMenuItsUpdateHandlersLengthenOpensWholeAndAClickTakesTheItemUnderThePointer) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  CChoosingApp app;
  app.AddNoteTemplate();
  app.LoadStdProfileSettings(4);
  for (const char* name : {"/notes/one.note", "/notes/two.note", "/notes/three.note", "/notes/four.note"}) {
    app.AddToRecentFileList(name);
  }
  app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  ASSERT_NE(app.m_pMainWnd, nullptr);
  app.m_pMainWnd->MoveWindow(40, 40, 640, 420);
  GtkWidget* window = backend.WidgetOf(app.m_pMainWnd->m_hWnd);
  ASSERT_TRUE(RunUntil(app, [&] { return gtk_widget_get_mapped(window); }));
  GtkWidget* file = MenuItemLabelled(FindMenuBar(window), "_File");
  ASSERT_TRUE(file);
  GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(file));
  ASSERT_TRUE(submenu);
  GtkWidget* shown = gtk_widget_get_toplevel(submenu);
  const GdkRectangle title = OnScreen(file);
  ASSERT_TRUE(ClickOnScreen(title.x + title.width / 2, title.y + title.height / 2))
      << "the server makes no pointer events";
  ASSERT_TRUE(RunUntil(app, [&] { return gtk_widget_get_mapped(shown); })) << "File opens no menu";
  GtkWidget* exit = MenuItemLabelled(submenu, "E_xit");
  ASSERT_TRUE(exit);
  ASSERT_TRUE(MenuItemLabelled(submenu, "_4 /notes/one.note")) << "the recent files are in the menu";
  int wanted = 0;
  gtk_widget_get_preferred_height(submenu, nullptr, &wanted);
  EXPECT_GE(gdk_window_get_height(gtk_widget_get_window(shown)), wanted) << "the menu opened short, and scrolls";
  ScreenCapture(shown, OutputFolder() + "/ui-gtk-lengthened-menu.png");

  const GdkRectangle place = OnScreen(exit);
  ASSERT_TRUE(ClickOnScreen(place.x + place.width / 2, place.y + place.height / 2));
  EXPECT_TRUE(RunUntil(app, [&] { return !app.chosen.empty(); })) << "the click chose nothing";
  EXPECT_EQ(app.chosen, std::vector<UINT>{ID_APP_EXIT});
  if (gtk_widget_get_mapped(shown)) gtk_menu_shell_deactivate(GTK_MENU_SHELL(FindMenuBar(window)));
  app.m_pMainWnd->DestroyWindow();
  ui::GtkBackend::Settle();
}

TEST_F(GtkBackendTest, TheWindowManagerOffersOnlyTheButtonsOfTheStyle) {
  struct Case {
    const char16_t* title;
    DWORD style;
    GdkWindowTypeHint hint;
  };
  const Case cases[] = {
      {u"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, GDK_WINDOW_TYPE_HINT_DIALOG},
      {u"frame", WS_OVERLAPPEDWINDOW, GDK_WINDOW_TYPE_HINT_NORMAL},
  };
  for (const Case& c : cases) {
    const HWND hwnd = CreateClickWindow(c.title, c.style | WS_VISIBLE, 50, 50, 200, 120, nullptr, nullptr);
    PumpFor(std::chrono::milliseconds(100));
    GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(hwnd);
    ASSERT_TRUE(window);
    EXPECT_EQ(gtk_window_get_type_hint(GTK_WINDOW(window)), c.hint) << Utf16ToUtf8(c.title);
    GdkWMDecoration decorations{};
    ASSERT_TRUE(gdk_window_get_decorations(gtk_widget_get_window(window), &decorations));
    const bool boxes = (c.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    EXPECT_EQ((decorations & (GDK_DECOR_MINIMIZE | GDK_DECOR_MAXIMIZE)) != 0, boxes) << Utf16ToUtf8(c.title);
    // What the window manager reads from the server: the window's type,
    // the functions and frame buttons it may offer, and whether the size
    // can change.
    GdkWindow* shown = gtk_widget_get_window(window);
    const auto property = [&](const char* name, const char* type, std::vector<long>* values) {
      GdkAtom got = nullptr;
      gint format = 0, length = 0;
      guchar* data = nullptr;
      values->clear();
      if (!gdk_property_get(shown, gdk_atom_intern(name, FALSE), gdk_atom_intern(type, FALSE), 0, 1024, FALSE, &got, &format,
                            &length, &data))
        return;
      if (format == 32) {
        const long* longs = reinterpret_cast<const long*>(data);
        values->assign(longs, longs + length / static_cast<gint>(sizeof(long)));
      }
      g_free(data);
    };
    std::vector<long> types, motif, normal;
    property("_NET_WM_WINDOW_TYPE", "ATOM", &types);
    ASSERT_EQ(types.size(), 1u) << Utf16ToUtf8(c.title);
    // GDK hands atoms back as its own.
    gchar* typeName = gdk_atom_name(reinterpret_cast<GdkAtom>(types[0]));
    EXPECT_STREQ(typeName, c.hint == GDK_WINDOW_TYPE_HINT_DIALOG ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    g_free(typeName);
    property("_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS", &motif);
    ASSERT_GE(motif.size(), 3u) << Utf16ToUtf8(c.title);
    constexpr long kFunctionsGiven = 1, kDecorationsGiven = 2, kFunctionResize = 2, kFunctionMinimise = 8,
                   kFunctionMaximise = 16, kDecorMinimise = 32, kDecorMaximise = 64;
    ASSERT_EQ(motif[0] & (kFunctionsGiven | kDecorationsGiven), kFunctionsGiven | kDecorationsGiven);
    EXPECT_EQ((motif[1] & (kFunctionMinimise | kFunctionMaximise)) != 0, boxes) << Utf16ToUtf8(c.title);
    EXPECT_EQ((motif[2] & (kDecorMinimise | kDecorMaximise)) != 0, boxes) << Utf16ToUtf8(c.title);
    const bool sizable = (c.style & WS_THICKFRAME) != 0;
    EXPECT_EQ((motif[1] & kFunctionResize) != 0, sizable) << Utf16ToUtf8(c.title);
    // WM_SIZE_HINTS: flags, 4 obsolete fields, then the least and the
    // greatest size; a window that cannot be resized has them equal.
    property("WM_NORMAL_HINTS", "WM_SIZE_HINTS", &normal);
    ASSERT_GE(normal.size(), 9u) << Utf16ToUtf8(c.title);
    constexpr long kMinSize = 16, kMaxSize = 32;
    const bool fixed = (normal[0] & kMinSize) && (normal[0] & kMaxSize) && normal[5] == normal[7] && normal[6] == normal[8];
    EXPECT_EQ(fixed, !sizable) << Utf16ToUtf8(c.title);
    DestroyWindow(hwnd);
  }
  ui::GtkBackend::Settle();
}

TEST_F(GtkBackendTest, AWindowTellsTheWindowManagerItsPlaceIsTheProgramsChoice) {
  // A window manager may place a window wherever it likes when the program
  // only suggests a place: the palettes opened at the main window's corner
  // instead of beside their buttons.
  const HWND owner = CreateClickWindow(u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr);
  const HWND palette = CreateClickWindow(u"", WS_POPUP | WS_BORDER, 0, 0, 120, 90, owner, nullptr);
  SetWindowPos(palette, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(palette, SW_SHOW);
  PumpFor(std::chrono::milliseconds(200));
  GdkWindow* window = gtk_widget_get_window(ui::GtkBackend::Current()->WidgetOf(palette));
  ASSERT_TRUE(window);
  GdkAtom type = nullptr;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  ASSERT_TRUE(gdk_property_get(window, gdk_atom_intern_static_string("WM_NORMAL_HINTS"),
                               gdk_atom_intern_static_string("WM_SIZE_HINTS"), 0, 4, FALSE, &type, &format, &length, &data));
  ASSERT_EQ(format, 32);
  constexpr long kUserPosition = 1;
  EXPECT_TRUE(reinterpret_cast<const long*>(data)[0] & kUserPosition) << "the place is only the program's suggestion";
  g_free(data);
  int x = 0, y = 0;
  gdk_window_get_root_origin(window, &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  DestroyWindow(palette);
  DestroyWindow(owner);
  ui::GtkBackend::Settle();
}

namespace {

// A window manager's part, played from a connection of the test's own to
// the X server: it sees where the program's windows stand whenever they
// are mapped, moves and resizes a window as the user's drag of its frame
// does, and asks a window to close as the frame's close button does.
class WindowManagerPart {
 public:
  WindowManagerPart() : m_x(XOpenDisplay(nullptr)) {
    if (!m_x) return;
    XSelectInput(m_x, DefaultRootWindow(m_x), SubstructureNotifyMask);
    XSync(m_x, False);
  }
  ~WindowManagerPart() {
    if (m_x) XCloseDisplay(m_x);
  }
  WindowManagerPart(const WindowManagerPart&) = delete;
  WindowManagerPart& operator=(const WindowManagerPart&) = delete;

  bool Open() const { return m_x != nullptr; }

  // Where the top-level window `window` stood each time it was mapped since
  // the last look, in order, once the server has done what the program
  // asked of it so far.
  std::vector<POINT> MappedAt(Window window) {
    gdk_display_sync(gdk_display_get_default());
    XSync(m_x, False);
    while (XPending(m_x) > 0) {
      XEvent event;
      XNextEvent(m_x, &event);
      if (event.type == CreateNotify) {
        m_places[event.xcreatewindow.window] = {event.xcreatewindow.x, event.xcreatewindow.y};
      } else if (event.type == ConfigureNotify) {
        m_places[event.xconfigure.window] = {event.xconfigure.x, event.xconfigure.y};
      } else if (event.type == MapNotify) {
        m_maps.emplace_back(event.xmap.window, m_places[event.xmap.window]);
      }
    }
    std::vector<POINT> places;
    std::vector<std::pair<Window, POINT>> others;
    for (const auto& [mapped, place] : m_maps) {
      if (mapped == window) {
        places.push_back(place);
      } else {
        others.emplace_back(mapped, place);
      }
    }
    m_maps = std::move(others);
    return places;
  }

  void MoveResize(Window window, const RECT& to) {
    XMoveResizeWindow(m_x, window, to.left, to.top, static_cast<unsigned>(to.right - to.left),
                      static_cast<unsigned>(to.bottom - to.top));
    XSync(m_x, False);
  }

  void Close(Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(m_x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_x, window, False, NoEventMask, &close);
    XSync(m_x, False);
  }

 private:
  Display* m_x;
  std::map<Window, POINT> m_places;
  std::vector<std::pair<Window, POINT>> m_maps;
};

Window XWindowOf(HWND hwnd) {
  GtkWidget* widget = ui::GtkBackend::Current()->WidgetOf(hwnd);
  GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
  return window ? gdk_x11_window_get_xid(window) : 0;
}

}  // namespace

TEST_F(GtkBackendTest, AHiddenPopupMovedAndShownAgainOpensWhereItWasPut) {
  // The graphics palette is made shown, hidden at once, and later moved
  // beside its button and shown: it opened where it was first made, and
  // only then went beside its button, where a click meant for it came
  // after it had gone.
  WindowManagerPart manager;
  if (!manager.Open()) GTEST_SKIP() << "the test's X server takes no new connections";
  const HWND owner = CreateClickWindow(u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr);
  const HWND palette = CreateClickWindow(u"", WS_POPUP | WS_BORDER | WS_VISIBLE, 60, 70, 120, 90, owner, nullptr);
  ShowWindow(palette, SW_HIDE);
  const Window shown = XWindowOf(palette);
  ASSERT_NE(shown, 0u);
  EXPECT_EQ(manager.MappedAt(shown).size(), 1u) << "made shown, the palette was mapped once";
  // GTK takes in the server's answer to the palette's showing only now,
  // after it was hidden.
  PumpFor(std::chrono::milliseconds(150));
  SetWindowPos(palette, nullptr, 320, 210, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(palette, SW_SHOW);
  PumpFor(std::chrono::milliseconds(250));
  const std::vector<POINT> maps = manager.MappedAt(shown);
  ASSERT_EQ(maps.size(), 1u) << "shown again, the palette was mapped once";
  EXPECT_EQ(maps[0].x, 320) << "the palette shows where it was before it goes where it was put";
  EXPECT_EQ(maps[0].y, 210) << "the palette shows where it was before it goes where it was put";
  GdkWindow* window = gtk_widget_get_window(ui::GtkBackend::Current()->WidgetOf(palette));
  ASSERT_TRUE(window);
  int x = 0, y = 0;
  gdk_window_get_root_origin(window, &x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 210);
  DestroyWindow(palette);
  DestroyWindow(owner);
  ui::GtkBackend::Settle();
}

namespace {

// Where a window's object had it, and how large its client area, when its
// WM_CLOSE came.
struct PlaceAtClose {
  bool closed = false;
  RECT normal{};
  RECT client{};
};

LRESULT KeepPlaceAtClose(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* seen = reinterpret_cast<PlaceAtClose*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_CLOSE && seen) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(hwnd, &placement);
    seen->normal = placement.rcNormalPosition;
    GetClientRect(hwnd, &seen->client);
    seen->closed = true;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(GtkBackendTest, AWindowClosedStraightAfterTheUserMovedOrResizedItIsClosedWhereAndAsLargeAsItWasLeft) {
  // On a machine too busy for the program to keep up, the window manager's
  // news of the user's drag and its close reach the program together: what
  // the program keeps of the window as it closes (the designer's placement)
  // is where and as large as the user left it all the same.
  WindowManagerPart manager;
  if (!manager.Open()) GTEST_SKIP() << "the test's X server takes no new connections";
  static const ATOM atom = [] {
    WNDCLASSEXW wc{sizeof(WNDCLASSEXW), 0, KeepPlaceAtClose, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                   u"PlaceAtClose", nullptr};
    return RegisterClassExW(&wc);
  }();
  ASSERT_NE(atom, 0);
  struct Case {
    const char* drag;
    int dx, dy, wider, higher;
  };
  const Case cases[] = {
      {"moved", 90, 60, 0, 0},
      {"resized", 0, 0, 70, 50},
      {"moved and resized", -30, 40, 50, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    PlaceAtClose seen;
    const HWND hwnd = CreateWindowExW(0, u"PlaceAtClose", u"left", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 300, 200,
                                      nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
    const Window shown = XWindowOf(hwnd);
    EXPECT_NE(shown, 0u) << "the window is not shown";
    if (shown == 0) {
      DestroyWindow(hwnd);
      continue;
    }
    // Shown, with everything the server said of its showing taken in.
    manager.MappedAt(shown);
    PumpFor(std::chrono::milliseconds(150));
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    // Without a frame of a window manager's, the X window is the client
    // area, and stands at the window's place.
    const RECT left{window.left + c.dx, window.top + c.dy, window.left + c.dx + client.right + c.wider,
                    window.top + c.dy + client.bottom + c.higher};
    manager.MoveResize(shown, left);
    manager.Close(shown);
    // Both have reached the program before it looks at either.
    gdk_display_sync(gdk_display_get_default());
    // The thread's loop, a message at a time, as the program's own loop
    // takes them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!seen.closed && std::chrono::steady_clock::now() < until) {
      MSG msg;
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    EXPECT_TRUE(seen.closed) << "the window manager's close never reached the window";
    if (seen.closed) {
      EXPECT_EQ(seen.normal.left, left.left) << "the window closes where it was before the drag";
      EXPECT_EQ(seen.normal.top, left.top) << "the window closes where it was before the drag";
      EXPECT_EQ(seen.client.right, left.right - left.left) << "the window closes as large as it was before the drag";
      EXPECT_EQ(seen.client.bottom, left.bottom - left.top) << "the window closes as large as it was before the drag";
    }
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    ui::GtkBackend::Settle();
  }
}

namespace {

// Where the popup menu that is open now stands on the screen; it is closed
// then, which ends the menu's loop.
struct OpenMenu {
  int x = -1;
  int y = -1;
};

gboolean TakeOpenMenu(gpointer data) {
  auto* seen = static_cast<OpenMenu*>(data);
  if (GtkWidget* menu = OpenPopupMenu()) {
    gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(menu)), &seen->x, &seen->y);
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
  }
  return G_SOURCE_REMOVE;
}

// The mouse buttons a window of the class "Presses" got (its class asks for
// double clicks).
std::vector<UINT> presses;

LRESULT RecordPresses(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK) presses.push_back(msg);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Runs GTK and the thread's queue (through the dialog manager of a dialog)
// until the condition holds or a while has passed.
bool PumpUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < until) {
    ui::GtkBackend::Settle();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
      WCHAR cls[16] = {};
      if (top) GetClassNameW(top, cls, 16);
      if (top && WString(cls) == u"#32770" && IsDialogMessageW(top, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// The names of the atoms of a window's _NET_WM_STATE.
std::vector<std::string> WindowStates(GtkWidget* window) {
  std::vector<std::string> names;
  GdkAtom got = nullptr;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  if (!gdk_property_get(gtk_widget_get_window(window), gdk_atom_intern("_NET_WM_STATE", FALSE),
                        gdk_atom_intern("ATOM", FALSE), 0, 64, FALSE, &got, &format, &length, &data)) {
    return names;
  }
  const auto* atoms = reinterpret_cast<const GdkAtom*>(data);
  for (std::size_t i = 0; i < static_cast<std::size_t>(length) / sizeof(GdkAtom); ++i) {
    gchar* name = gdk_atom_name(atoms[i]);
    names.emplace_back(name);
    g_free(name);
  }
  g_free(data);
  return names;
}

constexpr int kOwnerDrawn = 201, kPlain = 202, kFirstRadio = 203, kSecondRadio = 204, kThirdRadio = 205;

std::vector<BYTE> KeyboardDialog() {
  ui::DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 100, u"Keys");
  using B = ui::DialogTemplateBuilder;
  b.Item(B::kButton, u"Drawn", kOwnerDrawn, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 10, 10, 60, 14)
      .Item(B::kButton, u"Plain", kPlain, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 10, 60, 14)
      .Item(B::kButton, u"One", kFirstRadio, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 10, 35,
            60, 10)
      .Item(B::kButton, u"Two", kSecondRadio, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 47, 60, 10)
      .Item(B::kButton, u"Three", kThirdRadio, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 59, 60, 10)
      .Item(B::kButton, u"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 80, 80, 50, 14)
      .Item(B::kButton, u"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 140, 80, 50, 14);
  return b.Build();
}

INT_PTR KeyboardDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      CheckRadioButton(hwnd, kFirstRadio, kThirdRadio, kSecondRadio);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      FillRect(item->hDC, &item->rcItem, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
      return TRUE;
    }
    case WM_COMMAND:
      commands.push_back(static_cast<UINT>(wParam));
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// A context menu opens with its corner where it was asked to (the pointer),
// whatever frame the window manager and our window model put around the
// window's client area.
TEST_F(GtkBackendTest, APopupMenuOpensAtThePointItIsGiven) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  CNoteApp app;
  ASSERT_TRUE(OpenNoteFrame(app));
  RunFor(app, std::chrono::milliseconds(300));
  const HWND view = app.View()->m_hWnd;
  POINT point{30, 20};
  ClientToScreen(view, &point);
  // The same point on the X screen: the view's widget within its top-level
  // window, and that window's place.
  RECT viewRect{};
  GetWindowRect(view, &viewRect);
  GtkWidget* viewWidget = backend.WidgetOf(view);
  GtkWidget* top = gtk_widget_get_toplevel(viewWidget);
  int inTop = 0, downTop = 0, originX = 0, originY = 0;
  ASSERT_TRUE(gtk_widget_translate_coordinates(viewWidget, top, 0, 0, &inTop, &downTop));
  gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
  const int wantedX = originX + inTop + (point.x - viewRect.left);
  const int wantedY = originY + downTop + (point.y - viewRect.top);

  OpenMenu seen;
  g_timeout_add(300, TakeOpenMenu, &seen);
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 100, "One");
  AppendMenuA(menu, MF_STRING, 101, "Two");
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, app.m_pMainWnd->m_hWnd, nullptr);
  DestroyMenu(menu);
  EXPECT_NEAR(seen.x, wantedX, 2);
  EXPECT_NEAR(seen.y, wantedY, 2);
  app.m_pMainWnd->DestroyWindow();
  ui::GtkBackend::Settle();
}

// The owner of a modal dialog is disabled: it takes no clicks, but keeps its
// look (a greyed scroll bar would show no slider).
TEST_F(GtkBackendTest, ADisabledWindowKeepsItsLookAndTakesNoClicks) {
  ClickCount ownerCount;
  const HWND owner = CreateClickWindow(u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr, &ownerCount);
  const HWND button = CreateWindowExW(0, u"Button", u"Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 100, 30,
                                      owner, reinterpret_cast<HMENU>(7), nullptr, nullptr);
  const HWND bar = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 300, 20, 16, 200, owner,
                                   reinterpret_cast<HMENU>(8), nullptr, nullptr);
  ASSERT_TRUE(owner && button && bar);
  SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
  PumpFor(std::chrono::milliseconds(200));
  GtkWidget* buttonWidget = ui::GtkBackend::Current()->WidgetOf(button);
  GtkWidget* barWidget = ui::GtkBackend::Current()->WidgetOf(bar);
  ASSERT_TRUE(buttonWidget && barWidget);

  EnableWindow(owner, FALSE);
  PumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(gtk_widget_is_sensitive(barWidget)) << "the scroll bar is drawn greyed";
  EXPECT_TRUE(gtk_widget_is_sensitive(buttonWidget));
  Click(buttonWidget);
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(ownerCount.commands, 0) << "the disabled window took a click";

  EnableWindow(owner, TRUE);
  PumpFor(std::chrono::milliseconds(100));
  Click(buttonWidget);
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(ownerCount.commands, 1);
  DestroyWindow(owner);
  ui::GtkBackend::Settle();
}

namespace {

INT_PTR PlainPage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

// A property sheet is as wide as its row of tabs needs on the screen: GTK
// never has to widen the tab control past the frame the sheet gives it.
TEST_F(GtkBackendTest, ASheetIsAsWideAsItsTabsShowOnTheScreen) {
  const char16_t* titles[] = {u" Text Settings ", u" Text Color ", u" Border ", u" Shadow ", u" Distortion ",
                              u" Position "};
  std::vector<std::vector<BYTE>> templates;
  std::vector<PROPSHEETPAGEW> pages;
  for (const char16_t* title : titles) {
    templates.push_back(ui::DialogTemplateBuilder(WS_CHILD | DS_CONTROL, 0, 0, 100, 60, title).Build());
  }
  for (const auto& bytes : templates) {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DLGINDIRECT;
    page.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data());
    page.pfnDlgProc = PlainPage;
    pages.push_back(page);
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
  header.pszCaption = u"Sheet";
  header.nPages = static_cast<UINT>(pages.size());
  header.ppsp = pages.data();
  const auto sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
  ASSERT_TRUE(sheet);
  PumpFor(std::chrono::milliseconds(300));
  const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  GtkWidget* book = ui::GtkBackend::Current()->WidgetOf(tab);
  ASSERT_TRUE(book);
  int least = 0;
  gtk_widget_get_preferred_width(book, &least, nullptr);
  RECT frame{};
  GetWindowRect(tab, &frame);
  EXPECT_LE(least, frame.right - frame.left) << "the tabs hang past the frame";
  DestroyWindow(sheet);
  ui::GtkBackend::Settle();
}

TEST_F(GtkBackendTest, ADoubleClickComesAsPressReleaseDoubleClickRelease) {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{sizeof(WNDCLASSEXW), CS_DBLCLKS, RecordPresses, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                   u"Presses", nullptr};
    return RegisterClassExW(&wc);
  }();
  ASSERT_TRUE(atom);
  const HWND hwnd = CreateWindowExW(0, u"Presses", u"presses", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                                    nullptr, nullptr, nullptr, nullptr);
  PumpFor(std::chrono::milliseconds(300));
  GdkWindow* window = gtk_widget_get_window(ui::GtkBackend::Current()->WidgetOf(hwnd));
  ASSERT_TRUE(window);
  presses.clear();
  for (int i = 0; i < 2; ++i) {
    gdk_test_simulate_button(window, 60, 60, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_PRESS);
    gdk_test_simulate_button(window, 60, 60, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_RELEASE);
  }
  PumpUntil([] { return presses.size() >= 4; });
  PumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}))
      << "the second press comes once, as the double click";
  DestroyWindow(hwnd);
  ui::GtkBackend::Settle();
}

// The keyboard of a modal dialog: the window manager is told it is modal;
// Tab goes through the tab stops in their order and into a radio group at
// its checked button, the GTK focus following; Space presses the button
// with the focus, an owner-drawn one too; Enter presses the default button.
TEST_F(GtkBackendTest, AModalDialogsKeysGoThroughItsDialogManager) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  const std::vector<BYTE> bytes = KeyboardDialog();
  ui::testing::Driver driver;
  std::vector<std::string> states;
  commands.clear();
  driver.OnModal([&](HWND dialog) {
    GtkWidget* window = backend.WidgetOf(dialog);
    ASSERT_TRUE(window);
    states = WindowStates(window);
    GdkWindow* shown = gtk_widget_get_window(window);
    const auto press = [&](guint key, GdkModifierType modifiers = static_cast<GdkModifierType>(0)) {
      gdk_test_simulate_key(shown, -1, -1, key, modifiers, GDK_KEY_PRESS);
      gdk_test_simulate_key(shown, -1, -1, key, modifiers, GDK_KEY_RELEASE);
    };
    const auto focusReaches = [&](int id) {
      const HWND control = GetDlgItem(dialog, id);
      const bool there = PumpUntil([&] { return GetFocus() == control; });
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
      GtkWidget* shownControl = backend.WidgetOf(control);
      const bool shown = focus != nullptr && (focus == shownControl || gtk_widget_is_ancestor(focus, shownControl));
      if (!there || !shown) {
        ADD_FAILURE() << "the focus is on " << GetDlgCtrlID(GetFocus()) << " (GTK's: "
                      << (focus ? G_OBJECT_TYPE_NAME(focus) : "none") << "), not on " << id;
      }
      return there && shown;
    };
    EXPECT_TRUE(focusReaches(kOwnerDrawn)) << "the first tab stop";
    press(GDK_KEY_Tab);
    EXPECT_TRUE(focusReaches(kPlain)) << "Tab";
    press(GDK_KEY_Tab);
    EXPECT_TRUE(focusReaches(kSecondRadio)) << "Tab into the group: its checked button";
    press(GDK_KEY_Down);
    EXPECT_TRUE(focusReaches(kThirdRadio)) << "an arrow in the group";
    EXPECT_EQ(IsDlgButtonChecked(dialog, kThirdRadio), BST_CHECKED) << "the arrow checks where it goes";
    press(GDK_KEY_Tab, GDK_SHIFT_MASK);
    EXPECT_TRUE(focusReaches(kPlain)) << "Shift+Tab";
    press(GDK_KEY_Tab, GDK_SHIFT_MASK);
    EXPECT_TRUE(focusReaches(kOwnerDrawn)) << "Shift+Tab";
    press(GDK_KEY_space);
    const UINT drawnClicked = MAKEWPARAM(kOwnerDrawn, BN_CLICKED);
    EXPECT_TRUE(PumpUntil([&] { return std::count(commands.begin(), commands.end(), drawnClicked) == 1; }))
        << "Space presses the owner-drawn button with the focus";
    press(GDK_KEY_Tab);
    press(GDK_KEY_Tab);
    EXPECT_TRUE(focusReaches(kThirdRadio));
    press(GDK_KEY_Return);
    // A dialog the keys did not end fails the test rather than waiting.
    const UINT okClicked = MAKEWPARAM(IDOK, BN_CLICKED);
    if (!PumpUntil([&] { return std::count(commands.begin(), commands.end(), okClicked) > 0; })) {
      EndDialog(dialog, IDABORT);
    }
  });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), nullptr,
                                    KeyboardDialogProc, 0),
            IDOK)
      << "Enter presses the default button";
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL"), states.end())
      << "the window manager is not told the dialog is modal";
  ui::GtkBackend::Settle();
}

// A message box answers the key its button's text marks as a person types
// it: the X server's own key events, through GTK and the dialog manager,
// with the focus on the box's default button. So it does when the box came
// from a key with Ctrl held on another window (Ctrl+P opening a dialog),
// whose Ctrl was let go while the box had the keyboard.
TEST_F(GtkBackendTest, AMessageBoxAnswersTheKeysItsButtonsMark) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  const HWND owner = CreateClickWindow(u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr);
  ASSERT_TRUE(owner);
  GtkWidget* ownerWindow = backend.WidgetOf(owner);
  const auto shownOnScreen = [](GtkWidget* window) {
    return PumpUntil([&] {
      return window != nullptr && gtk_widget_get_window(window) != nullptr &&
             gdk_window_is_viewable(gtk_widget_get_window(window));
    });
  };
  ASSERT_TRUE(shownOnScreen(ownerWindow));
  const struct {
    UINT type;
    const char* key;
    int answer;
    bool afterCtrl;
  } cases[] = {
      {MB_YESNOCANCEL, "n", IDNO, false},
      {MB_YESNOCANCEL, "y", IDYES, false},
      {MB_YESNOCANCEL, "c", IDCANCEL, false},
      {MB_OKCANCEL, "o", IDOK, false},
      {MB_YESNOCANCEL, "n", IDNO, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.afterCtrl ? " after Ctrl" : ""));
    if (c.afterCtrl) {
      ASSERT_TRUE(TypeOnKeyboard(ownerWindow, "Control_L", KeyStroke::kPress));
      PumpFor(std::chrono::milliseconds(200));
    }
    ui::testing::Driver driver;
    driver.OnModal([&](HWND box) {
      GtkWidget* window = backend.WidgetOf(box);
      const bool shown = shownOnScreen(window);
      EXPECT_TRUE(shown) << "the box is not on the screen";
      const bool typed = shown && (!c.afterCtrl || TypeOnKeyboard(window, "Control_L", KeyStroke::kRelease)) &&
                         TypeOnKeyboard(window, c.key);
      EXPECT_TRUE(typed || !shown) << "the X server makes no key events";
      // A box the key did not answer fails the test rather than waiting.
      if (!typed || !PumpUntil([&] { return !IsWindowVisible(box); })) EndDialog(box, IDABORT);
    });
    EXPECT_EQ(MessageBoxW(owner, u"Save changes to label.kv4?", u"Kavelo", c.type | MB_ICONQUESTION), c.answer);
  }
  DestroyWindow(owner);
  ui::GtkBackend::Settle();
}

// A tool tip shows as a window of its own, out of the window manager's
// hands, painted with its text.
TEST_F(GtkBackendTest, AToolTipShowsAsAPopupWithItsText) {
  const HWND owner = CreateClickWindow(u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, nullptr, nullptr);
  const HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, owner,
                                   nullptr, nullptr, nullptr);
  ASSERT_TRUE(tip);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = owner;
  tool.uId = 1;
  tool.rect = RECT{0, 0, 300, 200};
  tool.lpszText = const_cast<LPWSTR>(u"A tip to read");
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  PumpFor(std::chrono::milliseconds(200));
  MSG move{owner, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50), 0, POINT{100, 100}};
  SetCursorPos(100, 100);
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(tip);
  ASSERT_TRUE(window) << "the tip has no window on the screen";
  EXPECT_EQ(gtk_window_get_window_type(GTK_WINDOW(window)), GTK_WINDOW_POPUP);
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(window) != FALSE; }));
  EXPECT_GE(Screenshot(window, OutputFolder() + "/ui-gtk-tooltip.png"), 3u) << "the tip's face, border and text";
  DestroyWindow(tip);
  DestroyWindow(owner);
  ui::GtkBackend::Settle();
}

// A window hidden while the program goes on working without looking at its
// events (a print job after its dialog) leaves the screen at once: asked on
// a connection of its own, the X server no longer shows it, though GTK's
// loop has not run since.
TEST_F(GtkBackendTest, AHiddenWindowLeavesTheScreenBeforeTheProgramLooksAtItsEventsAgain) {
  Display* other = XOpenDisplay(nullptr);
  if (!other) GTEST_SKIP() << "the test's X server takes no new connections";
  const HWND dialog = CreateClickWindow(u"closed", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 50,
                                        50, 200, 120, nullptr, nullptr);
  PumpFor(std::chrono::milliseconds(200));
  const Window shown = gdk_x11_window_get_xid(gtk_widget_get_window(ui::GtkBackend::Current()->WidgetOf(dialog)));
  const auto viewable = [&] {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(other, shown, &attributes) && attributes.map_state == IsViewable;
  };
  EXPECT_TRUE(viewable());
  ShowWindow(dialog, SW_HIDE);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (viewable() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(viewable()) << "the hidden window stays on the screen until the program's loop runs";
  XCloseDisplay(other);
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

namespace {

// What the X server shows in a box of the screen.
GdkPixbuf* ScreenBox(const GdkRectangle& box) {
  return gdk_pixbuf_get_from_window(gdk_get_default_root_window(), box.x, box.y, box.width, box.height);
}

// What the X server shows in a box of the screen once it stands still, the
// application running meanwhile (to be released); null when it never does.
GdkPixbuf* SteadyScreenBox(CWinApp& app, const GdkRectangle& box) {
  GdkPixbuf* last = nullptr;
  const bool steady = RunUntil(app, [&] {
    GdkPixbuf* now = ScreenBox(box);
    const bool same = last != nullptr && DifferingPixels(now, last) == 0;
    if (last) g_object_unref(last);
    last = now;
    return same;
  });
  if (steady) return last;
  g_object_unref(last);
  return nullptr;
}

// A window manager's part played slowly, on a connection and a thread of
// its own: a frame around a shown window, taken off the screen a while after
// the window was hidden, as a busy window manager does. Until then the frame
// covers what the window covered.
class SlowFrame {
 public:
  explicit SlowFrame(Window client) {
    m_x = XOpenDisplay(nullptr);
    if (m_x == nullptr) return;
    XWindowAttributes shown{};
    XGetWindowAttributes(m_x, client, &shown);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(m_x, client, shown.root, 0, 0, &x, &y, &child);
    // A shown window is unmapped and mapped again by the server as it moves
    // into the frame.
    m_unmappingsTillHidden = shown.map_state == IsUnmapped ? 1 : 2;
    m_frame = XCreateSimpleWindow(m_x, shown.root, x - 4, y - 20, static_cast<unsigned>(shown.width + 8),
                                  static_cast<unsigned>(shown.height + 24), 0, 0, 0x7090C0);
    XSelectInput(m_x, client, StructureNotifyMask);
    XReparentWindow(m_x, client, m_frame, 4, 20);
    XMapWindow(m_x, m_frame);
    XSync(m_x, False);
    m_thread = std::thread([this] { TakeAwayOnceHidden(); });
  }
  ~SlowFrame() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_x == nullptr) return;
    XDestroyWindow(m_x, m_frame);
    XCloseDisplay(m_x);
  }
  SlowFrame(const SlowFrame&) = delete;
  SlowFrame& operator=(const SlowFrame&) = delete;
  bool TakenAway() const { return m_takenAway; }

 private:
  void TakeAwayOnceHidden() {
    // (Events, not questions: the window may be gone by the time one is
    // asked.)
    int unmapped = 0;
    while (!m_stop && unmapped < m_unmappingsTillHidden) {
      while (XPending(m_x) > 0) {
        XEvent event;
        XNextEvent(m_x, &event);
        if (event.type == UnmapNotify) ++unmapped;
        if (event.type == DestroyNotify) unmapped = m_unmappingsTillHidden;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (m_stop) return;
    // The window manager's own time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XUnmapWindow(m_x, m_frame);
    XSync(m_x, False);
    m_takenAway = true;
  }

  Display* m_x = nullptr;
  Window m_frame = 0;
  int m_unmappingsTillHidden = 2;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_takenAway{false};
  std::thread m_thread;
};

// A print dialog over the main window, in a slow window manager's frame,
// closed with a click on its Print button (the real pointer, once the
// dialog shows on the screen).
struct PrintDialogClick {
  HWND dialog = nullptr;
  // The main window's box on the screen and what it showed before.
  GdkRectangle mainBox{};
  GdkPixbuf* mainShown = nullptr;
  std::unique_ptr<SlowFrame> frame;
  bool clicked = false;
  // A dialog that never shows is closed then, so that the test ends.
  std::chrono::steady_clock::time_point giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
};

INT_PTR PrintDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    static_cast<PrintDialogClick*>(reinterpret_cast<void*>(lParam))->dialog = hwnd;
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
    EndDialog(hwnd, IDOK);
    return TRUE;
  }
  return FALSE;
}

gboolean ClickPrintOnceShown(gpointer data) {
  auto* click = static_cast<PrintDialogClick*>(data);
  if (std::chrono::steady_clock::now() > click->giveUp) {
    if (click->dialog) EndDialog(click->dialog, IDCANCEL);
    return G_SOURCE_REMOVE;
  }
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  GtkWidget* window = click->dialog ? backend.WidgetOf(click->dialog) : nullptr;
  if (!window || !gtk_widget_get_mapped(window)) return G_SOURCE_CONTINUE;
  GdkWindow* shown = gtk_widget_get_window(window);
  if (!click->frame) click->frame = std::make_unique<SlowFrame>(gdk_x11_window_get_xid(shown));
  if (!gdk_window_is_viewable(shown)) return G_SOURCE_CONTINUE;
  // Shown once its box no longer shows the main window.
  GdkRectangle box{};
  gdk_window_get_frame_extents(shown, &box);
  if (!gdk_rectangle_intersect(&box, &click->mainBox, &box)) return G_SOURCE_CONTINUE;
  GdkPixbuf* now = ScreenBox(box);
  GdkPixbuf* before = gdk_pixbuf_new_subpixbuf(click->mainShown, box.x - click->mainBox.x, box.y - click->mainBox.y,
                                               box.width, box.height);
  const bool drawn = DifferingPixels(now, before) > box.width * box.height / 2;
  g_object_unref(now);
  g_object_unref(before);
  if (!drawn) return G_SOURCE_CONTINUE;
  const GdkRectangle print = OnScreen(backend.WidgetOf(GetDlgItem(click->dialog, IDOK)));
  click->clicked = ClickOnScreen(print.x + print.width / 2, print.y + print.height / 2);
  return G_SOURCE_REMOVE;
}

// Whether GTK draws the window again (asked for here, as it may have drawn
// it already) within a while, the application running meanwhile: once it
// has, the X server shows what GTK drew. A window shown that GTK has not
// drawn yet shows black, which stands as still on the screen as a drawn one.
bool DrawnAgain(CWinApp& app, GtkWidget* window) {
  bool drawn = false;
  const auto seen = +[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return FALSE;
  };
  const gulong handler = g_signal_connect(window, "draw", G_CALLBACK(seen), &drawn);
  gtk_widget_queue_draw(window);
  const bool done = RunUntil(app, [&] { return drawn; });
  g_signal_handler_disconnect(window, handler);
  return done;
}

// A view whose print dialog stands over the main window; its job prints on a
// printer that looks at the main window's box on the screen when the job
// starts.
class CoveredView : public CView {
 public:
  PrintDialogClick click;
  GdkPixbuf* atStart = nullptr;
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    ui::DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 60, 40, 200, 120, u"Print");
    b.Item(ui::DialogTemplateBuilder::kButton, u"Print", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 75,
           90, 50, 14);
    const std::vector<BYTE> bytes = b.Build();
    const guint source = g_timeout_add(20, ClickPrintOnceShown, &click);
    const INT_PTR answer = DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes),
                                                   AfxGetMainWnd()->m_hWnd, PrintDialogProc,
                                                   reinterpret_cast<LPARAM>(&click));
    if (!click.clicked && std::chrono::steady_clock::now() <= click.giveUp) g_source_remove(source);
    if (answer != IDOK) return FALSE;
    info->m_pPD->m_pd.hDC = CreateJobStartPrinterDC([this] { atStart = ScreenBox(click.mainBox); });
    return TRUE;
  }
  void OnDraw(CDC*) override {}
  void Print() { OnFilePrint(); }
};

}  // namespace

// The closed print dialog leaves the screen whole before the job starts:
// what it covered of the main window is drawn again, also when the window
// manager takes its frame away late, though the program does not look at
// its events while the job prints.
TEST_F(GtkBackendTest, WhatTheClosedPrintDialogCoveredIsDrawnAgainBeforeTheJobStarts) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  CNoteApp app;
  ASSERT_TRUE(OpenNoteFrame(app));
  GtkWidget* window = backend.WidgetOf(app.m_pMainWnd->m_hWnd);
  ASSERT_TRUE(RunUntil(app, [&] { return gtk_widget_get_mapped(window); }));
  CoveredView view;
  PrintDialogClick& click = view.click;
  gdk_window_get_frame_extents(gtk_widget_get_window(window), &click.mainBox);
  // The main window as it stands on the screen once it is drawn: taken
  // before its first drawing (all black, and standing as still as a drawn
  // one), the picture let the test click Print and the job start before
  // the window was drawn at all.
  ASSERT_TRUE(DrawnAgain(app, window)) << "the main window is never drawn";
  click.mainShown = SteadyScreenBox(app, click.mainBox);
  ASSERT_TRUE(click.mainShown);
  view.Print();
  ASSERT_TRUE(click.clicked) << "the dialog never showed, or the server makes no pointer events";
  ASSERT_TRUE(view.atStart) << "the job did not start";
  gdk_pixbuf_save(view.atStart, (OutputFolder() + "/ui-gtk-print-started.png").c_str(), "png", nullptr, nullptr);
  // What the main window shows once the frame has gone and the program looks
  // at its events again.
  ASSERT_TRUE(click.frame && RunUntil(app, [&] { return click.frame->TakenAway(); }))
      << "the frame never went (the test's X server takes no new connections?)";
  GdkPixbuf* after = SteadyScreenBox(app, click.mainBox);
  ASSERT_TRUE(after);
  gdk_pixbuf_save(after, (OutputFolder() + "/ui-gtk-print-ended.png").c_str(), "png", nullptr, nullptr);
  EXPECT_EQ(DifferingPixels(view.atStart, after), 0) << "the closed dialog's place shows something else";
  for (GdkPixbuf* picture : {view.atStart, click.mainShown, after}) g_object_unref(picture);
  app.m_pMainWnd->DestroyWindow();
  ui::GtkBackend::Settle();
}

namespace {

constexpr int kPlainEdit = 301, kNumberEdit = 302, kEditableCombo = 303, kMultilineEdit = 304, kSpinEdit = 306,
              kSpinArrows = 307, kRichEdit = 308;

// Each change the dialog's edit boxes told, with the text they held then.
std::vector<std::pair<int, std::string>> changes;

INT_PTR RecordChanges(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if ((id == kEditableCombo && code == CBN_EDITCHANGE) || (id != kEditableCombo && code == EN_CHANGE)) {
    char text[64] = {};
    GetDlgItemTextA(hwnd, id, text, sizeof text);
    changes.emplace_back(id, text);
  }
  return TRUE;
}

// The five kinds of box, shown in a dialog of the procedure given, and a
// button that tells when a person's keys before it have all been taken;
// null when the dialog is never shown on the screen.
constexpr int kTypingDone = 305;
int doneClicks = 0;

HWND TypingDialog(DLGPROC procedure) {
  using B = ui::DialogTemplateBuilder;
  B b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, 200, 160, u"Typing over");
  b.Item(B::kEdit, u"", kPlainEdit, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 60, 12)
      .Item(B::kEdit, u"", kNumberEdit, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 10, 30, 60, 12)
      .Item(B::kComboBox, u"", kEditableCombo, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 10, 50, 60, 60)
      .Item(B::kEdit, u"", kMultilineEdit,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 90, 10, 100, 60)
      .Item(B::kButton, u"Done", kTypingDone, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 90, 50, 14)
      .Item(B::kEdit, u"", kSpinEdit, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 90, 90, 40, 12)
      .Item(u"msctls_updown32", u"", kSpinArrows,
            WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 130, 90, 10, 12)
      .Item(RICHEDIT_CLASSW, u"", kRichEdit,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 90, 110, 100, 40);
  const std::vector<BYTE> bytes = b.Build();
  const HWND dialog = CreateDialogIndirectParamW(nullptr, B::AsTemplate(bytes), nullptr, procedure, 0);
  GtkWidget* window = dialog ? ui::GtkBackend::Current()->WidgetOf(dialog) : nullptr;
  const bool shown = window != nullptr && PumpUntil([&] {
                       return gtk_widget_get_window(window) && gdk_window_is_viewable(gtk_widget_get_window(window));
                     });
  return shown ? dialog : nullptr;
}

// What a box shows on the screen: an entry's, a combo box's entry's or a
// multi-line edit's text view's text.
std::string ShownText(HWND control) {
  GtkWidget* shown = ui::GtkBackend::Current()->WidgetOf(control);
  if (GTK_IS_SCROLLED_WINDOW(shown)) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(shown))));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    const std::string copy = text;
    g_free(text);
    return copy;
  }
  GtkWidget* field = GTK_IS_COMBO_BOX(shown) ? gtk_bin_get_child(GTK_BIN(shown)) : shown;
  return std::string(gtk_entry_get_text(GTK_ENTRY(field)));
}

// A click into a box, as a person's; true once the box has the keyboard.
bool ClickInto(GtkWidget* window, HWND control) {
  GtkWidget* shown = ui::GtkBackend::Current()->WidgetOf(control);
  GtkWidget* field = GTK_IS_COMBO_BOX(shown) ? gtk_bin_get_child(GTK_BIN(shown)) : shown;
  return ClickOnWidget(field) && PumpUntil([&] {
           GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
           return focus != nullptr && (focus == shown || gtk_widget_is_ancestor(focus, shown));
         });
}

// Types a key as a person does, a chord's modifiers held while its last key
// is pressed: "Control_L+x", "Shift_L+Home", "5".
bool TypeChord(GtkWidget* window, const std::string& chord) {
  std::vector<std::string> keys;
  for (size_t start = 0;;) {
    const size_t plus = chord.find('+', start);
    keys.push_back(chord.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  bool typed = true;
  for (size_t i = 0; i + 1 < keys.size(); ++i) typed = typed && TypeOnKeyboard(window, keys[i].c_str(), KeyStroke::kPress);
  typed = typed && TypeOnKeyboard(window, keys.back().c_str());
  for (size_t i = keys.size() - 1; i-- > 0;) typed = TypeOnKeyboard(window, keys[i].c_str(), KeyStroke::kRelease) && typed;
  return typed;
}

// Types the keys, chords too ("+Home" is Home with Shift held, as
// "Shift_L+Home" is), then clicks Done: once the click is taken, so are the
// keys before it. A key the dialog manager takes (Enter) reaches the window
// model through its queue, which hands it to the control that has the
// keyboard when it is read: it is read before the click gives Done the
// keyboard. Fails when the X server makes no input events or the click is
// never taken.
::testing::AssertionResult TypeAndClickDone(GtkWidget* window, HWND dialog, const std::vector<const char*>& keys) {
  for (const char* key : keys) {
    if (!TypeChord(window, key[0] == '+' ? std::string("Shift_L") + key : std::string(key))) {
      return ::testing::AssertionFailure() << "the X server makes no key events";
    }
  }
  XSync(gdk_x11_display_get_xdisplay(gdk_display_get_default()), False);
  ui::GtkBackend::Settle();
  if (!PumpUntil([] { return (GetQueueStatus(QS_KEY) & QS_KEY) == 0; })) {
    return ::testing::AssertionFailure() << "the keys are never read";
  }
  const int clicks = doneClicks;
  if (!ClickOnWidget(ui::GtkBackend::Current()->WidgetOf(GetDlgItem(dialog, kTypingDone)))) {
    return ::testing::AssertionFailure() << "the X server makes no pointer events";
  }
  if (!PumpUntil([&] { return doneClicks > clicks; })) return ::testing::AssertionFailure() << "the click on Done is never taken";
  return ::testing::AssertionSuccess();
}

// An owner of the boxes that only reads what is typed, or one that also
// puts back the number typed as it takes it, at most 50 and without
// leading zeros (an empty box as 0), as an owner that keeps a value within
// its range does; into the combo box's list first, chosen there, as the
// Open dialog takes a folder typed into its history.
// The times a box told the owner that what was typed or pasted passed its
// limit.
bool ownerPutsBack = false;
int pastLimitTold = 0;

INT_PTR KeepWithinRange(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kTypingDone && code == BN_CLICKED) ++doneClicks;
  if (code == EN_MAXTEXT) ++pastLimitTold;
  const bool edited = (id == kEditableCombo && code == CBN_EDITCHANGE) || (id != kEditableCombo && code == EN_CHANGE);
  if (!edited || !ownerPutsBack) return TRUE;
  char text[64] = {};
  GetDlgItemTextA(hwnd, id, text, sizeof text);
  const std::string within = std::to_string(std::min(50, std::atoi(text)));
  if (id == kEditableCombo) {
    SendDlgItemMessageA(hwnd, id, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(within.c_str()));
    SendDlgItemMessageA(hwnd, id, CB_SETCURSEL, 0, 0);
  }
  if (within != text) SetDlgItemTextA(hwnd, id, within.c_str());
  return TRUE;
}

}  // namespace

// In a box of a frame's bar, every key a box takes acts on the box while it
// has the keyboard, typed through the X server's keyboard: Ctrl+A selects
// its text, Ctrl+X, Ctrl+C and Ctrl+V cut, copy and paste it, Delete,
// Backspace, Home and End edit it, and Ctrl+Z and Alt+Backspace undo its
// last change, in an edit box and in an editable combo box alike; none
// reaches the frame's accelerators, which here are the view's commands, as
// Ctrl+X is the designer's cut of the selected part. A key the box does not
// take (F5) still does. Escape leaves the bar: the keyboard goes back to
// the view, and the frame's Escape (the view's command) stays untold.
TEST_F(GtkBackendTest, EveryKeyABoxOfABarTakesActsOnTheBoxNotOnTheView) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  CNoteApp app;
  ASSERT_TRUE(OpenNoteFrame(app));
  RunFor(app, std::chrono::milliseconds(300));
  GtkWidget* window = backend.WidgetOf(app.m_pMainWnd->m_hWnd);
  ASSERT_TRUE(window && gtk_widget_get_mapped(window));
  const auto runUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 250 && !done(); ++i) RunFor(app, std::chrono::milliseconds(20));
    return done();
  };
  struct Step {
    std::vector<std::string> keys;
    const char* then;  // what the box holds afterwards
  };
  const Step editing[] = {
      {{"Control_L+a", "3", "6"}, "36"},
      {{"Control_L+a", "Control_L+x"}, ""},
      {{"Control_L+v", "Control_L+v"}, "3636"},
      {{"Home", "Delete"}, "636"},
      {{"End", "BackSpace"}, "63"},
      {{"Home", "Shift_L+End", "Control_L+c", "End", "Shift_L+Insert"}, "6363"},
  };
  for (const int id : {IDC_BAR_EDIT, IDC_BAR_SIZES}) {
    SCOPED_TRACE(id == IDC_BAR_EDIT ? "the bar's edit box" : "the bar's editable combo box");
    const HWND box = app.Frame()->top.GetDlgItem(id)->m_hWnd;
    SetWindowTextA(box, "24");
    GtkWidget* shown = backend.WidgetOf(box);
    GtkWidget* field = GTK_IS_COMBO_BOX(shown) ? gtk_bin_get_child(GTK_BIN(shown)) : shown;
    // The window has the keyboard, as a window manager gives it the window
    // a person clicks.
    ASSERT_TRUE(TypeOnKeyboard(window, "Shift_L"));
    ASSERT_TRUE(ClickOnWidget(field));
    ASSERT_TRUE(runUntil([&] { return gtk_window_get_focus(GTK_WINDOW(window)) == field; }))
        << "a click into the box does not give it the keyboard";
    handled.clear();
    const auto holds = [&](const std::string& text) {
      return runUntil([&] { return ui::testing::Driver::Text(box) == text; });
    };
    for (const Step& step : editing) {
      SCOPED_TRACE(step.keys.front() + "...");
      for (const std::string& key : step.keys) ASSERT_TRUE(TypeChord(window, key)) << "the X server makes no key events";
      EXPECT_TRUE(holds(step.then)) << "the box holds \"" << ui::testing::Driver::Text(box) << "\"";
      EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(field)), step.then) << "the box shows another text than it holds";
    }
    ASSERT_TRUE(TypeChord(window, "End") && TypeChord(window, "BackSpace"));
    EXPECT_TRUE(holds("636"));
    ASSERT_TRUE(TypeChord(window, "Control_L+z"));
    EXPECT_TRUE(holds("6363")) << "Ctrl+Z";
    ASSERT_TRUE(TypeChord(window, "Alt_L+BackSpace"));
    EXPECT_TRUE(holds("636")) << "Alt+Backspace";
    RunFor(app, std::chrono::milliseconds(100));
    EXPECT_TRUE(handled.empty()) << "a key the box takes reached the frame's accelerators: " << handled.front();
    ASSERT_TRUE(TypeChord(window, "F5"));
    EXPECT_TRUE(runUntil([&] { return handled == std::vector<std::string>{"view"}; }))
        << "a key the box does not take no longer reaches the frame's accelerators";
    handled.clear();
    ASSERT_TRUE(TypeChord(window, "Escape"));
    GtkWidget* view = backend.WidgetOf(app.View()->m_hWnd);
    EXPECT_TRUE(runUntil([&] {
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
      return GetFocus() == app.View()->m_hWnd && focus != nullptr && (focus == view || gtk_widget_is_ancestor(focus, view));
    })) << "Escape left the keyboard in the box";
    RunFor(app, std::chrono::milliseconds(100));
    EXPECT_TRUE(handled.empty()) << "Escape in the box reached the frame's accelerators";
  }
  app.m_pMainWnd->DestroyWindow();
  ui::GtkBackend::Settle();
}

// A key typed over an edit box's selection replaces it in one change, as
// the platform's edit control tells it: the owner that checks each change
// as it is typed (a strength of 0 to 99) hears of "7", not first of an
// empty box. Clicked and typed through the X server's pointer and
// keyboard: a click into the box, End, Shift+Home, 7.
TEST_F(GtkBackendTest, AKeyTypedOverASelectionIsOneChangeToTheTextTyped) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  const HWND dialog = TypingDialog(RecordChanges);
  ASSERT_TRUE(dialog);
  GtkWidget* window = backend.WidgetOf(dialog);
  for (const int id : {kPlainEdit, kNumberEdit, kEditableCombo, kMultilineEdit}) {
    SCOPED_TRACE(id);
    const HWND control = GetDlgItem(dialog, id);
    SetDlgItemTextA(dialog, id, "10");
    ASSERT_TRUE(ClickInto(window, control)) << "a click into the box does not give it the keyboard";
    changes.clear();
    const bool typed = TypeOnKeyboard(window, "End") && TypeOnKeyboard(window, "Shift_L", KeyStroke::kPress) &&
                       TypeOnKeyboard(window, "Home") && TypeOnKeyboard(window, "Shift_L", KeyStroke::kRelease) &&
                       TypeOnKeyboard(window, "7");
    ASSERT_TRUE(typed) << "the X server makes no key events";
    char text[64] = {};
    EXPECT_TRUE(PumpUntil([&] { return GetDlgItemTextA(dialog, id, text, sizeof text) > 0 && std::string(text) == "7"; }))
        << "the box holds \"" << text << "\"";
    PumpFor(std::chrono::milliseconds(100));
    const std::vector<std::pair<int, std::string>> once{{id, "7"}};
    EXPECT_EQ(changes, once) << "told " << changes.size() << " changes, the first to \""
                             << (changes.empty() ? "" : changes.front().second) << "\"";
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// The caret stays where a person's typing leaves it, in every kind of box,
// for an owner that only reads what is typed and for one that puts a value
// back: digits typed over a selection, after Backspaces and in the middle
// come out in the order typed. An editable combo box's list keeps no item
// chosen once its text is typed, as it is no longer the item's.
TEST_F(GtkBackendTest, TheCaretStaysWhereTheTypingLeavesItWhetherTheOwnerReadsOrPutsBackTheValue) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  GtkWidget* window = backend.WidgetOf(dialog);
  struct Typing {
    const char* what;
    const char* start;
    std::vector<const char*> keys;  // "+Home" is Home with Shift held
    const char* read;               // what a reading owner's box holds then
    const char* keptWithinRange;    // and one that puts the value back
  };
  const Typing cases[] = {
      {"36 typed over the whole value", "12", {"End", "+Home", "3", "6"}, "36", "36"},
      {"36 typed after four Backspaces", "12", {"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "3", "6"}, "36", "36"},
      {"54 typed in the middle", "10", {"End", "Left", "5", "4"}, "1540", "50"},
      {"0 typed before 2, which the owner drops, then 1", "2", {"Home", "0", "1"}, "012", "12"},
  };
  for (const bool putsBack : {false, true}) {
    ownerPutsBack = putsBack;
    for (const int id : {kPlainEdit, kNumberEdit, kEditableCombo, kMultilineEdit}) {
      for (const Typing& typing : cases) {
        SCOPED_TRACE(std::string(typing.what) + (putsBack ? ", the value put back" : ", the value read") +
                     " in box " + std::to_string(id));
        const HWND control = GetDlgItem(dialog, id);
        ownerPutsBack = false;
        // The combo box's value is an item of its list, chosen.
        if (id == kEditableCombo) {
          SendMessageW(control, CB_RESETCONTENT, 0, 0);
          for (const char* item : {"2", "10", "12", "36"}) SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
          SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typing.start));
        } else {
          SetDlgItemTextA(dialog, id, typing.start);
        }
        ownerPutsBack = putsBack;
        ASSERT_TRUE(ClickInto(window, control)) << "a click into the box does not give it the keyboard";
        ASSERT_TRUE(TypeAndClickDone(window, dialog, typing.keys));
        const std::string expected = putsBack ? typing.keptWithinRange : typing.read;
        char text[64] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        EXPECT_EQ(text, expected);
        EXPECT_EQ(ShownText(control), expected) << "the box shows another text than it holds";
        if (id == kEditableCombo && !putsBack) {
          EXPECT_EQ(SendMessageW(control, CB_GETCURSEL, 0, 0), CB_ERR) << "the list keeps the item typed over chosen";
        }
      }
    }
  }
  ownerPutsBack = false;
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// Ctrl+Z and Alt+Backspace take back a run of typing whole, typed through
// the X server's keyboard, in every kind of box: 367 typed over 24 goes
// back to 24, where it went back to 36, and undo again types it again; a
// Backspace or a key typed elsewhere ends the run, and is a step of its own,
// as a line break is in a box of several lines. In the rich edit Ctrl+Y
// brings back what an undo took back as well; there Enter went into the
// run, so that undo emptied the box, and neither undo again nor Ctrl+Y
// brought it back.
TEST_F(GtkBackendTest, UndoTakesBackARunOfTypingWhole) {
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  struct Typing {
    const char* what;
    std::vector<const char*> keys;  // typed over 24 selected
    const char* then;
    const char* undone;
    bool lines = false;  // only in a box of several lines
  };
  const Typing cases[] = {
      {"367 typed", {"3", "6", "7"}, "367", "24"},
      {"36 typed, a Backspace, 7", {"3", "6", "BackSpace", "7"}, "37", "3"},
      {"36 typed, then 1 at the start", {"3", "6", "Home", "1"}, "136", "36"},
      {"36 typed, then Enter", {"3", "6", "Return"}, "36\r\n", "36", true},
  };
  struct Undo {
    const char* undo;
    const char* again;
    bool richOnly = false;
  };
  const Undo undos[] = {
      {"Control_L+z", "Control_L+z"}, {"Alt_L+BackSpace", "Alt_L+BackSpace"}, {"Control_L+z", "Control_L+y", true}};
  for (const Undo& u : undos) {
    for (const int id : {kPlainEdit, kNumberEdit, kEditableCombo, kMultilineEdit, kRichEdit}) {
      if (u.richOnly && id != kRichEdit) continue;
      for (const Typing& typing : cases) {
        if (typing.lines && id != kMultilineEdit && id != kRichEdit) continue;
        SCOPED_TRACE(std::string(typing.what) + ", then " + u.undo + " and " + u.again + " in box " + std::to_string(id));
        const HWND control = GetDlgItem(dialog, id);
        SetDlgItemTextA(dialog, id, "24");
        ASSERT_TRUE(ClickInto(window, control)) << "a click into the box does not give it the keyboard";
        std::vector<const char*> keys{"End", "+Home"};
        keys.insert(keys.end(), typing.keys.begin(), typing.keys.end());
        ASSERT_TRUE(TypeAndClickDone(window, dialog, keys));
        EXPECT_EQ(ui::testing::Driver::Text(control), typing.then);
        ASSERT_TRUE(ClickInto(window, control));
        ASSERT_TRUE(TypeAndClickDone(window, dialog, {u.undo}));
        EXPECT_EQ(ui::testing::Driver::Text(control), typing.undone) << "undo";
        EXPECT_EQ(ShownText(control), typing.undone) << "the box shows another text than it holds";
        ASSERT_TRUE(ClickInto(window, control));
        ASSERT_TRUE(TypeAndClickDone(window, dialog, {u.again}));
        EXPECT_EQ(ui::testing::Driver::Text(control), typing.then) << "undo again";
      }
    }
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

namespace {

// The context menus the typing dialog was asked for: the window that asked
// and the point it gave.
struct MenuAsked {
  HWND from;
  POINT at;
};
std::vector<MenuAsked> menusAsked;

INT_PTR RecordMenusAsked(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_CONTEXTMENU) return KeepWithinRange(hwnd, msg, wParam, lParam);
  menusAsked.push_back({reinterpret_cast<HWND>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
  return TRUE;
}

}  // namespace

// The platform's rich edit has no menu of its own: a right click in it, on
// the X server's pointer, asks its dialog for one at the point clicked, in
// the window model's screen coordinates, and the keyboard's menu keys ask
// at no point (-1, -1); the control then holds the selection the box
// shows, which such a menu acts on. GTK's own menu of the text view came
// instead, and the dialog was never asked.
TEST_F(GtkBackendTest, ARightClickOrAMenuKeyInARichEditAsksItsDialogForAMenu) {
  const HWND dialog = TypingDialog(RecordMenusAsked);
  ASSERT_TRUE(dialog);
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  const HWND box = GetDlgItem(dialog, kRichEdit);
  GtkWidget* view = gtk_bin_get_child(GTK_BIN(ui::GtkBackend::Current()->WidgetOf(box)));
  RECT rect{};
  GetWindowRect(box, &rect);
  const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  const struct {
    const char* how;
    std::function<bool()> ask;
    POINT at;
  } asks[] = {
      {"a right click", [&] { return ClickOnWidget(view, 3); }, centre},
      {"Shift+F10", [&] { return TypeChord(window, "Shift_L+F10"); }, POINT{-1, -1}},
      {"the Menu key", [&] { return TypeChord(window, "Menu"); }, POINT{-1, -1}},
  };
  for (const auto& a : asks) {
    SCOPED_TRACE(a.how);
    SetDlgItemTextA(dialog, kRichEdit, "Summer tour");
    ASSERT_TRUE(ClickInto(window, box)) << "a click into the box does not give it the keyboard";
    for (const char* key : {"End", "Shift_L+Left", "Shift_L+Left", "Shift_L+Left", "Shift_L+Left"}) {
      ASSERT_TRUE(TypeChord(window, key)) << "the X server makes no key events";
    }
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    ASSERT_TRUE(PumpUntil([&] {
      GtkTextIter start, end;
      return gtk_text_buffer_get_selection_bounds(buffer, &start, &end) && gtk_text_iter_get_offset(&start) == 7 &&
             gtk_text_iter_get_offset(&end) == 11;
    })) << "the keys select no \"tour\"";
    menusAsked.clear();
    ASSERT_TRUE(a.ask()) << "the X server makes no input events";
    PumpUntil([] { return !menusAsked.empty() || OpenPopupMenu() != nullptr; });
    if (GtkWidget* menu = OpenPopupMenu()) {
      ADD_FAILURE() << "GTK's own menu opened";
      gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
      PumpFor(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(menusAsked.size(), 1u);
    EXPECT_EQ(menusAsked.front().from, box);
    EXPECT_NEAR(menusAsked.front().at.x, a.at.x, 3);
    EXPECT_NEAR(menusAsked.front().at.y, a.at.y, 3);
    CHARRANGE selection{};
    SendMessageW(box, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 7);
    EXPECT_EQ(selection.cpMax, 11);
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// A letter typed into a number box is refused and leaves the box as it
// was, its selection or caret too, as the platform's edit control does: the
// digit typed next replaces the selection, or lands where the letter would
// have.
TEST_F(GtkBackendTest, AKeyANumberBoxRefusesLeavesItsSelectionOrCaretWhereTheyWere) {
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  const HWND box = GetDlgItem(dialog, kNumberEdit);
  struct Typing {
    const char* what;
    const char* start;
    std::vector<const char*> keys;
    const char* then;
  };
  const Typing cases[] = {{"x, then 5, over the whole value", "12", {"End", "+Home", "x", "5"}, "5"},
                          {"x, then 5, in the middle", "10", {"End", "Left", "x", "5"}, "150"},
                          {"x, then 5, at the end", "10", {"End", "x", "5"}, "105"}};
  for (const Typing& typing : cases) {
    SCOPED_TRACE(typing.what);
    SetDlgItemTextA(dialog, kNumberEdit, typing.start);
    ASSERT_TRUE(ClickInto(window, box)) << "a click into the box does not give it the keyboard";
    ASSERT_TRUE(TypeAndClickDone(window, dialog, typing.keys));
    char text[64] = {};
    GetDlgItemTextA(dialog, kNumberEdit, text, sizeof text);
    EXPECT_STREQ(text, typing.then);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(ui::GtkBackend::Current()->WidgetOf(box))), typing.then)
        << "the box shows another text than it holds";
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// A decimal comma or point typed into a number box on the X server's
// keyboard is refused and told at the box: its note, under the box, shows
// "You can only type a number here." on the screen, where the box took
// 34,5 as 345 without a sign; the next digit the box takes lets the note
// go.
TEST_F(GtkBackendTest, ANumberBoxTellsAKeyItRefusesInANoteUnderTheBox) {
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  GtkWidget* window = backend.WidgetOf(dialog);
  const HWND box = GetDlgItem(dialog, kNumberEdit);
  for (const char* separator : {"comma", "period"}) {
    SCOPED_TRACE(separator);
    SetDlgItemTextA(dialog, kNumberEdit, "");
    ASSERT_TRUE(ClickInto(window, box)) << "a click into the box does not give it the keyboard";
    ASSERT_TRUE(TypeOnKeyboard(window, "3") && TypeOnKeyboard(window, "4") && TypeOnKeyboard(window, separator));
    // The note's window, by the box where it covers no other control.
    HWND note = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
      note = ui::testing::Driver::NoteUnder(box);
      return ui::testing::Driver::Text(box) == "34" && note != nullptr;
    })) << "the box holds " << ui::testing::Driver::Text(box);
    ASSERT_NE(note, nullptr) << "the refused key is told nowhere";
    EXPECT_EQ(ui::testing::Driver::Text(note), "You can only type a number here.");
    GtkWidget* shown = backend.WidgetOf(note);
    EXPECT_TRUE(PumpUntil([&] { return shown != nullptr && gtk_widget_get_mapped(shown); })) << "the note is not on the screen";
    // On the screen where the window model put it.
    RECT placed{};
    GetWindowRect(note, &placed);
    int noteX = 0, noteY = 0;
    gdk_window_get_origin(gtk_widget_get_window(shown), &noteX, &noteY);
    EXPECT_EQ(noteX, placed.left);
    EXPECT_EQ(noteY, placed.top);
    EXPECT_GT(Screenshot(shown, OutputFolder() + "/gtk-number-box-note-" + separator + ".png"), 1u) << "the note shows nothing";
    ASSERT_TRUE(TypeOnKeyboard(window, "5"));
    EXPECT_TRUE(PumpUntil([&] { return ui::testing::Driver::Text(box) == "345"; }));
    EXPECT_EQ(ui::testing::Driver::NoteUnder(box), nullptr) << "the note stays after a digit the box took";
    EXPECT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(shown); })) << "the note stays on the screen";
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// A note with nowhere to go but over the control below its box (the
// box's window fills the screen, and controls lie round the box on every
// side) takes no click: a click on the X server on that control gives it
// the keyboard at once, and the box's note goes as the box loses it, where
// the note took the click and the keyboard stayed in the box.
TEST_F(GtkBackendTest, ANoteOverAControlLetsAClickThroughToIt) {
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  MoveWindow(dialog, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  const HWND box = GetDlgItem(dialog, kNumberEdit);
  SetDlgItemTextA(dialog, kNumberEdit, "");
  ASSERT_TRUE(ClickInto(window, box)) << "a click into the box does not give it the keyboard";
  ASSERT_TRUE(TypeOnKeyboard(window, "comma"));
  HWND note = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (note = ui::testing::Driver::NoteUnder(box)) != nullptr; })) << "no note";
  const std::vector<int> under = ui::testing::Driver::ControlsUnderNote(box);
  ASSERT_NE(std::find(under.begin(), under.end(), kEditableCombo), under.end()) << "the note lies elsewhere";
  GtkWidget* shown = ui::GtkBackend::Current()->WidgetOf(note);
  ASSERT_TRUE(PumpUntil([&] { return shown != nullptr && gtk_widget_get_mapped(shown); })) << "the note is not on the screen";
  // A click where the note lies over the combo box's field.
  GtkWidget* combo = ui::GtkBackend::Current()->WidgetOf(GetDlgItem(dialog, kEditableCombo));
  GtkWidget* field = gtk_bin_get_child(GTK_BIN(combo));
  RECT noteAt{};
  GetWindowRect(note, &noteAt);
  int fieldX = 0, fieldY = 0;
  gdk_window_get_origin(gtk_widget_get_window(field), &fieldX, &fieldY);
  GtkAllocation fieldSize{};
  gtk_widget_get_allocation(field, &fieldSize);
  fieldX += gtk_widget_get_has_window(field) ? 0 : fieldSize.x;
  fieldY += gtk_widget_get_has_window(field) ? 0 : fieldSize.y;
  const int top = std::max<int>(fieldY, noteAt.top), bottom = std::min<int>(fieldY + fieldSize.height, noteAt.bottom);
  const int left = std::max<int>(fieldX, noteAt.left), right = std::min<int>(fieldX + fieldSize.width, noteAt.right);
  ASSERT_TRUE(top < bottom && left < right) << "the note does not lie over the combo box's field";
  ASSERT_TRUE(ClickOnScreen((left + right) / 2, (top + bottom) / 2));
  EXPECT_TRUE(PumpUntil([&] {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    return focus != nullptr && (focus == combo || gtk_widget_is_ancestor(focus, combo));
  })) << "the click on the combo box went to the note";
  EXPECT_TRUE(PumpUntil([&] { return ui::testing::Driver::NoteUnder(box) == nullptr && !gtk_widget_get_mapped(shown); }))
      << "the note stays";
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

namespace {

// Where a character of a shown box lies on the screen: the middle of the
// character at `offset` of an entry's or a text view's text.
POINT ScreenPointOfCharacter(GtkWidget* field, int offset) {
  int x = 0, y = 0;
  if (GTK_IS_ENTRY(field)) {
    GtkEntry* entry = GTK_ENTRY(field);
    const char* text = gtk_entry_get_text(entry);
    const int byte = static_cast<int>(g_utf8_offset_to_pointer(text, offset) - text);
    PangoRectangle at{};
    pango_layout_index_to_pos(gtk_entry_get_layout(entry), gtk_entry_text_index_to_layout_index(entry, byte), &at);
    int layoutX = 0, layoutY = 0;
    gtk_entry_get_layout_offsets(entry, &layoutX, &layoutY);
    x = layoutX + PANGO_PIXELS(at.x + at.width / 2);
    y = layoutY + PANGO_PIXELS(at.y + at.height / 2);
  } else {
    GtkTextView* view = GTK_TEXT_VIEW(field);
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(view), &iter, offset);
    GdkRectangle at{};
    gtk_text_view_get_iter_location(view, &iter, &at);
    gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_WIDGET, at.x + at.width / 2, at.y + at.height / 2, &x, &y);
  }
  GtkWidget* top = gtk_widget_get_toplevel(field);
  int topX = 0, topY = 0, originX = 0, originY = 0;
  gtk_widget_translate_coordinates(field, top, x, y, &topX, &topY);
  gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
  return POINT{originX + topX, originY + topY};
}

// The field of a box as GTK shows it: an entry, a combo box's entry, or a
// multi-line edit's text view.
GtkWidget* FieldOf(HWND control) {
  GtkWidget* shown = ui::GtkBackend::Current()->WidgetOf(control);
  return GTK_IS_COMBO_BOX(shown) || GTK_IS_SCROLLED_WINDOW(shown) ? gtk_bin_get_child(GTK_BIN(shown)) : shown;
}

// The characters of the field's text that are selected, from and to.
std::pair<int, int> SelectedCharacters(GtkWidget* field) {
  if (GTK_IS_ENTRY(field)) {
    int start = 0, end = 0;
    gtk_editable_get_selection_bounds(GTK_EDITABLE(field), &start, &end);
    return {start, end};
  }
  GtkTextIter start, end;
  gtk_text_buffer_get_selection_bounds(gtk_text_view_get_buffer(GTK_TEXT_VIEW(field)), &start, &end);
  return {gtk_text_iter_get_offset(&start), gtk_text_iter_get_offset(&end)};
}

}  // namespace

// A double click selects a box's whole value as the platform's edit control
// does, a word there ending only at white space: a decimal double-clicked
// on either side of its point is replaced whole by what is typed next,
// where GTK selected only the digits on one side (34.9 with 40.5 typed over
// it became 34.40.5).
TEST_F(GtkBackendTest, ADoubleClickSelectsAWholeDecimalValue) {
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  for (const int id : {kPlainEdit, kEditableCombo, kMultilineEdit}) {
    for (const int clicked : {1, 3}) {
      SCOPED_TRACE("box " + std::to_string(id) + ", the character " + std::to_string(clicked) + " double-clicked");
      SetDlgItemTextA(dialog, id, "34.9");
      GtkWidget* field = FieldOf(GetDlgItem(dialog, id));
      ASSERT_TRUE(ClickInto(window, GetDlgItem(dialog, id)));
      // A click and a double click a moment later would be taken for
      // three clicks.
      PumpFor(std::chrono::milliseconds(500));
      const POINT at = ScreenPointOfCharacter(field, clicked);
      ASSERT_TRUE(DoubleClickOnScreen(at.x, at.y)) << "the X server makes no pointer events";
      // What a person sees selected before typing over it.
      EXPECT_TRUE(PumpUntil([&] { return SelectedCharacters(field) == std::make_pair(0, 4); }))
          << "selected " << SelectedCharacters(field).first << " to " << SelectedCharacters(field).second;
      ASSERT_TRUE(TypeAndClickDone(window, dialog, {"4", "0", "period", "5"}));
      char text[64] = {};
      GetDlgItemTextA(dialog, id, text, sizeof text);
      EXPECT_STREQ(text, "40.5");
    }
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// An editable combo box its program gives the keyboard (a dialog refusing
// the value typed there, as Text Settings refuses a size at OK) has it on
// the screen too, its text selected, so that what is typed next replaces
// the value, where GTK's keyboard stayed on the control that had it (the
// OK button), which took the keys.
TEST_F(GtkBackendTest, AComboBoxItsProgramGivesTheKeyboardTakesTheKeysTypedNext) {
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  const HWND combo = GetDlgItem(dialog, kEditableCombo);
  SetDlgItemTextA(dialog, kEditableCombo, "45a0");
  // The keyboard is first in another box, as it is on OK.
  const HWND plain = GetDlgItem(dialog, kPlainEdit);
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(plain), TRUE);
  ASSERT_TRUE(PumpUntil([&] { return gtk_window_get_focus(GTK_WINDOW(window)) == FieldOf(plain); }));
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(combo), TRUE);
  GtkWidget* field = FieldOf(combo);
  EXPECT_TRUE(PumpUntil([&] { return gtk_window_get_focus(GTK_WINDOW(window)) == field; }))
      << "the combo box has the keyboard only in the window model";
  ASSERT_TRUE(TypeAndClickDone(window, dialog, {"7"}));
  char text[64] = {};
  GetDlgItemTextA(dialog, kEditableCombo, text, sizeof text);
  EXPECT_STREQ(text, "7");
  GetDlgItemTextA(dialog, kPlainEdit, text, sizeof text);
  EXPECT_STREQ(text, "") << "the key went into the box that had the keyboard before";
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// A key that would pass a box's limit is refused and leaves the box as it
// was, its caret too, as the platform's edit control does, where the end of
// the text was cut off (150 with 7 typed after 15 became 157).
TEST_F(GtkBackendTest, AKeyPastABoxsLimitIsRefused) {
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  struct Typing {
    const char* what;
    std::vector<const char*> keys;
    const char* then;
  };
  const Typing cases[] = {{"7 after 15, then Backspace", {"End", "Left", "7", "BackSpace"}, "10"},
                          {"7 at the start, then Delete", {"Home", "7", "Delete"}, "50"},
                          {"7 over the whole value", {"End", "+Home", "7"}, "7"}};
  for (const int id : {kPlainEdit, kMultilineEdit}) {
    const HWND box = GetDlgItem(dialog, id);
    SendMessageW(box, EM_LIMITTEXT, 3, 0);
    for (const Typing& typing : cases) {
      SCOPED_TRACE(std::string(typing.what) + " in box " + std::to_string(id));
      SetDlgItemTextA(dialog, id, "150");
      ASSERT_TRUE(ClickInto(window, box)) << "a click into the box does not give it the keyboard";
      ASSERT_TRUE(TypeAndClickDone(window, dialog, typing.keys));
      char text[64] = {};
      GetDlgItemTextA(dialog, id, text, sizeof text);
      EXPECT_STREQ(text, typing.then);
    }
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// A paste past a box's limit, from the display's clipboard with Ctrl+V on
// the X server's keyboard, puts in what fits and nothing more, keeping what
// the box held after the caret, and the box tells its owner (EN_MAXTEXT),
// as the platform's edit control does, so that the owner can say so; the
// box and its control hold the same text. What fits is never half a
// character of two UTF-16 units.
TEST_F(GtkBackendTest, APastePastABoxsLimitPutsInWhatFitsAndTheBoxTellsItsOwner) {
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  struct Paste {
    const char* caret;  // where the caret is in "12", in a box of five characters
    const char* clipboard;
    const char* then;
    bool cut;
  };
  const Paste pastes[] = {{"End", "3456789", "12345", true},
                          {"Home", "3456789", "34512", true},
                          {"End", "34\U0001F600", "1234", true},
                          {"End", "345", "12345", false}};
  for (const int id : {kPlainEdit, kMultilineEdit}) {
    const HWND box = GetDlgItem(dialog, id);
    SendMessageW(box, EM_LIMITTEXT, 5, 0);
    for (const Paste& paste : pastes) {
      SCOPED_TRACE(std::string(paste.clipboard) + " pasted at the " + paste.caret + " of box " + std::to_string(id));
      SetDlgItemTextA(dialog, id, "12");
      ui::detail::SetClipboardText(Utf8ToUtf16(paste.clipboard));
      ASSERT_TRUE(ClickInto(window, box)) << "a click into the box does not give it the keyboard";
      pastLimitTold = 0;
      ASSERT_TRUE(TypeChord(window, paste.caret) && TypeChord(window, "Control_L+v")) << "the X server makes no key events";
      EXPECT_TRUE(PumpUntil([&] { return ui::testing::Driver::Text(box) == paste.then && (!paste.cut || pastLimitTold > 0); }))
          << "the box holds \"" << ui::testing::Driver::Text(box) << "\", told " << pastLimitTold << " times";
      EXPECT_EQ(ShownText(box), paste.then) << "the box shows another text than it holds";
      if (!paste.cut) EXPECT_EQ(pastLimitTold, 0) << "a paste that fits told of the limit";
    }
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

// A click anywhere on a box's drawn field, its frame and padding too, gives
// the box the keyboard with the caret at the nearest character: GTK gives an
// entry only the clicks on its text, and a click 2 pixels inside its edge
// went to the dialog under it, which took the keyboard, and what was typed
// next was lost. So it is for a box beside an up-down control, whose arrows
// begin where the box ends.
TEST_F(GtkBackendTest, AClickOnABoxsFrameGivesTheBoxTheKeyboard) {
  const HWND dialog = TypingDialog(KeepWithinRange);
  ASSERT_TRUE(dialog);
  GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog);
  struct Click {
    const char* where;
    int fromLeft;  // pixels in from the field's left edge, or, negative, from its right edge
    const char* then;
  };
  const Click clicks[] = {{"2 pixels inside the right edge", -3, "105"}, {"2 pixels inside the left edge", 2, "510"}};
  for (const int id : {kSpinEdit, kPlainEdit}) {
    for (const Click& click : clicks) {
      SCOPED_TRACE(std::string(click.where) + " of box " + std::to_string(id));
      SetDlgItemTextA(dialog, id, "10");
      ASSERT_TRUE(ClickInto(window, GetDlgItem(dialog, kNumberEdit)));
      GtkWidget* field = FieldOf(GetDlgItem(dialog, id));
      int x = 0, y = 0, originX = 0, originY = 0;
      const int width = gtk_widget_get_allocated_width(field);
      gtk_widget_translate_coordinates(field, window, click.fromLeft < 0 ? width + click.fromLeft : click.fromLeft,
                                       gtk_widget_get_allocated_height(field) / 2, &x, &y);
      gdk_window_get_origin(gtk_widget_get_window(window), &originX, &originY);
      ASSERT_TRUE(ClickOnScreen(originX + x, originY + y)) << "the X server makes no pointer events";
      EXPECT_TRUE(PumpUntil([&] { return gtk_window_get_focus(GTK_WINDOW(window)) == field; }))
          << "the click does not give the box the keyboard";
      ASSERT_TRUE(TypeAndClickDone(window, dialog, {"5"}));
      char text[64] = {};
      GetDlgItemTextA(dialog, id, text, sizeof text);
      EXPECT_STREQ(text, click.then);
    }
  }
  DestroyWindow(dialog);
  ui::GtkBackend::Settle();
}

namespace {

// A top-level window with an edit box, whose window procedure counts the
// times the box takes the focus.
int ownerBoxFocused = 0;

LRESULT WatchBoxFocus(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS) ++ownerBoxFocused;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND WindowWithBox(const char16_t* title, int x, int y, HWND* box) {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{sizeof(WNDCLASSEXW), 0, WatchBoxFocus, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"BoxFocus", nullptr};
    return RegisterClassExW(&wc);
  }();
  (void)atom;
  const HWND window = CreateWindowExW(0, u"BoxFocus", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
  *box = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 120, 24, window,
                         reinterpret_cast<HMENU>(1), nullptr, nullptr);
  return window;
}

bool ShownOnScreen(GtkWidget* window) {
  return PumpUntil([&] {
    return window != nullptr && gtk_widget_get_window(window) != nullptr && gdk_window_is_viewable(gtk_widget_get_window(window));
  });
}

}  // namespace

// The keyboard stays with a modal dialog when the window manager hands the
// window it holds the keyboard (as openbox did the main window's while the
// Print dialog hid itself to open Test Print): a box of that window, which
// the modal loop disabled, takes no focus, so that the keys typed next are
// the dialog's.
TEST_F(GtkBackendTest, ABoxOfAWindowAModalLoopDisabledTakesNoFocusWhenTheWindowGetsTheKeyboard) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  HWND box = nullptr;
  const HWND owner = WindowWithBox(u"owner", 40, 40, &box);
  ASSERT_TRUE(owner && box);
  GtkWidget* ownerWindow = backend.WidgetOf(owner);
  ASSERT_TRUE(ShownOnScreen(ownerWindow));
  SetFocus(box);
  PumpFor(std::chrono::milliseconds(100));
  const std::vector<BYTE> bytes = KeyboardDialog();
  ui::testing::Driver driver;
  driver.OnModal([&](HWND dialog) {
    ASSERT_TRUE(ShownOnScreen(backend.WidgetOf(dialog)));
    PumpFor(std::chrono::milliseconds(100));
    ownerBoxFocused = 0;
    // The window manager hands the owner the keyboard.
    EXPECT_TRUE(TypeOnKeyboard(ownerWindow, "Shift_L")) << "the X server makes no key events";
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(ownerBoxFocused, 0) << "the disabled window's box took the focus";
    EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), dialog) << "the focus left the modal dialog";
    EndDialog(dialog, IDOK);
  });
  DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), owner, KeyboardDialogProc, 0);
  DestroyWindow(owner);
  ui::GtkBackend::Settle();
}

// A dialog's own keys (Escape here) reach its dialog manager when the
// window model's focus is in another window: Escape typed into the dialog
// answers it as Cancel does, where it went to the other window's box.
TEST_F(GtkBackendTest, ADialogsOwnKeysReachItsDialogManagerWhereverTheFocusIs) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  HWND box = nullptr;
  const HWND other = WindowWithBox(u"other", 380, 40, &box);
  ASSERT_TRUE(other && box);
  ASSERT_TRUE(ShownOnScreen(backend.WidgetOf(other)));
  const std::vector<BYTE> bytes = KeyboardDialog();
  ui::testing::Driver driver;
  driver.OnModal([&](HWND dialog) {
    GtkWidget* window = backend.WidgetOf(dialog);
    ASSERT_TRUE(ShownOnScreen(window));
    // The dialog has the X server's keyboard, the window model's focus is
    // in the other window's box.
    EXPECT_TRUE(TypeOnKeyboard(window, "Shift_L"));
    PumpFor(std::chrono::milliseconds(200));
    SetFocus(box);
    PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(GetFocus(), box);
    EXPECT_TRUE(TypeOnKeyboard(window, "Escape")) << "the X server makes no key events";
    // A dialog the key did not answer fails the test rather than waiting.
    if (!PumpUntil([&] { return !IsWindowVisible(dialog); })) EndDialog(dialog, IDABORT);
  });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), nullptr, KeyboardDialogProc, 0),
            IDCANCEL);
  DestroyWindow(other);
  ui::GtkBackend::Settle();
}

namespace {

constexpr int kFirstBox = 401, kSecondBox = 402;

std::vector<BYTE> TwoBoxes(DWORD style, const char16_t* title) {
  using B = ui::DialogTemplateBuilder;
  B b(style, 20, 20, 160, 60, title);
  b.Item(B::kEdit, u"", kFirstBox, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 60, 12)
      .Item(B::kEdit, u"", kSecondBox, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 30, 60, 12);
  return b.Build();
}

// A dialog's procedure that leaves the keyboard to the dialog manager, and
// one that gives it to the second box itself and says so by answering
// FALSE.
INT_PTR FirstTabStopsKeyboard(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

INT_PTR SecondBoxsKeyboard(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  SetFocus(GetDlgItem(hwnd, kSecondBox));
  return FALSE;
}

}  // namespace

// A text typed on the X server's keyboard the moment a dialog is on the
// screen lands in the box the dialog opens with the keyboard in: the first
// tab stop of the page a property sheet shows, also of the page the program
// turns it to as it opens, where it was the sheet's tabs and the text went
// nowhere; the box a dialog's procedure gave the keyboard itself; else the
// dialog's first tab stop.
TEST_F(GtkBackendTest, ATextTypedAsADialogComesUpLandsInTheBoxItOpensWithTheKeyboardIn) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  const std::vector<BYTE> page = TwoBoxes(WS_CHILD | DS_CONTROL, u"Page");
  const std::vector<BYTE> dialog = TwoBoxes(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, u"Two boxes");
  const struct {
    const char* what;
    bool sheet;
    int turnTo;  // the sheet's page the program shows as it opens, or -1
    DLGPROC procedure;
    int box;
  } cases[] = {{"a property sheet's page", true, -1, PlainPage, kFirstBox},
               {"a property sheet's page the program turns to", true, 1, PlainPage, kFirstBox},
               {"a dialog whose procedure chose the second box", false, -1, SecondBoxsKeyboard, kSecondBox},
               {"a dialog that leaves it to the dialog manager", false, -1, FirstTabStopsKeyboard, kFirstBox}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string typed, other;
    ui::testing::Driver driver;
    driver.OnModal([&](HWND shown) {
      if (c.turnTo >= 0) SendMessageW(shown, PSM_SETCURSEL, static_cast<WPARAM>(c.turnTo), 0);
      GtkWidget* window = backend.WidgetOf(shown);
      ASSERT_TRUE(ShownOnScreen(window));
      const HWND boxes = c.sheet ? reinterpret_cast<HWND>(SendMessageW(shown, PSM_GETCURRENTPAGEHWND, 0, 0)) : shown;
      for (const char* key : {"a", "b", "c"}) {
        EXPECT_TRUE(TypeOnKeyboard(window, key)) << "the X server makes no key events";
      }
      const auto text = [&](int id) {
        char buffer[64] = {};
        GetDlgItemTextA(boxes, id, buffer, sizeof buffer);
        return std::string(buffer);
      };
      PumpUntil([&] { return text(c.box) == "abc"; });
      PumpFor(std::chrono::milliseconds(100));
      typed = text(c.box);
      other = text(c.box == kFirstBox ? kSecondBox : kFirstBox);
      EndDialog(shown, IDCANCEL);
    });
    if (c.sheet) {
      PROPSHEETPAGEW sheetPages[2]{};
      for (PROPSHEETPAGEW& sheetPage : sheetPages) {
        sheetPage.dwSize = sizeof sheetPage;
        sheetPage.dwFlags = PSP_DLGINDIRECT;
        sheetPage.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(page.data());
        sheetPage.pfnDlgProc = c.procedure;
      }
      PROPSHEETHEADERW header{};
      header.dwSize = sizeof header;
      header.dwFlags = PSH_PROPSHEETPAGE;
      header.pszCaption = u"Sheet";
      header.nPages = 2;
      header.ppsp = sheetPages;
      PropertySheetW(&header);
    } else {
      DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(dialog), nullptr, c.procedure, 0);
    }
    EXPECT_EQ(typed, "abc") << "the box that should have the keyboard";
    EXPECT_EQ(other, "") << "the other box";
  }
  ui::GtkBackend::Settle();
}

namespace {

constexpr int kChoices = 411, kBefore = 412, kAfter = 413;

// A dialog whose frame of choices lies between two buttons in the tab
// order; the frame hands the keys it takes to `choiceKeys`.
CChoiceFrame choiceFrame;
std::vector<UINT> choiceKeys;

std::vector<BYTE> ChoicesDialog() {
  using B = ui::DialogTemplateBuilder;
  B b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 20, 20, 200, 110, u"Choices");
  b.Item(B::kButton, u"Before", kBefore, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 50, 14)
      .Item(B::kStatic, u"", kChoices, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 10, 30, 120, 50)
      .Item(B::kButton, u"After", kAfter, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 88, 50, 14);
  return b.Build();
}

INT_PTR ChoicesDialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  choiceFrame.Take(CWnd::FromHandle(hwnd), kChoices, [](UINT key) { choiceKeys.push_back(key); });
  return TRUE;
}

}  // namespace

// A frame inside which a dialog draws choices (CChoiceFrame) is a tab stop
// that takes the keyboard from the GTK controls: none of them shows the
// focus or takes the keys while it has it, and the keys that move among
// choices, typed on the X server's keyboard, reach its dialog; Tab goes on
// from it. GTK kept the keyboard on the button before, where the arrows
// and Space went.
TEST_F(GtkBackendTest, AFrameOfChoicesReachedByTabTakesTheKeysThatMoveAmongChoices) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  const std::vector<BYTE> bytes = ChoicesDialog();
  choiceKeys.clear();
  ui::testing::Driver driver;
  driver.OnModal([&](HWND dialog) {
    GtkWidget* window = backend.WidgetOf(dialog);
    ASSERT_TRUE(ShownOnScreen(window));
    const auto has = [&](int id) { return PumpUntil([&] { return GetFocus() == GetDlgItem(dialog, id); }); };
    ASSERT_TRUE(has(kBefore)) << "the first tab stop";
    ASSERT_TRUE(TypeOnKeyboard(window, "Tab")) << "the X server makes no key events";
    EXPECT_TRUE(has(kChoices)) << "Tab does not reach the frame";
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    EXPECT_TRUE(focus != nullptr && GTK_IS_DRAWING_AREA(focus))
        << "GTK's keyboard is on " << (focus ? G_OBJECT_TYPE_NAME(focus) : "nothing")
        << ", not on the dialog's drawing";
    for (const char* key : {"Right", "Down", "End", "Home", "Left", "Up", "Next", "Prior", "space"}) {
      EXPECT_TRUE(TypeOnKeyboard(window, key));
    }
    PumpUntil([&] { return choiceKeys.size() >= 9; });
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kChoices)) << "a key took the keyboard from the frame";
    ASSERT_TRUE(TypeOnKeyboard(window, "Tab"));
    EXPECT_TRUE(has(kAfter)) << "Tab does not go on from the frame";
    EndDialog(dialog, IDCANCEL);
  });
  DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), nullptr, ChoicesDialogProc, 0);
  const std::vector<UINT> moves{VK_RIGHT, VK_DOWN, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_NEXT, VK_PRIOR, VK_SPACE};
  EXPECT_EQ(choiceKeys, moves);
  ui::GtkBackend::Settle();
}
