// The browser in the running program on a private X server, through the
// real GTK widgets: a photograph chosen from a folder and placed on the
// label, a subfolder reached through Select Folder with a picture that
// cannot be read, a collage of six pictures as the label's background, and
// File > Template. Screenshots are left in the test output.

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/browser/tests/BrowserTestSupport.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/res/resource.h"
#include "app/tests/GtkScript.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/commondialogs/ShlObj.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/GtkTreeTesting.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "testing/ShortFolder.h"

using namespace uitest;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

namespace {

class BrowserGtkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The instance socket's folder, short wherever the checkout lies.
    runtime = new testing_support::ShortFolder("kavelo-runtime");
    setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
    server = new XvfbServer;
    if (!server->Start(&why)) return;
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
    if (!ui::GtkBackend::Start()) why = "GTK cannot open the display";
  }
  static void TearDownTestSuite() {
    ui::SetBackend(nullptr);
    delete server;
    server = nullptr;
    delete runtime;
    runtime = nullptr;
  }
  void SetUp() override {
    if (!ui::GtkBackend::Current()) GTEST_SKIP() << "no X server: " << why;
  }
  static XvfbServer* server;
  static testing_support::ShortFolder* runtime;
  static std::string why;
};

XvfbServer* BrowserGtkTest::server = nullptr;
testing_support::ShortFolder* BrowserGtkTest::runtime = nullptr;
std::string BrowserGtkTest::why;

// The program as `kavelo -nologo` starts it, its program folder moved to
// the test output so that the caches it writes stay there.
class RunningApp {
 public:
  explicit RunningApp(const fs::path& program) {
    const char* arguments[] = {"kavelo", "-nologo"};
    app.SetCommandLine(2, arguments);
    started = app.InitInstance();
    app.m_strProgramFolder = program.c_str();
  }
  ~RunningApp() {
    // What the test made is not to be saved.
    if (CLbxDoc* doc = app.ActiveDocument()) doc->SetModifiedFlag(FALSE);
    if (CWnd* main = app.m_pMainWnd; main != nullptr && ::IsWindow(main->m_hWnd)) {
      main->SendMessage(WM_CLOSE);
      RunFor(app, milliseconds(50));
    }
    app.ExitInstance();
  }
  GtkWidget* Window() const { return ui::GtkBackend::Current()->WidgetOf(app.m_pMainWnd->m_hWnd); }
  CLbxWinApp app;
  BOOL started = FALSE;
};

GtkWidget* WidgetOf(HWND hwnd) { return ui::GtkBackend::Current()->WidgetOf(hwnd); }

// A click with the real pointer at a point of a window's client area, in
// three ticks: the pointer moves there, the button goes down, then up.
class PointClick {
 public:
  bool At(HWND hwnd, POINT client) {
    POINT screen = client;
    ::ClientToScreen(hwnd, &screen);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    switch (m_phase++) {
      case 0:
        gdk_device_warp(pointer, gdk_screen_get_default(), screen.x, screen.y);
        return false;
      case 1:
      case 2: {
        int x = 0;
        int y = 0;
        GdkWindow* under = gdk_device_get_window_at_position(pointer, &x, &y);
        if (under == nullptr) {
          m_phase = 0;
          return false;
        }
        gdk_test_simulate_button(under, x, y, 1, static_cast<GdkModifierType>(0),
                                 m_phase == 2 ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE);
        if (m_phase == 3) m_phase = 0;
        return m_phase == 0;
      }
      default:
        m_phase = 0;
        return false;
    }
  }

 private:
  int m_phase = 0;
};

