// The browser in the running program on a private X server, through the
// real GTK widgets: a photograph chosen from a folder and placed on the
// label, a subfolder reached through Select Folder with a picture that
// cannot be read and one deleted once it was shown, a collage of six pictures as the label's background,
// File > Template, a jacket face's background browser cancelled, and a
// photograph adjusted on its way to the label. Screenshots are left in the
// test output.

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/browser/tests/BrowserTestSupport.h"
#include "app/browser/tests/EntryPoint.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/editor/view/LbxView.h"
#include "app/document/sheetdefinitions/FormData.h"
#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "app/editor/dialogs/ChangeLabelDlg.h"
#include "app/editor/frame/MainFrm.h"
#include "app/editor/frame/ToolButton.h"
#include "app/res/resource.h"
#include "app/sheets/picture/DibSheet.h"
#include "app/shell/SDIDocTemplate.h"
#include "app/tests/GtkScript.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/commondialogs/ShlObj.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/GtkTreeTesting.h"
#include "platform/ui/window/PropSheet.h"

using namespace uitest;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

namespace {

class BrowserGtkTest : public DisplaySuite {
 protected:
  static void SetUpTestSuite() { StartDisplay(DisplayOptions{.runtimeFolder = true}); }
};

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

// What a stuck script does: cancels whichever of these windows is still up, so
// that the test fails on its step instead of hanging in a modal loop.
std::function<void()> CancelShownWindows(std::initializer_list<const char*> captions) {
  return [names = std::vector<const char*>(captions)] {
    for (const char* caption : names)
      if (HWND open = FindShownWindow(caption)) ::PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  };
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

// The file page of Select Picture opens on `pictures`, the folder it saw
// last, showing photographs.
void OpenPicturesAt(CLbxWinApp& app, const fs::path& pictures) {
  app.WriteProfileString("Viewer", "RecentFolder01", pictures.c_str());
  app.WriteProfileInt("Viewer", "Illust", 1);
}

TEST_F(BrowserGtkTest, APhotographChosenFromAFolderIsPlacedOnTheLabel) {
  const fs::path photos = Photographs("browser-photos", 8);
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame && frame->m_pView);
  OpenPicturesAt(app, photos);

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
  script.Add("a thumbnail clicked", [&] { return point.At(sheet.m_pageFolder.m_hWnd, browsertest::EntryPoint(sheet.m_pageFolder, 2)); });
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

// The program's message box, once it is shown: its words, and its OK
// clicked with the mouse until it has gone.
GtkScript::Step ReadMessage(std::string* text) {
  return [text] {
    HWND message = FindShownWindow("Ondix Kavelo");
    if (message == nullptr) return false;
    char words[512] = {};
    ::GetDlgItemTextA(message, 0xFFFF, words, sizeof words);
    *text = words;
    return true;
  };
}

GtkScript::Step AnswerMessage() {
  return ClickUntil(
      [] {
        HWND message = FindShownWindow("Ondix Kavelo");
        return message != nullptr ? ControlWidget(message, IDOK) : nullptr;
      },
      [] { return FindShownWindow("Ondix Kavelo") == nullptr; });
}

// Select Picture shown (kept in `shown`), its file page at `pictures`.
GtkScript::Step PicturesShown(HWND* shown, CViewerFolderPage& page, const fs::path& pictures) {
  return [shown, &page, pictures] {
    *shown = FindShownWindow("Select Picture");
    return *shown != nullptr && page.m_hWnd && std::string(page.m_strFolder) == pictures.string();
  };
}

// Select Folder as a person goes through it from the file page: Browse...,
// the picker at the tree's row `top`, each folder of `inside` opened in
// turn and the last one chosen (a picture of the picker kept before and
// after), then OK. The picker is in `picker` while it is up.
void AddSelectFolder(GtkScript& script, PointerClick& click, CViewerFolderPage& page, const std::string& top,
                     const std::vector<std::string>& inside, const std::string& shots, HWND* picker) {
  struct Tree {
    GtkTreeView* view = nullptr;
    GtkTreeIter row;
  };
  auto tree = std::make_shared<Tree>();
  script.Add("Browse...", [&click, &page] { return click.At(ControlWidget(page.m_hWnd, IDC_VIEWER_BROWSE)); });
  script.Add("Select Folder, at the folder shown", [=] {
    *picker = FindShownWindow("Select Folder");
    tree->view = *picker ? TreeViewOf(ControlWidget(*picker, kFolderTree)) : nullptr;
    return tree->view != nullptr && FindTreeRow(tree->view, nullptr, top, &tree->row);
  });
  script.Add("a look at the picker", [=] { return ScreenCapture(WidgetOf(*picker), shots + "-folder.png") > 8; });
  for (const std::string& folder : inside) {
    script.Add(folder + " shown", [=] {
      ClickTreeRow(tree->view, &tree->row);
      PressKey(WidgetOf(*picker), GDK_KEY_plus);
      return FindTreeRow(tree->view, &tree->row, folder, &tree->row);
    });
  }
  script.Add(inside.back() + " chosen", [=] {
    ClickTreeRow(tree->view, &tree->row);
    return ScreenCapture(WidgetOf(*picker), shots + "-subfolder.png") > 8;
  });
  script.Add("OK", [&click, picker] { return click.At(ControlWidget(*picker, IDOK)); });
}

// A picture deleted after its folder was shown, chosen with a double
// click and then with OK, is said to be gone, by its name, each time.
TEST_F(BrowserGtkTest, TheFilePageGoesIntoASubfolderShowsAPictureItCannotReadAndSaysWhenOneHasGone) {
  const fs::path pictures = OwnPictures();
  const fs::path summer = pictures / "2024" / "Summer";
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame && frame->m_pView);
  OpenPicturesAt(app, pictures);

  CViewerSheet sheet(IDS_SELECT_PICTURE, frame);
  CViewerFolderPage& page = sheet.m_pageFolder;
  GtkScript script;
  PointClick point;
  PointerClick click;
  HWND shown = nullptr;
  HWND picker = nullptr;
  script.Add("the browser shows the folder of folders", PicturesShown(&shown, page, pictures));
  AddSelectFolder(script, click, page, "Pictures", {"2024", "Summer"}, OutputFolder() + "/browser-select", &picker);
  script.Add("the subfolder's pictures", [&] {
    return std::string(page.m_strFolder) == summer.string() && page.Entries().GetCount() == 3;
  });
  script.Add("a look at the page", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-unreadable-picture.png") > 8;
  });
  script.Add("the picture cut short clicked", [&] { return point.At(page.m_hWnd, browsertest::EntryPoint(page, 2)); });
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
  script.Add("a picture shown deleted", [&] { return fs::remove(summer / "IMG_0011.png"); });
  script.Add("the deleted picture double-clicked with the mouse", [&] {
    const POINT at = browsertest::EntryPoint(page, 1);
    return ClickWithMouse(page.m_hWnd, at) && ClickWithMouse(page.m_hWnd, at);
  });
  std::string saidOnDoubleClick, saidOnOk;
  script.Add("a message after the double click", ReadMessage(&saidOnDoubleClick));
  script.Add("a look at the message", [&] {
    return ScreenCapture(WidgetOf(FindShownWindow("Ondix Kavelo")), OutputFolder() + "/browser-picture-gone.png") > 8;
  });
  script.Add("the message answered", AnswerMessage());
  script.Add("OK clicked with the mouse", [&] { return ClickWithMouse(ControlWidget(shown, IDOK)); });
  script.Add("a message after OK", ReadMessage(&saidOnOk));
  script.Add("that message answered", AnswerMessage());
  script.Add("Cancel", [&] { return click.At(ControlWidget(shown, IDCANCEL)); });
  // A step that never comes to pass must not leave the dialogs up for ever.
  script.StopWhenStuck(std::chrono::seconds(60), CancelShownWindows({"Ondix Kavelo", "Select Folder", "Select Picture"}));
  script.Start();
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(script.Waiting(), "");
  EXPECT_EQ(cutName, "holiday.jpg");
  EXPECT_TRUE(crossedOut) << "shown crossed out in the grid";
  EXPECT_EQ(note, "\"holiday.jpg\" cannot be shown: the file ends early or is damaged.");
  const std::string gone = "\"IMG_0011.png\" cannot be opened: No such file or directory.";
  EXPECT_EQ(saidOnDoubleClick, gone);
  EXPECT_EQ(saidOnOk, gone);
}

