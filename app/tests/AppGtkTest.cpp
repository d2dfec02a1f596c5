// The program on a private X server: its main window, dialogs and a scripted
// session through the real GTK widgets.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/document/LbxDoc.h"
#include "app/editor/LbxView.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwParts.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"
#include "app/editor/MainFrm.h"
#include "app/res/resource.h"
#include "app/shell/SplashWnd.h"
#include "app/AboutDlg.h"
#include "app/SelectFormDlg.h"
#include "app/SelectTypeDlg.h"
#include "app/editor/ChangeColorDlg.h"
#include "app/editor/ChangeLabelDlg.h"
#include "app/editor/GridDialog.h"
#include "app/editor/MessageBoxDlg.h"
#include "app/editor/OptionDlg.h"
#include "app/editor/SetEffectDlg.h"
#include "app/sheets/PaletteConfigDlg.h"
#include "app/sheets/PaletteDialog.h"
#include "app/shell/TraySizeDlg.h"
#include "app/shell/WaitDlg.h"
#include "app/document/SheetDefinition.h"
#include "app/editor/FileOpenDlg.h"
#include "platform/ui/CommDlg.h"
#include "platform/system/KernelHandleTable.h"
#include "platform/system/Process.h"
#include "platform/system/Thread.h"
#include "app/tests/GtkScript.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XvfbServer.h"

using namespace uitest;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

class AppGtkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path runtime = fs::path(OutputFolder()) / "app-runtime";
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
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

XvfbServer* AppGtkTest::server = nullptr;
std::string AppGtkTest::why;

// The labels of a menu shell's items, in order.
std::vector<std::string> Labels(GtkWidget* shell) {
  std::vector<std::string> labels;
  if (shell == nullptr) return labels;
  GList* items = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* it = items; it; it = it->next) {
    if (!GTK_IS_MENU_ITEM(it->data) || GTK_IS_SEPARATOR_MENU_ITEM(it->data)) continue;
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(it->data));
    labels.emplace_back(label ? label : "");
  }
  g_list_free(items);
  return labels;
}

// The program as `kavelo` starts it, with its arguments.
class RunningApp {
 public:
  explicit RunningApp(std::vector<const char*> arguments = {}) {
    arguments.insert(arguments.begin(), "kavelo");
    app.SetCommandLine(static_cast<int>(arguments.size()), arguments.data());
    started = app.InitInstance();
  }
  ~RunningApp() {
    if (CWnd* main = app.m_pMainWnd; main != nullptr && ::IsWindow(main->m_hWnd)) {
      main->SendMessage(WM_CLOSE);
      RunFor(app, milliseconds(50));
    }
    app.ExitInstance();
  }
  GtkWidget* Window() const {
    return app.m_pMainWnd != nullptr ? ui::GtkBackend::Current()->WidgetOf(app.m_pMainWnd->m_hWnd) : nullptr;
  }

  CLbxWinApp app;
  BOOL started = FALSE;
};