// The middle of a thumbnail of the page, in the page's client pixels.
POINT EntryPoint(const CViewerPropertyPage& page, int index) {
  RECT area{};
  page.GetGridRect(&area, FALSE);
  InflateRect(&area, -CThumbnailGrid::kGridInset, -CThumbnailGrid::kGridInset);
  const CThumbnailGrid& grid = page.Grid();
  const RECT cell = grid.CellRect(area, index % grid.Columns(), index / grid.Columns());
  return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

std::string RunScript(CLbxWinApp& app, GtkScript& script, milliseconds limit) {
  script.Start();
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!script.Done() && std::chrono::steady_clock::now() < until) RunFor(app, milliseconds(50));
  return script.Waiting();
}

fs::path Photographs(const std::string& name, int count) {
  const fs::path folder = fs::path(OutputFolder()) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::uint32_t colours[] = {0xC83C3C, 0x3CA03C, 0x3C5AC8, 0xC8B43C, 0x3CB4B4, 0xB43CB4, 0x8C643C, 0x506478};
  for (int i = 0; i < count; ++i) {
    browsertest::WritePhoto(folder / ("IMG_00" + std::to_string(10 + i) + ".png"), i % 3 == 1 ? 900 : 1200,
                            i % 3 == 1 ? 1200 : 900, colours[i % 8]);
  }
  return folder;
}

fs::path ProgramFolder() {
  const fs::path program = fs::path(OutputFolder()) / "browser-program";
  fs::remove_all(program);
  fs::create_directories(program);
  const char* build = std::getenv("KAVELO_BINARY_DIR");
  const fs::path bin = fs::path(build ? build : ".") / "bin";
  fs::copy(bin / "Template", program / "Template", fs::copy_options::recursive);
  fs::copy(bin / "Bg", program / "Bg", fs::copy_options::recursive);
  return program;
}

TEST_F(BrowserGtkTest, APhotographChosenFromAFolderIsPlacedOnTheLabel) {
  const fs::path photos = Photographs("browser-photos", 8);
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame && frame->m_pView);
  app.WriteProfileString("Viewer", "RecentFolder01", photos.c_str());
  app.WriteProfileInt("Viewer", "Illust", 1);

  CViewerSheet sheet(IDS_SELECT_PICTURE, frame);
  GtkScript script;
  PointClick point;
  PointerClick click;
  HWND shown = nullptr;
  script.Add("the browser shows the folder", [&] {
    shown = FindShownWindow("Select Picture");
    return shown != nullptr && sheet.m_pageFolder.Entries().GetCount() == 8;
  });
  script.Add("a look at the grid", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-picture-grid.png") > 8;
  });
  script.Add("a thumbnail clicked", [&] { return point.At(sheet.m_pageFolder.m_hWnd, EntryPoint(sheet.m_pageFolder, 2)); });
  script.Add("chosen", [&] { return sheet.m_pageFolder.GetCurrentIndex() == 2; });
  script.Add("a look at the choice", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-picture-chosen.png") > 8;
  });
  script.Add("Preview", [&] { return click.At(ControlWidget(shown, IDC_VIEWER_PREVIEW)); });
  script.Add("the picture enlarged", [&] {
    return sheet.m_pageFolder.IsPreviewMode() &&
           ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-picture-preview.png") > 8;
  });
  script.Add("OK", [&] { return click.At(ControlWidget(shown, IDOK)); });
  script.Start();
  ASSERT_EQ(sheet.DoModal(), IDOK) << "waiting for: " << script.Waiting();
  ASSERT_EQ(sheet.m_nResult, CViewerSheet::kAccepted);
  EXPECT_EQ(std::string(sheet.m_strPath), (photos / "IMG_0012.png").string());

  // The importer places the file as a picture part.
  auto* part = new CVwImageParts;
  ASSERT_TRUE(part->LoadFile(sheet.m_strPath, nullptr, nullptr));
  const DRECT place{-320, -240, 320, 240};
  part->SetFrameDRect(&place);
  frame->m_pView->GetCurrentContainer()->AddPart(part);
  frame->m_pView->InvalidateView();
  RunFor(app, milliseconds(600));
  EXPECT_GT(ScreenCapture(running.Window(), OutputFolder() + "/browser-picture-placed.png"), 8u);
}