// A folder named in another system's characters (Latin-1 bytes, not
// UTF-8), shown in Select Folder by the name a window shows it by, is the
// one the page goes into on OK, its pictures shown. (OK did nothing: the
// picker kept the name converted to UTF-8, which names no folder.)
TEST_F(BrowserGtkTest, SelectFolderTakesAFolderWhoseNameIsNotUtf8) {
  const fs::path pictures = fs::path(OutputFolder()) / "browser-latin1" / "Pictures";
  fs::remove_all(pictures.parent_path());
  const fs::path cafe = pictures / "caf\xe9";
  fs::create_directories(cafe);
  browsertest::WritePhoto(cafe / "IMG_0020.png", 1200, 900, 0xC83C3C);
  browsertest::WritePhoto(cafe / "IMG_0021.png", 900, 1200, 0x3C5AC8);
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame && frame->m_pView);
  OpenPicturesAt(app, pictures);

  CViewerSheet sheet(IDS_SELECT_PICTURE, frame);
  CViewerFolderPage& page = sheet.m_pageFolder;
  GtkScript script;
  PointerClick click;
  HWND shown = nullptr;
  HWND picker = nullptr;
  script.Add("the browser shows the folder of folders", PicturesShown(&shown, page, pictures));
  AddSelectFolder(script, click, page, "Pictures", {"caf\u00e9"}, OutputFolder() + "/browser-select-latin1", &picker);
  script.Add("the folder's pictures", [&] {
    return FindShownWindow("Select Folder") == nullptr && std::string(page.m_strFolder) == cafe.string() &&
           page.Entries().GetCount() == 2;
  });
  script.Add("a look at the page", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-latin1-folder-page.png") > 8;
  });
  // Select Folder opens again at the folder the page shows.
  script.Add("Browse... again", [&] { return click.At(ControlWidget(page.m_hWnd, IDC_VIEWER_BROWSE)); });
  script.Add("Select Folder, at the folder", [&] {
    picker = FindShownWindow("Select Folder");
    GtkTreeView* tree = picker ? TreeViewOf(ControlWidget(picker, kFolderTree)) : nullptr;
    GtkTreeIter selected;
    return tree != nullptr &&
           gtk_tree_selection_get_selected(gtk_tree_view_get_selection(tree), nullptr, &selected) &&
           TreeRowText(tree, &selected) == "caf\u00e9";
  });
  script.Add("Select Folder cancelled", [&] { return click.At(ControlWidget(picker, IDCANCEL)); });
  script.Add("Cancel", [&] {
    return FindShownWindow("Select Folder") == nullptr && click.At(ControlWidget(shown, IDCANCEL));
  });
  script.StopWhenStuck(std::chrono::seconds(60), CancelShownWindows({"Ondix Kavelo", "Select Folder", "Select Picture"}));
  script.Start();
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(script.Waiting(), "");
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
    return point.At(sheet->m_pageTemplate.m_hWnd, browsertest::EntryPoint(sheet->m_pageTemplate, 1));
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