TEST_F(AppGtkTest, StartingShowsTheSplashThenTheMainWindowWithANewDiscLabel) {
  RunningApp running;
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(300));
  ASSERT_NE(CSplashWnd::Current(), nullptr) << "the splash shows while the program starts";
  GtkWidget* splash = ui::GtkBackend::Current()->WidgetOf(CSplashWnd::Current()->m_hWnd);
  ASSERT_TRUE(splash);
  EXPECT_GT(ScreenCapture(splash, OutputFolder() + "/app-splash.png"), 8u);

  // After 1.5 s the splash goes and asks for the first label, a disc label
  // made without a question.
  RunFor(app, milliseconds(1700));
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(app.ActiveDocument(), nullptr);
  EXPECT_EQ(app.m_nLabelKind, CLbxApp::kLabelDisc);
  EXPECT_FALSE(app.m_bNewWithoutDialog);
  ASSERT_NE(frame->m_pView, nullptr);
  EXPECT_NE(frame->m_pView->GetCurrentContainer(), nullptr);

  GtkWidget* window = running.Window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(gtk_widget_get_mapped(window));
  EXPECT_EQ(Labels(FindMenuBar(window)),
            (std::vector<std::string>{"_File", "_Edit", "_Import", "_Graphics", "_Arrangement", "_View", "_Help"}));
  // Bars in their places: main and sub bar on top, the edit bar on the
  // left, the rulers along the view, the status bar at the bottom.
  const auto place = [&](UINT id) {
    CRect r(0, 0, 0, 0);
    CWnd* bar = frame->GetDlgItem(static_cast<int>(id));
    if (bar == nullptr || !bar->IsWindowVisible()) return r;
    bar->GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
  };
  const CRect mainBar = place(CMainFrame::kMainBarId);
  const CRect subBar = place(CMainFrame::kSubBarId);
  const CRect editBar = place(CMainFrame::kEditBarId);
  const CRect horRuler = place(CMainFrame::kHorRulerId);
  const CRect verRuler = place(CMainFrame::kVerRulerId);
  const CRect status = place(AFX_IDW_STATUS_BAR);
  CRect view;
  frame->m_pView->GetWindowRect(&view);
  frame->ScreenToClient(&view);
  EXPECT_EQ(mainBar.top, 0);
  EXPECT_EQ(subBar.top, mainBar.bottom);
  EXPECT_EQ(editBar.top, subBar.bottom);
  EXPECT_EQ(horRuler.top, subBar.bottom);
  EXPECT_EQ(horRuler.left, editBar.right);
  EXPECT_EQ(horRuler.Height(), 20);
  EXPECT_EQ(verRuler.top, horRuler.bottom);
  EXPECT_EQ(verRuler.Width(), 19);
  EXPECT_EQ(view.left, verRuler.right);
  EXPECT_EQ(view.top, horRuler.bottom);
  EXPECT_EQ(view.bottom, status.top);
  // The status panes: the disc's diameters and the zoom.
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(CMainFrame::kSizePane), CString("In=43 mm, Out=116 mm"));
  EXPECT_NE(frame->m_wndStatusBar.GetPaneText(CMainFrame::kZoomPane).Find('%'), -1);

  RunFor(app, milliseconds(300));
  EXPECT_GT(ScreenCapture(window, OutputFolder() + "/app-main-window.png"), 16u);
}

// Runs the program until the script is done (or a time runs out); answers
// the step that did not finish.
std::string RunScript(CLbxWinApp& app, GtkScript& script, milliseconds limit) {
  script.Start();
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!script.Done() && std::chrono::steady_clock::now() < until) RunFor(app, milliseconds(50));
  return script.Waiting();
}