// Pictures > 2024 > Summer holds two photographs and one cut short; the
// other folders hold nothing the page shows.
fs::path OwnPictures() {
  const fs::path pictures = fs::path(OutputFolder()) / "browser-own" / "Pictures";
  fs::remove_all(pictures.parent_path());
  for (const char* year : {"2022", "2023", "2024"}) fs::create_directories(pictures / year);
  const fs::path summer = pictures / "2024" / "Summer";
  fs::create_directories(summer);
  browsertest::WritePhoto(summer / "IMG_0010.png", 1200, 900, 0xC83C3C);
  browsertest::WritePhoto(summer / "IMG_0011.png", 900, 1200, 0x3C5AC8);
  const char* source = std::getenv("KAVELO_SOURCE_DIR");
  fs::copy_file(fs::path(source ? source : ".") / "app/browser/tests/data/holiday-cut.jpg", summer / "holiday.jpg");
  return pictures;
}

TEST_F(BrowserGtkTest, TheFilePageGoesIntoASubfolderAndShowsAPictureItCannotRead) {
  const fs::path pictures = OwnPictures();
  const fs::path summer = pictures / "2024" / "Summer";
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame && frame->m_pView);
  app.WriteProfileString("Viewer", "RecentFolder01", pictures.c_str());
  app.WriteProfileInt("Viewer", "Illust", 1);

  CViewerSheet sheet(IDS_SELECT_PICTURE, frame);
  CViewerFolderPage& page = sheet.m_pageFolder;
  GtkScript script;
  PointClick point;
  PointerClick click;
  HWND shown = nullptr;
  HWND picker = nullptr;
  GtkTreeView* tree = nullptr;
  GtkTreeIter row;
  script.Add("the browser shows the folder of folders", [&] {
    shown = FindShownWindow("Select Picture");
    return shown != nullptr && page.m_hWnd && std::string(page.m_strFolder) == pictures.string();
  });
  script.Add("Browse...", [&] { return click.At(ControlWidget(page.m_hWnd, IDC_VIEWER_BROWSE)); });
  script.Add("Select Folder, at the folder shown", [&] {
    picker = FindShownWindow("Select Folder");
    tree = picker ? TreeViewOf(ControlWidget(picker, kFolderTree)) : nullptr;
    return tree != nullptr && FindTreeRow(tree, nullptr, "Pictures", &row);
  });
  script.Add("a look at the picker", [&] {
    return ScreenCapture(WidgetOf(picker), OutputFolder() + "/browser-select-folder.png") > 8;
  });
  script.Add("Pictures opened", [&] {
    ClickTreeRow(tree, &row);
    PressKey(WidgetOf(picker), GDK_KEY_plus);
    return FindTreeRow(tree, &row, "2024", &row);
  });
  script.Add("2024 opened", [&] {
    ClickTreeRow(tree, &row);
    PressKey(WidgetOf(picker), GDK_KEY_plus);
    return FindTreeRow(tree, &row, "Summer", &row);
  });
  script.Add("Summer chosen", [&] {
    ClickTreeRow(tree, &row);
    return ScreenCapture(WidgetOf(picker), OutputFolder() + "/browser-select-subfolder.png") > 8;
  });
  script.Add("OK", [&] { return click.At(ControlWidget(picker, IDOK)); });
  script.Add("the subfolder's pictures", [&] {
    return std::string(page.m_strFolder) == summer.string() && page.Entries().GetCount() == 3;
  });
  script.Add("a look at the page", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-unreadable-picture.png") > 8;
  });
  script.Add("the picture cut short clicked", [&] { return point.At(page.m_hWnd, EntryPoint(page, 2)); });
  std::string cutName;
  bool crossedOut = false;
  std::string note;
  script.Add("chosen", [&] {
    if (page.GetCurrentIndex() != 2) return false;
    const CAlbumObj* cut = page.Entries().GetAt(2);
    cutName = fs::path(cut->m_strPath.GetString()).filename();
    crossedOut = cut->IsUnreadable();
    char text[256] = {};
    ::GetDlgItemTextA(page.m_hWnd, IDC_VIEWER_NOTE, text, sizeof text);
    note = text;
    return true;
  });
  script.Add("Cancel", [&] { return click.At(ControlWidget(shown, IDCANCEL)); });
  // A step that never comes to pass must not leave the dialogs up for ever.
  script.StopWhenStuck(std::chrono::seconds(60), [] {
    for (const char* caption : {"Select Folder", "Select Picture"})
      if (HWND open = FindShownWindow(caption)) ::PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  });
  script.Start();
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  ASSERT_EQ(script.Waiting(), "");
  EXPECT_EQ(cutName, "holiday.jpg");
  EXPECT_TRUE(crossedOut) << "shown crossed out in the grid";
  EXPECT_EQ(note, "\"holiday.jpg\" cannot be shown: the file ends early or is damaged.");
}