// What the screen shows of a box (screen pixels); the caller unrefs it.
GdkPixbuf* ShownBox(const RECT& box) {
  return gdk_pixbuf_get_from_window(gdk_get_default_root_window(), box.left, box.top, box.right - box.left,
                                    box.bottom - box.top);
}

GdkPixbuf* ShownWindowBox(HWND hwnd) {
  RECT box{};
  ::GetWindowRect(hwnd, &box);
  return ShownBox(box);
}

const FORMDATA* JacketForm(const CLbxApp& app) {
  for (const auto& form : app.m_listForms) {
    const CSheetDefinition& definition = form->definition;
    if (definition.groupName == sheet_group::kJacket && definition.productName == sheet_group::kStandardTwoUp)
      return form.get();
  }
  return nullptr;
}

// A jacket whose second face has a picture background brightened by 60:
// Cancel in that face's background browser leaves the face as it was, on
// the screen and in the file, and the label is not marked changed.
TEST_F(BrowserGtkTest, TheBackgroundBrowserCancelledLeavesAJacketFacesAdjustedBackground) {
  const fs::path program = ProgramFolder();
  const fs::path folder = fs::path(OutputFolder()) / "browser-cancel";
  fs::remove_all(folder);
  fs::create_directories(folder);
  RunningApp running(program);
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame && frame->m_pView);
  CLbxView* view = frame->m_pView;

  app.m_pNewForm = JacketForm(app);
  ASSERT_NE(app.m_pNewForm, nullptr);
  ASSERT_NE(app.m_pDocTemplate->OpenDocumentFile(nullptr), nullptr);
  app.m_nLabelKind = CLbxApp::kLabelJacket;
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_EQ(doc->containers.size(), 2u);
  auto* brightened = new CRODurevBackGround;
  ASSERT_TRUE(brightened->SetImageFile((program / "Bg" / "Dusk.png").c_str()));
  brightened->m_adjust.brightness = 60;
  brightened->RefreshAdjustedImage();
  doc->containers[1]->SetBackground(brightened);
  doc->FitBackgroundsToLabels();
  const fs::path file = folder / "jacket.kv4";
  ASSERT_TRUE(doc->OnSaveDocument(file.c_str()));
  ASSERT_NE(app.OpenDocumentFile(file.c_str()), nullptr);
  doc = app.ActiveDocument();
  RunFor(app, milliseconds(500));

  GtkScript script;
  HWND chooser = nullptr;
  HWND browser = nullptr;
  GdkPixbuf* before = nullptr;
  const fs::path saved = folder / "before.kv4";
  script.Add("Select Editing Face",
             ClickUntil([&] { return WidgetOf(frame->m_wndMainBar.FindButton(ID_EDITING_FACE)->m_hWnd); },
                        [&] { return (chooser = FindShownWindow("Select Editing Face")) != nullptr; }));
  // The face is picked in the layout as the dialog hears a press there.
  script.Add("the second face", [&] {
    auto* dialog = dynamic_cast<CChangeLabelDlg*>(CWnd::FromHandlePermanent(chooser));
    if (dialog == nullptr) return false;
    RECT preview{};
    ::GetWindowRect(::GetDlgItem(chooser, IDC_LAYOUT_PREVIEW), &preview);
    POINT lower{(preview.left + preview.right) / 2, preview.top + (preview.bottom - preview.top) * 3 / 4};
    ::ScreenToClient(chooser, &lower);
    ::SendMessageW(chooser, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(lower.x, lower.y));
    ::SendMessageW(chooser, WM_LBUTTONUP, 0, MAKELPARAM(lower.x, lower.y));
    return dialog->m_nSelected == 1;
  });
  script.Add("OK", ClickUntil([&] { return ControlWidget(chooser, IDOK); },
                              [&] { return FindShownWindow("Select Editing Face") == nullptr; }));
  int ticks = 0;
  script.Add("the second face shown", [&] {
    if (view->GetCurrentContainer() != doc->containers[1].get()) return false;
    if (++ticks < 10) return false;
    before = ShownWindowBox(view->m_hWnd);
    gdk_pixbuf_save(before, (folder / "face-before.png").c_str(), "png", nullptr, nullptr);
    return doc->OnSaveDocument(saved.c_str()) != FALSE;
  });
  script.Add("Background",
             ClickUntil([&] { return WidgetOf(frame->m_wndEditBar.FindButton(ID_IMPORT_BACKGROUND)->m_hWnd); },
                        [&] { return (browser = FindShownWindow("Select Background")) != nullptr; }));
  script.Add("a look at the browser", [&] {
    return ScreenCapture(WidgetOf(browser), (folder / "browser.png").string()) > 8;
  });
  script.Add("Cancel", ClickUntil([&] { return ControlWidget(browser, IDCANCEL); },
                                  [&] { return FindShownWindow("Select Background") == nullptr; }));
  script.StopWhenStuck(std::chrono::seconds(30), CancelShownWindows({"Select Background", "Select Editing Face"}));
  ASSERT_EQ(RunScript(app, script, milliseconds(60000)), "");
  RunFor(app, milliseconds(800));
  ASSERT_NE(before, nullptr);
  GdkPixbuf* after = ShownWindowBox(view->m_hWnd);
  gdk_pixbuf_save(after, (folder / "face-after.png").c_str(), "png", nullptr, nullptr);
  const int differing = DifferingPixels(before, after);
  const int all = gdk_pixbuf_get_width(after) * gdk_pixbuf_get_height(after);
  g_object_unref(before);
  g_object_unref(after);
  EXPECT_LT(differing, all / 1000) << "the face looks other than before: " << differing << " pixels of " << all;

  CRODurevBackGround* background = doc->containers[1]->GetBackground();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->m_adjust.brightness, 60);
  EXPECT_FALSE(doc->IsModified()) << "marked changed";
  const fs::path again = folder / "after.kv4";
  ASSERT_TRUE(doc->OnSaveDocument(again.c_str()));
  EXPECT_TRUE(browsertest::ReadBytes(saved) == browsertest::ReadBytes(again)) << "the saved label differs";
}