TEST_F(AppGtkTest, AJacketMadeSavedAndOpenedAgainThroughTheWindow) {
  const fs::path folder = fs::path(OutputFolder()) / "app-session";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string saved = (folder / "cover.kv4").string();

  // Started as the user starts it: after the splash the first label is
  // there and File New asks what to make.
  RunningApp running;
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(2000));
  ASSERT_FALSE(app.m_bNewWithoutDialog);
  GtkWidget* window = running.Window();
  ASSERT_TRUE(window);

  GtkScript script;
  PointerClick click;
  CString product;
  // File > Create New: the kind dialog, then the layout chooser.
  script.Add("File > Create New", [&] {
    GtkWidget* item = OpenMenuPath(window, {"_File", "Create _New..."});
    if (item == nullptr) return false;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    CloseMenus(window);
    return true;
  });
  script.Add("CD/DVD Jacket", [&] {
    HWND dialog = FindShownWindow("Select");
    if (dialog == nullptr) return false;
    static bool shot = false;
    if (!shot) {
      shot = ScreenCapture(ui::GtkBackend::Current()->WidgetOf(dialog), OutputFolder() + "/app-dialog-select.png") > 4;
      return false;
    }
    return click.At(ControlWidget(dialog, IDC_DISC_JACKET));
  });
  script.Add("Select Layout: OK", [&] {
    HWND dialog = FindShownWindow("Select Layout");
    if (dialog == nullptr) return false;
    auto* chooser = dynamic_cast<CSelectFormDlg*>(CWnd::FromHandlePermanent(dialog));
    if (chooser == nullptr || chooser->m_pForm == nullptr) return false;
    product = chooser->m_pForm->definition.productName;
    ScreenCapture(ui::GtkBackend::Current()->WidgetOf(dialog), OutputFolder() + "/app-dialog-layout.png");
    gtk_button_clicked(GTK_BUTTON(ControlWidget(dialog, IDOK)));
    return true;
  });
  // File > Save As: the name typed into the file dialog.
  script.Add("File > Save As", [&] {
    if (FindShownWindow("Select Layout") != nullptr || app.m_nLabelKind != CLbxApp::kLabelJacket) return false;
    GtkWidget* item = OpenMenuPath(window, {"_File", "Save _As..."});
    if (item == nullptr) return false;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    CloseMenus(window);
    return true;
  });
  script.Add("Save As: name and OK", [&] {
    HWND dialog = FindShownWindow("Save As");
    if (dialog == nullptr) return false;
    gtk_entry_set_text(GTK_ENTRY(ControlWidget(dialog, edt1)), saved.c_str());
    gtk_button_clicked(GTK_BUTTON(ControlWidget(dialog, IDOK)));
    return true;
  });
  // File > Create New again: a disc label replaces the jacket.
  script.Add("File > Create New (a label)", [&] {
    if (FindShownWindow("Save As") != nullptr || !fs::exists(saved)) return false;
    GtkWidget* item = OpenMenuPath(window, {"_File", "Create _New..."});
    if (item == nullptr) return false;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    CloseMenus(window);
    return true;
  });
  script.Add("CD/DVD Label", [&] {
    HWND dialog = FindShownWindow("Select");
    return dialog != nullptr && click.At(ControlWidget(dialog, IDC_DISC_LABEL));
  });
  // File > Open: the document listed with its preview.
  script.Add("File > Open", [&] {
    if (FindShownWindow("Select") != nullptr || app.m_nLabelKind != CLbxApp::kLabelDisc) return false;
    GtkWidget* item = OpenMenuPath(window, {"_File", "_Open..."});
    if (item == nullptr) return false;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    CloseMenus(window);
    return true;
  });
  bool previewShown = false;
  CString listed;
  script.Add("Open: preview and OK", [&] {
    HWND dialog = FindShownWindow("Open");
    if (dialog == nullptr) return false;
    auto* open = dynamic_cast<CFileOpenDlg*>(CWnd::FromHandlePermanent(dialog));
    if (open == nullptr) return false;
    previewShown = open->m_pPreview != nullptr;
    listed = open->m_strFileName;
    ScreenCapture(ui::GtkBackend::Current()->WidgetOf(dialog), OutputFolder() + "/app-dialog-open.png");
    gtk_button_clicked(GTK_BUTTON(ControlWidget(dialog, IDOK)));
    return true;
  });
  script.Add("the jacket again", [&] { return FindShownWindow("Open") == nullptr; });
  const std::string unfinished = RunScript(app, script, milliseconds(20000));
  ASSERT_EQ(unfinished, "");
  RunFor(app, milliseconds(800));

  EXPECT_TRUE(previewShown) << "the open dialog shows the document's preview";
  EXPECT_EQ(listed, CString("cover.kv4"));
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), CString(saved.c_str()));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(app.m_nLabelKind, CLbxApp::kLabelJacket);
  EXPECT_EQ(doc->sheet.definition.groupName, CString(sheet_group::kJacket));
  EXPECT_EQ(doc->sheet.definition.productName, product);
  EXPECT_GT(ScreenCapture(window, OutputFolder() + "/app-jacket.png"), 8u);
}