TEST_F(BrowserGtkTest, ASixPictureCollageBecomesTheLabelsBackground) {
  const fs::path photos = Photographs("browser-collage-photos", 6);
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame && frame->m_pView);
  app.WriteProfileString("Viewer", "RecentCollage01", photos.c_str());

  CViewerSheet sheet(IDS_SELECT_BACKGROUND, frame);
  sheet.m_pBackground = new CRODurevBackGround;
  GtkScript script;
  PointerClick click;
  HWND shown = nullptr;
  script.Add("the collage page", [&] {
    shown = FindShownWindow("Select Background");
    if (shown == nullptr) return false;
    ::SendMessageW(sheet.GetTabControl(), TCM_SETCURSEL, 2, 0);
    NMHDR change{sheet.GetTabControl(), AFX_IDC_TAB_CONTROL, TCN_SELCHANGE};
    ::SendMessageW(shown, WM_NOTIFY, AFX_IDC_TAB_CONTROL, reinterpret_cast<LPARAM>(&change));
    return sheet.GetActivePage() == &sheet.m_pageArrange;
  });
  script.Add("the photographs", [&] { return sheet.m_pageArrange.Entries().GetCount() == 6; });
  script.Add("Auto Select", [&] { return click.At(ControlWidget(sheet.m_pageArrange.m_hWnd, IDC_AUTO_SELECT)); });
  script.Add("3 x 2 Bottom Only", [&] {
    if (!sheet.m_pageArrange.m_bAutoSelect) return false;
    GtkWidget* list = gtk_bin_get_child(GTK_BIN(ControlWidget(sheet.m_pageArrange.m_hWnd, IDC_COLLAGE_PATTERNS)));
    GtkTreePath* row = gtk_tree_path_new_from_indices(2, -1);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(list), row, nullptr, FALSE);
    gtk_tree_path_free(row);
    return true;
  });
  script.Add("the collage", [&] { return sheet.m_pageArrange.GetCollage() != nullptr; });
  script.Add("a look at the collage page", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-collage-page.png") > 8;
  });
  script.Add("Preview", [&] { return click.At(ControlWidget(shown, IDC_VIEWER_PREVIEW)); });
  script.Add("the collage enlarged", [&] {
    return sheet.m_pageArrange.IsPreviewMode() &&
           ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-collage-preview.png") > 8;
  });
  script.Add("OK", [&] { return click.At(ControlWidget(shown, IDOK)); });
  script.Start();
  ASSERT_EQ(sheet.DoModal(), IDOK) << "waiting for: " << script.Waiting();
  ASSERT_EQ(sheet.m_nResult, CViewerSheet::kAccepted);
  ASSERT_TRUE(sheet.m_pBackground && sheet.m_pBackground->m_pFillImage);
  EXPECT_EQ(sheet.m_pageArrange.GetKeyColor(), 0xFFFFFFu);

  // The importer makes the edited background the label's.
  CVwPartsContainer* label = frame->m_pView->GetCurrentContainer();
  label->SetBackground(sheet.m_pBackground);
  sheet.m_pBackground = nullptr;
  app.ActiveDocument()->FitBackgroundsToLabels();
  frame->m_pView->InvalidateView();
  RunFor(app, milliseconds(600));
  EXPECT_GT(ScreenCapture(running.Window(), OutputFolder() + "/browser-collage-label.png"), 8u);
}