// How many blocks of one colour, at least three pixels long, a row of a
// shown picture crosses between x0 and x1; white is not the picture. A
// picture whose colour changes only across shows the blocks of its mosaic
// so.
int BlocksAcross(GdkPixbuf* shown, int y, int x0, int x1) {
  const int channels = gdk_pixbuf_get_n_channels(shown);
  const guchar* row = gdk_pixbuf_get_pixels(shown) + y * gdk_pixbuf_get_rowstride(shown);
  const auto colour = [&](int x) {
    const guchar* p = row + x * channels;
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  };
  int blocks = 0;
  for (int x = x0; x < x1;) {
    int end = x + 1;
    while (end < x1 && colour(end) == colour(x)) ++end;
    if (end - x >= 3 && colour(x) != 0xFFFFFF) ++blocks;
    x = end;
  }
  return blocks;
}

// The Picture Adjustment button of Select Picture opens the picture
// adjustment sheet for the chosen photograph, and its Image Adjustment
// page previews a 32 x 32 mosaic with the blocks the label then shows:
// 25 across an 800 pixel photograph.
TEST_F(BrowserGtkTest, PictureAdjustmentOpensItsSheetWhosePreviewShowsTheLabelsMosaic) {
  const fs::path photos = fs::path(OutputFolder()) / "browser-adjust-photo";
  fs::remove_all(photos);
  fs::create_directories(photos);
  // Its colour changes across only, and is never white.
  browsertest::WritePng(photos / "IMG_0100.png", 800, 600, [](int x, int) {
    return static_cast<std::uint32_t>(40 + x * 170 / 799) << 16 | static_cast<std::uint32_t>(200 - x * 150 / 799) << 8 |
           90u;
  });
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame && frame->m_pView);
  CLbxView* view = frame->m_pView;
  OpenPicturesAt(app, photos);

  GtkScript script;
  HWND browser = nullptr;
  CViewerSheet* sheet = nullptr;
  HWND adjustment = nullptr;
  CDibSheet* adjust = nullptr;
  int previewBlocks = -1;
  int ticks = 0;
  script.Add("Picture", ClickUntil([&] { return WidgetOf(frame->m_wndEditBar.FindButton(ID_IMPORT_PICTURE)->m_hWnd); },
                                   [&] { return (browser = FindShownWindow("Select Picture")) != nullptr; }));
  script.Add("the browser shows the photograph", [&] {
    sheet = dynamic_cast<CViewerSheet*>(CWnd::FromHandlePermanent(browser));
    return sheet != nullptr && sheet->m_pageFolder.Entries().GetCount() == 1;
  });
  script.Add("the photograph chosen", [&] {
    if (sheet->m_pageFolder.GetCurrentIndex() == 0) return true;
    if (++ticks % 5 == 1) ClickWithMouse(sheet->m_pageFolder.m_hWnd, browsertest::EntryPoint(sheet->m_pageFolder, 0));
    return false;
  });
  // The browser closes and the sheet opens: a click on a closed browser
  // is not made again.
  const auto shownBrowser = [&] { return FindShownWindow("Select Picture") != nullptr; };
  script.Add("Picture Adjustment",
             ClickUntil([&] { return shownBrowser() ? ControlWidget(browser, IDC_VIEWER_ADJUST) : nullptr; },
                        [&] { return !shownBrowser(); }));
  script.Add("the Picture Adjustment sheet", [&] {
    adjustment = FindShownWindow("Picture Adjustment");
    adjust = adjustment ? dynamic_cast<CDibSheet*>(CWnd::FromHandlePermanent(adjustment)) : nullptr;
    return adjust != nullptr;
  });
  script.Add("the Image Adjustment tab", [&] {
    if (adjust->GetActivePage() == &adjust->m_brightPage) return true;
    GtkNotebook* tabs = GTK_NOTEBOOK(ControlWidget(adjustment, AFX_IDC_TAB_CONTROL));
    if (++ticks % 5 == 1) ClickWithMouse(gtk_notebook_get_tab_label(tabs, gtk_notebook_get_nth_page(tabs, 3)));
    return false;
  });
  script.Add("Change Mosaic Pattern", [&] {
    if (::IsDlgButtonChecked(adjust->m_brightPage.m_hWnd, IDC_MOSAIC) == BST_CHECKED) return true;
    if (++ticks % 5 == 1) ClickWithMouse(ControlWidget(adjust->m_brightPage.m_hWnd, IDC_MOSAIC));
    return false;
  });
  script.Add("32 x 32", [&] {
    if (adjust->m_adjust.mosaic == 32) return true;
    if (++ticks % 5 == 1) ClickWithMouse(ControlWidget(adjust->m_brightPage.m_hWnd, IDC_MOSAIC_32));
    return false;
  });
  script.Add("the preview", [&] {
    if (++ticks % 10 != 0) return false;
    const HWND area = ::GetDlgItem(adjust->m_brightPage.m_hWnd, IDC_PREVIEW_AREA);
    GdkPixbuf* shown = ShownWindowBox(area);
    gdk_pixbuf_save(shown, (OutputFolder() + "/browser-adjust-preview.png").c_str(), "png", nullptr, nullptr);
    previewBlocks = BlocksAcross(shown, gdk_pixbuf_get_height(shown) / 2, 0, gdk_pixbuf_get_width(shown));
    g_object_unref(shown);
    ScreenCapture(WidgetOf(adjustment), OutputFolder() + "/browser-adjust-sheet.png");
    return true;
  });
  script.Add("OK", ClickUntil([&] { return ControlWidget(adjustment, IDOK); },
                              [&] { return FindShownWindow("Picture Adjustment") == nullptr; }));
  script.StopWhenStuck(std::chrono::seconds(30), CancelShownWindows({"Picture Adjustment", "Select Picture"}));
  ASSERT_EQ(RunScript(app, script, milliseconds(60000)), "");
  RunFor(app, milliseconds(800));

  CVwPartsContainer* face = view->GetCurrentContainer();
  ASSERT_FALSE(face->GetParts().IsEmpty());
  auto* part = dynamic_cast<CVwImageParts*>(static_cast<CVwParts*>(face->GetParts().GetHead()));
  ASSERT_NE(part, nullptr);
  BYTE block[IMAGE_ATTR::kSize] = {};
  part->GetAttribute(CVwImageParts::kAttrImage, block, 0);
  IMAGE_ATTR placed;
  placed.Read(block);
  EXPECT_EQ(placed.mosaic, 32) << "the picture took the sheet's adjustment";

  // The picture on the screen: the pixels of its blue, which the mosaic
  // keeps; counted a row above its middle handles.
  GdkPixbuf* shown = ShownWindowBox(view->m_hWnd);
  ASSERT_NE(shown, nullptr);
  gdk_pixbuf_save(shown, (OutputFolder() + "/browser-adjust-label.png").c_str(), "png", nullptr, nullptr);
  const int channels = gdk_pixbuf_get_n_channels(shown);
  RECT box{gdk_pixbuf_get_width(shown), gdk_pixbuf_get_height(shown), 0, 0};
  for (int y = 0; y < gdk_pixbuf_get_height(shown); ++y) {
    const guchar* row = gdk_pixbuf_get_pixels(shown) + y * gdk_pixbuf_get_rowstride(shown);
    for (int x = 0; x < gdk_pixbuf_get_width(shown); ++x) {
      if (row[x * channels + 2] != 90) continue;
      box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                 std::max<LONG>(box.bottom, y + 1)};
    }
  }
  ASSERT_LT(box.left, box.right) << "the picture is not on the screen";
  const int labelBlocks = BlocksAcross(shown, (box.top * 3 + box.bottom) / 4, box.left, box.right);
  g_object_unref(shown);
  EXPECT_NEAR(labelBlocks, 25, 2) << "the label's blocks";
  EXPECT_NEAR(previewBlocks, labelBlocks, 2) << "the preview's blocks against the label's";
}