TEST_F(AppGtkTest, ASecondStartRaisesTheFirstWindowAndEnds) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(400));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  frame->ShowWindow(SW_MINIMIZE);
  RunFor(app, milliseconds(200));
  ASSERT_TRUE(frame->IsIconic());

  // The program itself, started again as a user starts it.
  const char* build = std::getenv("KAVELO_BINARY_DIR");
  const std::string program = (fs::path(build ? build : "..") / "bin" / "kavelo").string();
  PROCESS_INFORMATION second{};
  ASSERT_TRUE(CreateProcessFromArguments({program, "-nologo"}, "", &second));
  DWORD code = STILL_ACTIVE;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until && GetExitCodeProcess(second.hProcess, &code) && code == STILL_ACTIVE) {
    RunFor(app, milliseconds(50));
  }
  CloseHandle(second.hProcess);
  CloseHandle(second.hThread);
  EXPECT_NE(code, STILL_ACTIVE) << "the second start ends";
  EXPECT_NE(code, 0u) << "without starting";
  RunFor(app, milliseconds(500));
  EXPECT_FALSE(frame->IsIconic()) << "the first window is restored";
  EXPECT_EQ(::GetForegroundWindow(), frame->m_hWnd);
  GtkWidget* window = running.Window();
  EXPECT_TRUE(gtk_widget_get_mapped(window));
  EXPECT_FALSE(gdk_window_get_state(gtk_widget_get_window(window)) & GDK_WINDOW_STATE_ICONIFIED);
}

// The controls of a dialog whose widgets GTK did not give the size of
// their window (a combo box shows its field only), as "id:WxH/wxh".
std::vector<std::string> ControlsOffTemplate(HWND dialog) {
  std::vector<std::string> off;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    GtkWidget* widget = ui::GtkBackend::Current()->WidgetOf(child);
    if (widget == nullptr || !gtk_widget_get_mapped(widget)) continue;
    CRect rect;
    ::GetWindowRect(child, &rect);
    char cls[32] = {};
    ::GetClassNameA(child, cls, sizeof cls);
    int height = rect.Height();
    if (std::string(cls) == "ComboBox") height = std::min(height, 24);
    const int w = gtk_widget_get_allocated_width(widget);
    const int h = gtk_widget_get_allocated_height(widget);
    if (std::abs(w - rect.Width()) > 1 || std::abs(h - height) > 1) {
      off.push_back(std::to_string(::GetDlgCtrlID(child)) + ":" + std::to_string(rect.Width()) + "x" +
                    std::to_string(height) + "/" + std::to_string(w) + "x" + std::to_string(h));
    }
  }
  return off;
}