TEST_F(BrowserGtkTest, TheBackgroundSheetHoldsTheColourAndGradationPages) {
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CViewerSheet sheet(IDS_SELECT_BACKGROUND, app.MainFrame());
  sheet.m_pBackground = new CRODurevBackGround;
  GtkScript script;
  PointerClick click;
  HWND shown = nullptr;
  script.Add("the colour page", [&] {
    shown = FindShownWindow("Select Background");
    if (shown == nullptr || !sheet.m_pColorPage) return false;
    ::SendMessageW(sheet.GetTabControl(), TCM_SETCURSEL, sheet.GetPageIndex(sheet.m_pColorPage.get()), 0);
    NMHDR change{sheet.GetTabControl(), AFX_IDC_TAB_CONTROL, TCN_SELCHANGE};
    ::SendMessageW(shown, WM_NOTIFY, AFX_IDC_TAB_CONTROL, reinterpret_cast<LPARAM>(&change));
    return sheet.GetActivePage() == sheet.m_pColorPage.get();
  });
  script.Add("OK takes the colour", [&] { return ::IsWindowEnabled(::GetDlgItem(shown, IDOK)) != FALSE; });
  script.Add("a look at it", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-background-colour.png") > 8;
  });
  script.Add("Cancel", [&] { return click.At(ControlWidget(shown, IDCANCEL)); });
  script.Start();
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(script.Waiting(), "");
  EXPECT_TRUE(sheet.m_pGradationPage) << "the gradation page is there too";
  delete sheet.m_pBackground;
  sheet.m_pBackground = nullptr;
}

TEST_F(BrowserGtkTest, FileTemplateAppliesTheTemplateChosen) {
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  GtkWidget* window = running.Window();
  GtkScript script;
  PointClick point;
  PointerClick click;
  HWND shown = nullptr;
  CViewerSheet* sheet = nullptr;
  script.Add("File > Template", [&] {
    GtkWidget* item = OpenMenuPath(window, {"_File", "_Template..."});
    if (item == nullptr || !gtk_widget_get_sensitive(item)) return false;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    CloseMenus(window);
    return true;
  });
  script.Add("the templates of a disc label", [&] {
    shown = FindShownWindow("Select Template");
    sheet = shown ? dynamic_cast<CViewerSheet*>(CWnd::FromHandlePermanent(shown)) : nullptr;
    return sheet != nullptr && sheet->m_pageTemplate.Entries().GetCount() == 3;
  });
  script.Add("a look at the templates", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-templates.png") > 8;
  });
  script.Add("the second template", [&] {
    return point.At(sheet->m_pageTemplate.m_hWnd, EntryPoint(sheet->m_pageTemplate, 1));
  });
  script.Add("chosen", [&] { return sheet->m_pageTemplate.GetCurrentIndex() == 1; });
  script.Add("OK", [&] { return click.At(ControlWidget(shown, IDOK)); });
  script.Add("the new label", [&] { return FindShownWindow("Select Template") == nullptr; });
  ASSERT_EQ(RunScript(app, script, milliseconds(20000)), "");
  RunFor(app, milliseconds(800));
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  CVwPartsContainer* label = doc->GetLabelContainer(0);
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->GetBackground(), nullptr) << "the template's background came with it";
  EXPECT_FALSE(label->GetParts().IsEmpty());
  EXPECT_GT(ScreenCapture(window, OutputFolder() + "/browser-template-applied.png"), 8u);
}

}  // namespace