// A step that types the keys once on the X server's keyboard into the
// window and is done once what they bring about has come.
GtkScript::Step Keys(GtkWidget*& window, std::vector<std::string> keys, std::function<bool()> done) {
  auto typed = std::make_shared<bool>(false);
  return [&window, keys = std::move(keys), done = std::move(done), typed] {
    if (!*typed) *typed = TypeKeys(window, keys);
    return *typed && done();
  };
}

// The browser shown, its window on the screen, and the condition it waits
// for met.
GtkScript::Step Shown(const char* title, HWND& shown, GtkWidget*& window, std::function<bool()> ready) {
  return [title, &shown, &window, ready = std::move(ready)] {
    shown = FindShownWindow(title);
    window = shown != nullptr ? WidgetOf(shown) : nullptr;
    return window != nullptr && gtk_widget_get_window(window) != nullptr &&
           gdk_window_is_viewable(gtk_widget_get_window(window)) && ready();
  };
}

// Select Picture worked on the X server's keyboard alone: Tab goes from the
// folder box by Browse to the grid, which shows the focus mark on its first
// picture with nothing chosen; Space chooses that one, and OK is enabled;
// the arrows, End and Home go through the pictures choosing as they go,
// the grid scrolled to the one chosen; Enter takes it. The grid was no tab
// stop: no key reached a picture and OK stayed disabled.
TEST_F(BrowserGtkTest, APictureIsChosenInTheGridOnTheKeyboard) {
  const fs::path photos = Photographs("browser-keys-photos", 8);
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  OpenPicturesAt(app, photos);

  CViewerSheet sheet(IDS_SELECT_PICTURE, app.MainFrame());
  CViewerFolderPage& page = sheet.m_pageFolder;
  GtkScript script;
  HWND shown = nullptr;
  GtkWidget* window = nullptr;
  const auto focusIn = [&](int id) { return ::GetFocus() == ::GetDlgItem(page.m_hWnd, id); };
  const auto okEnabled = [&] { return ::IsWindowEnabled(::GetDlgItem(shown, IDOK)) != FALSE; };
  const auto chosen = [&](int index) {
    return page.GetCurrentIndex() == index && page.Selection() == std::vector<int>{index} && okEnabled();
  };
  const auto columns = [&] { return page.Grid().Columns(); };
  script.Add("the folder's pictures",
             Shown("Select Picture", shown, window, [&] { return page.Entries().GetCount() == 8; }));
  script.Add("Tab to Browse", Keys(window, {"Tab"}, [&] { return focusIn(IDC_VIEWER_BROWSE); }));
  script.Add("Tab to the grid", Keys(window, {"Tab"}, [&] {
               return focusIn(IDC_VIEWER_GRID) && page.Selection().empty() && !okEnabled();
             }));
  script.Add("Space", Keys(window, {"space"}, [&] { return chosen(0); }));
  script.Add("Right", Keys(window, {"Right"}, [&] { return chosen(1); }));
  script.Add("Down", Keys(window, {"Down"}, [&] { return chosen(std::min(1 + columns(), 7)); }));
  script.Add("End", Keys(window, {"End"}, [&] { return chosen(7) && page.Grid().ScrollPos() > 0; }));
  script.Add("Up", Keys(window, {"Up"}, [&] { return chosen(7 - columns()); }));
  script.Add("Home", Keys(window, {"Home"}, [&] { return chosen(0) && page.Grid().ScrollPos() == 0; }));
  script.Add("Right again", Keys(window, {"Right"}, [&] { return chosen(1); }));
  script.Add("a look at the grid", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-keys-grid.png") > 8;
  });
  script.Add("Enter", Keys(window, {"Return"}, [] { return true; }));
  script.StopWhenStuck(std::chrono::seconds(30), CancelShownWindows({"Select Picture"}));
  script.Start();
  ASSERT_EQ(sheet.DoModal(), IDOK) << "waiting for: " << script.Waiting();
  EXPECT_EQ(sheet.m_nResult, CViewerSheet::kAccepted);
  EXPECT_EQ(std::string(sheet.m_strPath), (photos / "IMG_0011.png").string());
}