TEST_F(AppGtkTest, EveryDialogOfTheShellKeepsItsTemplateGeometry) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(300));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  struct Shown {
    const char* name;
    std::function<CDialog*()> make;
  };
  CWnd* anchor = frame->m_wndSubBar.GetDlgItem(ID_TEXT_COLOR);
  const Shown dialogs[] = {
      {"about", [&] { return new CAboutDlg(frame); }},
      {"select", [&] { return new CSelectTypeDlg(frame); }},
      {"layout", [&] { return new CSelectFormDlg(app.m_listForms, frame); }},
      {"open", [&] { return new CFileOpenDlg(frame); }},
      {"blur", [&] { return new CSetEffectDlg(frame); }},
      {"grid", [&] { return new CGridDialog(frame); }},
      {"colour-picker", [&] { return new CPaletteDialog(anchor, frame); }},
      {"edit-palette", [&] { return new CPaletteConfigDlg(frame); }},
      {"display-colour", [&] { return new CChangeColorDlg(frame); }},
      {"editing-face",
       [&] {
         auto* face = new CChangeLabelDlg(frame);
         face->m_pView = frame->m_pView;
         return face;
       }},
      {"notice", [&] { return new CMessageBoxDlg(frame); }},
      {"options", [&] { return new COptionDlg(frame); }},
      {"tray", [&] { return new CTraySizeDlg(frame); }},
  };
  const UINT templates[] = {IDD_ABOUT,         IDD_SELECT_TYPE,    IDD_SELECT_LAYOUT, IDD_FILE_OPEN, IDD_BLUR_SETTINGS,
                            IDD_GRID_SETTINGS, IDD_COLOR_PICKER,   IDD_EDIT_PALETTE,  IDD_DISPLAY_COLOR,
                            IDD_EDITING_FACE,  IDD_NOTICE,         IDD_OPTIONS,       IDD_TRAY};
  for (size_t i = 0; i < std::size(dialogs); ++i) {
    SCOPED_TRACE(dialogs[i].name);
    std::unique_ptr<CDialog> dialog(dialogs[i].make());
    ASSERT_TRUE(dialog->Create(templates[i], frame));
    dialog->ShowWindow(SW_SHOW);
    RunFor(app, milliseconds(250));
    GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(dialog->m_hWnd);
    ASSERT_TRUE(window);
    EXPECT_EQ(ControlsOffTemplate(dialog->m_hWnd), std::vector<std::string>{});
    EXPECT_GT(ScreenCapture(window, OutputFolder() + "/app-dialog-" + dialogs[i].name + ".png"), 2u);
    dialog->DestroyWindow();
    RunFor(app, milliseconds(50));
  }
  // The wait box shows itself.
  {
    CWaitDlg wait(frame);
    RunFor(app, milliseconds(250));
    EXPECT_EQ(ControlsOffTemplate(wait.m_hWnd), std::vector<std::string>{});
    ScreenCapture(ui::GtkBackend::Current()->WidgetOf(wait.m_hWnd), OutputFolder() + "/app-dialog-wait.png");
  }
}

}  // namespace

namespace {

// Sends the view a mouse message at a logical point, as the window would.
void ViewMouse(CLbxView* view, UINT message, DPOINT logical, UINT flags = 0) {
  const DPOINT device = view->LogicalToDevice(logical);
  view->SendMessage(message, flags, MAKELPARAM(static_cast<int>(device.x), static_cast<int>(device.y)));
}

void ViewDrag(CLbxWinApp& app, CLbxView* view, DPOINT from, DPOINT to, UINT flags = 0) {
  ViewMouse(view, WM_LBUTTONDOWN, from, flags | MK_LBUTTON);
  ViewMouse(view, WM_MOUSEMOVE, {(from.x + to.x) / 2, (from.y + to.y) / 2}, flags | MK_LBUTTON);
  ViewMouse(view, WM_MOUSEMOVE, to, flags | MK_LBUTTON);
  ViewMouse(view, WM_LBUTTONUP, to, flags);
  RunFor(app, milliseconds(60));
}

}  // namespace

// The second program of the clipboard test: it reads the parts another
// program copied, through the display's clipboard, and writes how many it
// found into the file its parent names.
TEST(AppGtkClipboardReader, ReadsThePartsAnotherProgramCopied) {
  const char* result = std::getenv("KAVELO_CLIPBOARD_RESULT");
  if (result == nullptr) GTEST_SKIP() << "run by the clipboard test only";
  ASSERT_TRUE(ui::GtkBackend::Start());
  const UINT format = ::RegisterClipboardFormatA(CLbxView::kClipboardFormat);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HANDLE data = ::GetClipboardData(format);
  size_t count = 0;
  if (data != nullptr) {
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(data));
    std::vector<CVwParts*> parts = CLbxView::ReadClipboardParts(bytes, GlobalSize(data), nullptr);
    GlobalUnlock(data);
    count = parts.size();
    for (CVwParts* part : parts) delete part;
  }
  ::CloseClipboard();
  std::ofstream(result) << count;
  ui::SetBackend(nullptr);
}