// Select Template worked on the X server's keyboard alone: it opens with
// the keyboard in the tree, whose arrows choose the kind; Tab goes on to
// the faces of a jacket with a back cover, whose arrows choose the face
// (and its templates), then to the grid, whose arrows choose the template;
// Enter takes it for that face. The tree handed the keyboard on to the
// grid's scroll bar, which showed no focus and took no key.
TEST_F(BrowserGtkTest, ATemplateAndItsFaceAreChosenOnTheKeyboard) {
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  const FORMDATA* disc = nullptr;
  const FORMDATA* backCover = nullptr;
  CViewerSheet sheet(IDS_SELECT_TEMPLATE, app.MainFrame());
  for (const auto& form : app.m_listForms) {
    sheet.m_arrForms.push_back(form.get());
    if (form->definition.groupName == sheet_group::kLabel) disc = form.get();
    if (form->definition.productName == sheet_group::kStandardBackCover) backCover = form.get();
  }
  ASSERT_TRUE(disc && backCover);
  sheet.m_pForm = disc;
  sheet.m_nFace = 0;
  CViewerTemplatePage& page = sheet.m_pageTemplate;
  GtkScript script;
  HWND shown = nullptr;
  GtkWidget* window = nullptr;
  const auto focusIn = [&](int id) { return ::GetFocus() == ::GetDlgItem(page.m_hWnd, id); };
  const auto folder = [&] { return fs::path(page.Entries().GetAt(0)->m_strPath.GetString()).parent_path().filename(); };
  script.Add("the disc labels' templates", Shown("Select Template", shown, window, [&] {
               return page.Entries().GetCount() == 3 && focusIn(IDC_TEMPLATE_TREE);
             }));
  script.Add("down the tree to the jacket with a back cover", Keys(window, {"Down", "Down", "Down"}, [&] {
               return std::string(page.GetCurrentPath()) == "Jacket,Standard + Back Cover" &&
                      page.Entries().GetCount() == 2;
             }));
  script.Add("Tab to the faces", Keys(window, {"Tab"}, [&] { return focusIn(IDC_VIEWER_FACE_FRAME); }));
  script.Add("the back cover", Keys(window, {"Right"}, [&] {
               return page.GetFaceIndex() == 1 && page.Entries().GetCount() == 2 && folder() == "Rectangle";
             }));
  script.Add("Tab to the grid", Keys(window, {"Tab"}, [&] { return focusIn(IDC_VIEWER_GRID); }));
  script.Add("the second template", Keys(window, {"Right"}, [&] {
               return page.GetCurrentIndex() == 1 && ::IsWindowEnabled(::GetDlgItem(shown, IDOK));
             }));
  script.Add("a look at the page", [&] {
    return ScreenCapture(WidgetOf(shown), OutputFolder() + "/browser-keys-template.png") > 8;
  });
  script.Add("Enter", Keys(window, {"Return"}, [] { return true; }));
  script.StopWhenStuck(std::chrono::seconds(30), CancelShownWindows({"Select Template"}));
  script.Start();
  ASSERT_EQ(sheet.DoModal(), IDOK) << "waiting for: " << script.Waiting();
  EXPECT_EQ(sheet.m_nResult, CViewerSheet::kAccepted);
  EXPECT_EQ(sheet.m_pForm, backCover);
  EXPECT_EQ(sheet.m_nFace, 1);
  EXPECT_EQ(fs::path(sheet.m_strPath.GetString()).parent_path().filename(), "Rectangle");
}

// On the collage page, where several pictures are chosen, the arrows move
// the focus mark without choosing, and Space takes the picture under it
// into the choice or out of it, on the X server's keyboard.
TEST_F(BrowserGtkTest, TheCollagesPicturesAreTakenInAndOutOnTheKeyboard) {
  const fs::path photos = Photographs("browser-keys-collage", 6);
  RunningApp running(ProgramFolder());
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  app.WriteProfileString("Viewer", "RecentCollage01", photos.c_str());

  CViewerSheet sheet(IDS_SELECT_BACKGROUND, app.MainFrame());
  sheet.m_pBackground = new CRODurevBackGround;
  CViewerArrangePage& page = sheet.m_pageArrange;
  GtkScript script;
  HWND shown = nullptr;
  GtkWidget* window = nullptr;
  const auto chosen = [&](std::vector<int> entries) { return page.Selection() == entries; };
  script.Add("the background browser", Shown("Select Background", shown, window, [] { return true; }));
  script.Add("the collage page", [&] {
    ::SendMessageW(sheet.GetTabControl(), TCM_SETCURSEL, 2, 0);
    NMHDR change{sheet.GetTabControl(), AFX_IDC_TAB_CONTROL, TCN_SELCHANGE};
    ::SendMessageW(shown, WM_NOTIFY, AFX_IDC_TAB_CONTROL, reinterpret_cast<LPARAM>(&change));
    return sheet.GetActivePage() == &page && page.Entries().GetCount() == 6;
  });
  // The arrows choose nothing: after each, Space shows where the mark went.
  script.Add("Tab to the grid", Keys(window, {"Tab", "Tab"}, [&] {
               return ::GetFocus() == ::GetDlgItem(page.m_hWnd, IDC_VIEWER_GRID) && chosen({});
             }));
  script.Add("Right, Space", Keys(window, {"Right", "space"}, [&] { return chosen({1}); }));
  script.Add("Right, Right, Space", Keys(window, {"Right", "Right", "space"}, [&] { return chosen({1, 3}); }));
  script.Add("Left, Left, Space", Keys(window, {"Left", "Left", "space"}, [&] { return chosen({3}); }));
  script.Add("End", Keys(window, {"End"}, [&] { return chosen({3}) && page.GetCurrentIndex() == 3; }));
  script.Add("Space", Keys(window, {"space"}, [&] { return chosen({3, 5}); }));
  script.Add("Escape", Keys(window, {"Escape"}, [] { return true; }));
  script.StopWhenStuck(std::chrono::seconds(30), CancelShownWindows({"Select Background"}));
  script.Start();
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(script.Waiting(), "");
  delete sheet.m_pBackground;
  sheet.m_pBackground = nullptr;
}

}  // namespace