TEST_F(AppGtkTest, EditingALabelInTheWindowAndCopyingItsPartsToAnotherProgram) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(400));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CLbxView* view = frame->m_pView;
  ASSERT_NE(view, nullptr);
  CVwPartsContainer* face = view->GetCurrentFace();
  ASSERT_NE(face, nullptr);
  const auto command = [&](UINT id) {
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    RunFor(app, milliseconds(60));
  };

  command(ID_TOOL_RECTANGLE);
  ViewDrag(app, view, {-350, -300}, {-50, -100});
  command(ID_TOOL_CIRCLE);
  ViewDrag(app, view, {50, 50}, {350, 350});
  view->GetToolManager()->SetTool(face, CVwTool::kPoint, new CVwBezierParts, nullptr, nullptr);
  for (const DPOINT p : {DPOINT{-350, 150}, DPOINT{-250, 380}, DPOINT{-100, 200}}) {
    ViewMouse(view, WM_MOUSEMOVE, p);
    ViewMouse(view, WM_LBUTTONDOWN, p, MK_LBUTTON);
    ViewMouse(view, WM_LBUTTONUP, p);
  }
  ViewMouse(view, WM_LBUTTONDBLCLK, {-100, 200}, MK_LBUTTON);
  // The text prompt is a real window: the script types and presses OK.
  GtkScript script;
  script.Add("the text prompt", [] {
    HWND prompt = FindShownWindow("Text Settings");
    if (prompt == nullptr) return false;
    ::SetDlgItemTextA(prompt, IDC_TEXT_INPUT, "Kavelo");
    ::SendMessageA(prompt, WM_COMMAND, IDOK, 0);
    return true;
  });
  script.Start();
  command(ID_IMPORT_TEXT);
  EXPECT_TRUE(script.Done()) << script.Waiting();
  ASSERT_EQ(face->GetParts().GetCount(), 4);
  GtkWidget* window = running.Window();
  RunFor(app, milliseconds(300));
  EXPECT_GT(ScreenCapture(window, OutputFolder() + "/view-drawn.png"), 16u);

  // The rubber band with the rectangle and the circle, then a copy moved
  // with Ctrl; the screenshot shows the copies selected.
  ViewDrag(app, view, {-420, -420}, {420, 420}, MK_SHIFT);
  ASSERT_GE(face->GetSelection().GetCount(), 2);
  ViewDrag(app, view, {-200, -200}, {-100, -600}, MK_CONTROL);
  EXPECT_GE(face->GetParts().GetCount(), 6);
  RunFor(app, milliseconds(300));
  EXPECT_GT(ScreenCapture(window, OutputFolder() + "/view-copied.png"), 16u);

  // The selection on the display's clipboard, read by another program.
  command(ID_EDIT_COPY);
  const size_t copied = face->GetSelection().GetCount();
  const std::string result = (fs::path(OutputFolder()) / "clipboard-count.txt").string();
  fs::remove(result);
  setenv("KAVELO_CLIPBOARD_RESULT", result.c_str(), 1);
  const char* build = std::getenv("KAVELO_BINARY_DIR");
  const std::string program = (fs::path(build ? build : "..") / "bin" / "app_gtk_tests").string();
  PROCESS_INFORMATION reader{};
  ASSERT_TRUE(CreateProcessFromArguments(
      {program, "--gtest_filter=AppGtkClipboardReader.ReadsThePartsAnotherProgramCopied"}, "", &reader));
  unsetenv("KAVELO_CLIPBOARD_RESULT");
  DWORD code = STILL_ACTIVE;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until && GetExitCodeProcess(reader.hProcess, &code) &&
         code == STILL_ACTIVE) {
    RunFor(app, milliseconds(50));
  }
  CloseHandle(reader.hProcess);
  CloseHandle(reader.hThread);
  EXPECT_EQ(code, 0u);
  size_t read = 0;
  std::ifstream(result) >> read;
  EXPECT_EQ(read, copied) << "the other program read every copied part";
  // The edits are not to be saved: closing would otherwise ask.
  app.ActiveDocument()->SetModifiedFlag(FALSE);
}
