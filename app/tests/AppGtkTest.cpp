// The program on a private X server: its main window, dialogs and a scripted
// session through the real GTK widgets.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/dc/GradationPresets.h"
#include "app/document/label/LbxDoc.h"
#include "app/editor/view/LbxView.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwParts.h"
#include "modules/twain/SourceResources.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/MemFile.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/Messages.h"
#include "app/editor/frame/MainFrm.h"
#include "app/editor/frame/ToolButton.h"
#include "app/editor/frame/ToolButtonBar.h"
#include "app/res/BrowserResource.h"
#include "app/res/resource.h"
#include "app/shell/SplashWnd.h"
#include "app/AboutDlg.h"
#include "app/SelectFormDlg.h"
#include "app/SelectTypeDlg.h"
#include "app/editor/dialogs/ChangeColorDlg.h"
#include "app/editor/dialogs/ChangeLabelDlg.h"
#include "app/editor/dialogs/GridDialog.h"
#include "app/shell/MessageBoxDlg.h"
#include "app/editor/dialogs/OptionDlg.h"
#include "app/editor/dialogs/SetEffectDlg.h"
#include "app/sheets/palette/PaletteConfigDlg.h"
#include "app/sheets/text/FontSheet.h"
#include "app/sheets/figure/FigureSheet.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/sheets/picture/DibSheet.h"
#include "app/sheets/tests/SheetTestSupport.h"
#include "app/sheets/palette/PaletteDialog.h"
#include "app/shell/TraySizeDlg.h"
#include "app/shell/WaitDlg.h"
#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "app/shell/SDIDocTemplate.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/text/widetext/CDWTextParts.h"
#include "platform/ui/frames/PaintDC.h"
#include "app/editor/dialogs/FileOpenDlg.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/processes/Process.h"
#include "platform/system/processes/Thread.h"
#include "app/tests/GtkScript.h"
#include "app/tests/RunningApp.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/detail/TextClipboard.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XKeyboard.h"
#include "platform/ui/gtk/testing/XMouse.h"
#include "testing/ScopedEnvironment.h"

using namespace uitest;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

class AppGtkTest : public DisplaySuite {
 protected:
  static void SetUpTestSuite() {
    StartDisplay(DisplayOptions{.runtimeFolder = true});
    // Pictures taken a moment after a click show the controls' final state,
    // not a radio button's or a switch's transition half way.
    if (ui::GtkBackend::Current()) g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
  }
};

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

TEST_F(AppGtkTest, StartingShowsTheSplashThenTheMainWindowWithANewDiscLabel) {
  RunningApp running;
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  ASSERT_NE(CSplashWnd::Current(), nullptr) << "the splash shows while the program starts";
  // Its picture once it painted: a machine slow enough to outlast the
  // splash's time meanwhile has nothing left to look at.
  RunFor(app, milliseconds(300));
  if (CSplashWnd* shown = CSplashWnd::Current()) {
    GtkWidget* splash = ui::GtkBackend::Current()->WidgetOf(shown->m_hWnd);
    ASSERT_TRUE(splash);
    EXPECT_GT(ScreenCapture(splash, OutputFolder() + "/app-splash.png"), 8u);
  }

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

// Idle passes as the program's message loop makes them (idle work, then
// every message it brought) until one brings nothing; answers how many it
// took, or `limit` when the program never settles.
int PassesToSettle(CLbxWinApp& app, int limit) {
  for (int pass = 0; pass < limit; ++pass) {
    for (LONG count = 0; app.OnIdle(count); ++count) {
    }
    bool any = false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (!app.PreTranslateMessage(&msg)) DispatchMessageW(&msg);
    }
    if (!any) return pass;
  }
  return limit;
}

// The pointer moves onto a widget's centre (GDK_MOTION_NOTIFY) or leaves
// it for another program's window (GDK_LEAVE_NOTIFY): the event GTK hands
// the widget.
void PointerEvent(GtkWidget* widget, GdkEventType type) {
  // An owner-drawn button shows as a drawing area (with its own window) in
  // a container.
  if (GTK_IS_CONTAINER(widget) && !GTK_IS_DRAWING_AREA(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* it = children; it; it = it->next) {
      if (GTK_IS_DRAWING_AREA(it->data)) widget = GTK_WIDGET(it->data);
    }
    g_list_free(children);
  }
  GdkWindow* window = gtk_widget_get_window(widget);
  const double x = gtk_widget_get_allocated_width(widget) / 2.0;
  const double y = gtk_widget_get_allocated_height(widget) / 2.0;
  int rootX = 0, rootY = 0;
  gdk_window_get_origin(window, &rootX, &rootY);
  GdkEvent* event = gdk_event_new(type);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  gdk_event_set_device(event, pointer);
  if (type == GDK_MOTION_NOTIFY) {
    event->motion.window = GDK_WINDOW(g_object_ref(window));
    event->motion.x = x;
    event->motion.y = y;
    event->motion.x_root = rootX + x;
    event->motion.y_root = rootY + y;
  } else {
    event->crossing.window = GDK_WINDOW(g_object_ref(window));
    event->crossing.x = -5;
    event->crossing.y = -5;
    event->crossing.x_root = rootX - 5;
    event->crossing.y_root = rootY - 5;
    event->crossing.mode = GDK_CROSSING_NORMAL;
    event->crossing.detail = GDK_NOTIFY_NONLINEAR;
  }
  gtk_widget_event(widget, event);
  gdk_event_free(event);
  SettleFor(milliseconds(30));
}

TEST_F(AppGtkTest, TheBarsSettleWhenIdleAndUnderThePointer) {
  // Idle work updates the bars; a bar that draws a button again on every
  // pass keeps the program busy for ever and its window never shows.
  RunningApp running;
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  // The splash goes after 1.5 s (later on a busy machine) and the window
  // takes input.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    RunFor(app, milliseconds(300));
  } while ((CSplashWnd::Current() != nullptr || app.MainFrame() == nullptr || !app.MainFrame()->IsWindowEnabled()) &&
           std::chrono::steady_clock::now() < limit);
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->m_pView, nullptr);
  ASSERT_TRUE(frame->IsWindowEnabled());
  EXPECT_LT(PassesToSettle(app, 20), 3) << "the new label's window keeps repainting";

  // The pointer rests on each button of the edit and sub bars in turn.
  const std::vector<CToolButtonBar*> bars = {&frame->m_wndEditBar, &frame->m_wndSubBar, &frame->m_wndMainBar};
  for (CToolButtonBar* bar : bars) {
    for (const auto& button : bar->Buttons()) {
      if (!button || !button->m_hWnd || !button->IsWindowVisible()) continue;
      GtkWidget* widget = ui::GtkBackend::Current()->WidgetOf(button->m_hWnd);
      ASSERT_TRUE(widget);
      PointerEvent(widget, GDK_MOTION_NOTIFY);
      SCOPED_TRACE(testing::Message() << "button " << button->GetDlgCtrlID());
      EXPECT_LT(PassesToSettle(app, 20), 4);
      // A disabled button hears nothing of the mouse.
      if (!button->IsWindowEnabled()) continue;
      EXPECT_TRUE(button->m_bHover) << "the pointer reached the button";
      if (button->m_nState != CToolButton::kLatched) {
        EXPECT_EQ(button->m_nState, CToolButton::kHot);
      }
    }
  }

  // The pointer leaves the window straight from a button (as when a dialog
  // the button opened comes up over it): the button is not left hot.
  CToolButton* diameter = frame->m_wndMainBar.FindButton(ID_DIAMETER_SETTINGS);
  ASSERT_NE(diameter, nullptr);
  GtkWidget* diameterWidget = ui::GtkBackend::Current()->WidgetOf(diameter->m_hWnd);
  PointerEvent(diameterWidget, GDK_MOTION_NOTIFY);
  PassesToSettle(app, 20);
  ASSERT_TRUE(diameter->m_bHover);
  PointerEvent(diameterWidget, GDK_LEAVE_NOTIFY);
  PassesToSettle(app, 20);
  EXPECT_FALSE(diameter->m_bHover) << "the button stays highlighted";
  EXPECT_EQ(diameter->m_nState, CToolButton::kNormal);
}

// The share of pixels that differ between two pictures of one size (1 for
// pictures that cannot be compared).
double PicturesDiffer(const std::string& a, const std::string& b) {
  cairo_surface_t* first = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* second = cairo_image_surface_create_from_png(b.c_str());
  double share = 1;
  const int w = cairo_image_surface_get_width(first);
  const int h = cairo_image_surface_get_height(first);
  if (cairo_surface_status(first) == CAIRO_STATUS_SUCCESS && cairo_surface_status(second) == CAIRO_STATUS_SUCCESS &&
      w == cairo_image_surface_get_width(second) && h == cairo_image_surface_get_height(second) && w > 0 && h > 0) {
    int differing = 0;
    for (int y = 0; y < h; ++y) {
      const auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(first) + y * cairo_image_surface_get_stride(first));
      const auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(second) + y * cairo_image_surface_get_stride(second));
      for (int x = 0; x < w; ++x) differing += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
    }
    share = static_cast<double>(differing) / (w * h);
  }
  cairo_surface_destroy(first);
  cairo_surface_destroy(second);
  return share;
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

TEST_F(AppGtkTest, TheOpenDialogShowsAnAccentedNameAndReturnOpensIt) {
  const fs::path folder = fs::path(OutputFolder()) / "open-return";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string saved = (folder / "Mon \xC3\xA9tiquette \xC3\xA9t\xC3\xA9 2.kv4").string();

  RunningApp running;
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(1500));
  ASSERT_TRUE(app.ActiveDocument()->OnSaveDocument(saved.c_str()));
  app.WriteProfileString("UseFolderList", "DefFolder", folder.c_str());
  GtkWidget* window = running.Window();
  ASSERT_TRUE(window);

  GtkScript script;
  script.Add("File > Open", [&] {
    GtkWidget* item = OpenMenuPath(window, {"_File", "_Open..."});
    if (item == nullptr) return false;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    CloseMenus(window);
    return true;
  });
  bool onFiles = false;
  int ticks = 0;
  script.Add("Open: Return", [&] {
    HWND dialog = FindShownWindow("Open");
    // The dialog is looked at once it has been painted.
    if (dialog == nullptr || ++ticks < 4) return false;
    GtkWidget* shown = ui::GtkBackend::Current()->WidgetOf(dialog);
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(gtk_widget_get_toplevel(shown)));
    GtkWidget* list = ControlWidget(dialog, IDC_FILE_LIST);
    onFiles = focus != nullptr && (focus == list || gtk_widget_is_ancestor(focus, list));
    ScreenCapture(gtk_widget_get_toplevel(shown), OutputFolder() + "/app-dialog-open-accents.png");
    gtk_test_widget_send_key(focus != nullptr ? focus : shown, GDK_KEY_Return, static_cast<GdkModifierType>(0));
    return true;
  });
  script.Add("opened", [&] { return FindShownWindow("Open") == nullptr; });
  const std::string unfinished = RunScript(app, script, milliseconds(15000));
  // A dialog that Return did not close is closed for the next test.
  for (const char* caption : {"Select Folder", "Open"}) {
    if (HWND left = FindShownWindow(caption)) ::SendMessageW(left, WM_COMMAND, IDCANCEL, 0);
  }
  RunFor(app, milliseconds(500));
  EXPECT_EQ(unfinished, "");
  EXPECT_TRUE(onFiles) << "the keys start on the file list";
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(std::string(doc->GetPathName().GetString()), saved);
  const char* title = gtk_window_get_title(GTK_WINDOW(window));
  EXPECT_EQ(std::string(title != nullptr ? title : "").rfind("Mon \xC3\xA9tiquette \xC3\xA9t\xC3\xA9 2.kv4", 0), 0u)
      << (title != nullptr ? title : "");
}

// The parts of every label of the document.
int PartCount(const CLbxDoc& doc) {
  int count = 0;
  for (const auto& container : doc.containers) count += static_cast<int>(container->GetParts().GetCount());
  return count;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A label opened from its file, its parts deleted, and the same file
// opened again through File > Open, with the keyboard and the mouse: the
// question names the file, and each answer keeps the label's name. Yes
// saves the change into the file itself and reads it back; No reads the
// file as it is; Cancel changes nothing; a file that cannot be read again
// leaves the label with its change, still to be saved.
TEST_F(AppGtkTest, OpeningTheOpenChangedLabelAgainAsksByItsNameAndKeepsIt) {
  struct Answer {
    const char* name;
    int button;
    bool damagedMeanwhile;  // the file is spoilt on disk before the answer
    bool changed;           // the label is still marked changed after
    bool partsBack;         // the file's parts are shown again
    bool fileHasChange;     // the file on disk holds the deletion
  };
  const Answer answers[] = {
      {"Yes", IDYES, false, false, false, true},
      {"No", IDNO, false, false, true, false},
      {"Cancel", IDCANCEL, false, true, false, false},
      {"No, the file spoilt meanwhile", IDNO, true, true, false, false},
  };
  const fs::path sample = fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "data/samples/Sample2.kvt";
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.name);
    const fs::path folder = fs::path(OutputFolder()) / "open-again";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "s1.kv4";
    fs::copy_file(sample, file);
    const std::string original = FileBytes(file);

    RunningApp running({"-nologo", file.c_str()});
    ASSERT_TRUE(running.started);
    CLbxWinApp& app = running.app;
    RunFor(app, milliseconds(1500));
    GtkWidget* window = running.Window();
    ASSERT_TRUE(window);
    CLbxDoc* doc = app.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetPathName(), CString(file.c_str()));
    const int parts = PartCount(*doc);
    ASSERT_GT(parts, 0) << "the sample has parts to delete";

    GtkScript script;
    CString question, told;
    bool savedAs = false;
    script.Add("Ctrl+A, Delete", [&] { return TypeKeys(window, {"Control_L+a", "Delete"}); });
    script.Add("the parts deleted", [&] { return PartCount(*doc) == 0 && doc->IsModified(); });
    script.Add("Ctrl+O", [&] { return TypeKeys(window, {"Control_L+o"}); });
    HWND open = nullptr;
    script.Add("the Open dialog on the label's file", [&] {
      open = FindShownWindow("Open");
      auto* dialog = dynamic_cast<CFileOpenDlg*>(CWnd::FromHandlePermanent(open));
      return dialog != nullptr && dialog->m_strFileName == "s1.kv4";
    });
    HWND box = nullptr;
    script.Add("OK", ClickUntil([&] { return ControlWidget(open, IDOK); },
                                [&] { return (box = FindShownWindow("Ondix Kavelo")) != nullptr; }));
    script.Add(answer.name, [&] {
      ::GetDlgItemTextA(box, 0xFFFF, question.GetBuffer(256), 256);
      question.ReleaseBuffer();
      ScreenCapture(ui::GtkBackend::Current()->WidgetOf(box), OutputFolder() + "/open-again-question.png");
      if (answer.damagedMeanwhile) std::ofstream(file, std::ios::binary | std::ios::trunc) << "spoilt";
      return true;
    });
    script.Add("the answer clicked", ClickUntil([&] { return ControlWidget(box, answer.button); },
                                                [&] { return !::IsWindow(box) || !::IsWindowVisible(box); }));
    // What follows the answer: a Save As (cancelled, to go on) or a
    // message (answered), until the window stands alone.
    script.Add("the label's window alone", [&] {
      if (HWND saveAs = FindShownWindow("Save As")) {
        savedAs = true;
        ::PostMessageW(saveAs, WM_COMMAND, IDCANCEL, 0);
        return false;
      }
      if (HWND message = FindShownWindow("Ondix Kavelo")) {
        if (told.IsEmpty()) {
          ::GetDlgItemTextA(message, 0xFFFF, told.GetBuffer(512), 512);
          told.ReleaseBuffer();
        }
        ClickWithMouse(ControlWidget(message, IDOK));
        return false;
      }
      return FindShownWindow("Open") == nullptr;
    });
    script.StopWhenStuck(std::chrono::seconds(60), [] {
      for (const char* caption : {"Save As", "Ondix Kavelo", "Open"}) {
        if (HWND left = FindShownWindow(caption)) ::PostMessageW(left, WM_COMMAND, IDCANCEL, 0);
      }
    });
    EXPECT_EQ(RunScript(app, script, milliseconds(120000)), "");
    RunFor(app, milliseconds(300));
    ScreenCapture(window, OutputFolder() + "/open-again-" + std::to_string(&answer - answers) + ".png");

    EXPECT_EQ(question, CString("Save changes to s1.kv4?"));
    EXPECT_FALSE(savedAs) << "the label's own file is not asked for again";
    EXPECT_EQ(answer.damagedMeanwhile, !told.IsEmpty()) << "the file that cannot be read again is told: " << told;
    EXPECT_EQ(doc->GetPathName(), CString(file.c_str()));
    const char* title = gtk_window_get_title(GTK_WINDOW(window));
    EXPECT_STREQ(title, "s1.kv4 - Ondix Kavelo");
    EXPECT_EQ(doc->IsModified() != FALSE, answer.changed);
    EXPECT_EQ(PartCount(*doc), answer.partsBack ? parts : 0);
    if (!answer.damagedMeanwhile) EXPECT_EQ(FileBytes(file) != original, answer.fileHasChange);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"s1.kv4"}) << "nothing is written beside the label's file";
    // Nothing is left to ask when the program is closed.
    doc->SetModifiedFlag(FALSE);
  }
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
  EXPECT_EQ(code, 0u) << "its work, handing over to the running designer, is done";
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

// A text's frame fitted to its words on the view's context, as the view
// shows it.
void FitToText(CLbxView* view, CCDWTextParts* text) {
  CClientDC dc(view);
  view->OnPrepareDC(&dc);
  text->AutoSizeFrame(&dc);
  text->UpdateTransformedPoints();
  view->InvalidateView();
}

// Where the tests' texts are placed, above the hole, before they are
// sized to their text.
constexpr DRECT kTextPlace{-300, -420, 300, -300};

// A disc-label text in DejaVu Sans of `size` tenths of a point at
// kTextPlace, sized to its text.
CCDWTextParts* AddFittedText(CLbxView* view, WORD size) {
  auto* text = new CCDWTextParts;
  TEXTSTYLE style;
  std::strncpy(style.face, "DejaVu Sans", TEXTSTYLE::kFaceBytes - 1);
  style.size = size;
  text->SetTextStyle(style);
  text->SetWideText(u"Label");
  text->Format().autoSize = 1;
  text->SetFrameDRect(&kTextPlace);
  view->GetCurrentContainer()->AddPart(text);
  FitToText(view, text);
  return text;
}

TEST_F(AppGtkTest, ATextPartEditedThroughEveryPageOfTheTextSheet) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CLbxView* view = frame->m_pView;
  ASSERT_NE(view, nullptr);
  CVwPartsContainer* face = view->GetCurrentContainer();
  ASSERT_NE(face, nullptr);
  GtkWidget* window = running.Window();
  ASSERT_TRUE(window);

  CCDWTextParts* part = AddFittedText(view, 200);
  RunFor(app, milliseconds(400));
  ScreenCapture(window, OutputFolder() + "/app-text-before.png");

  CFontSheet sheet(IDS_TEXT_SETTINGS, frame);
  sheet.LoadFromPart(*part);
  GtkScript script;
  HWND shown = nullptr;
  auto tab = [&](int index) {
    gtk_notebook_set_current_page(GTK_NOTEBOOK(ControlWidget(shown, AFX_IDC_TAB_CONTROL)), index);
    return sheet.GetActiveIndex() == index;
  };
  // A picture one tick after the change, once GTK has drawn it.
  bool settled = false;
  auto shoot = [&](const char* name) {
    settled = !settled;
    if (settled) return false;
    ScreenCapture(ui::GtkBackend::Current()->WidgetOf(shown), OutputFolder() + "/app-text-sheet-" + name + ".png");
    return true;
  };
  script.Add("the text", [&] {
    shown = FindShownWindow("Text Settings");
    if (shown == nullptr) return false;
    GtkWidget* box = ControlWidget(sheet.InputPage().m_hWnd, IDC_TEXT_INPUT);
    if (GTK_IS_SCROLLED_WINDOW(box)) box = gtk_bin_get_child(GTK_BIN(box));
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(box)), "Étiquette café\n日本語のラベル", -1);
    return true;
  });
  script.Add("text page picture", [&] { return shoot("text"); });
  script.Add("settings page", [&] { return tab(1); });
  script.Add("a Japanese face, 36 points", [&] {
    const HWND faces = GetDlgItem(sheet.StylePage().m_hWnd, IDC_FONT_FACE);
    const auto index = SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("IPAGothic"));
    if (index < 0) return false;
    gtk_combo_box_set_active(GTK_COMBO_BOX(ControlWidget(sheet.StylePage().m_hWnd, IDC_FONT_FACE)), static_cast<int>(index));
    const HWND sizes = GetDlgItem(sheet.StylePage().m_hWnd, IDC_FONT_SIZE);
    const auto size = SendMessageA(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("36"));
    gtk_combo_box_set_active(GTK_COMBO_BOX(ControlWidget(sheet.StylePage().m_hWnd, IDC_FONT_SIZE)), static_cast<int>(size));
    gtk_button_clicked(GTK_BUTTON(ControlWidget(sheet.StylePage().m_hWnd, IDC_BOLD)));
    return true;
  });
  script.Add("settings page picture", [&] { return shoot("settings"); });
  script.Add("colour page", [&] { return tab(2); });
  script.Add("a gradation", [&] {
    gtk_button_clicked(GTK_BUTTON(ControlWidget(sheet.ColorPage().m_hWnd, IDC_GRADATION)));
    return sheet.ColorPage().m_fill.kind == TEXTFILL::kGradation;
  });
  PointerClick click;
  script.Add("the start colour button", [&] { return click.At(ControlWidget(sheet.ColorPage().m_hWnd, IDC_START_COLOR)); });
  script.Add("red from the picker", [&] {
    const HWND picker = GetCapture();
    if (picker == nullptr || picker == sheet.ColorPage().m_hWnd) return false;
    SendMessageW(picker, WM_LBUTTONUP, 0, MAKELPARAM(4 + 15 * 16 + 8, 4 + 8));
    return true;
  });
  script.Add("the radial pattern", [&] {
    if (GetCapture() != nullptr) return false;
    const CPoint cell = sheet.ColorPage().Colors().m_chooser.CellRect(5).CenterPoint();
    sheet.ColorPage().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    return true;
  });
  script.Add("colour page picture", [&] { return shoot("colour"); });
  script.Add("shadow page", [&] { return tab(3); });
  script.Add("a shadow", [&] {
    gtk_button_clicked(GTK_BUTTON(ControlWidget(sheet.ShadowPage().m_hWnd, IDC_ADD_SHADOW)));
    return sheet.ShadowPage().m_shadow.on == 1;
  });
  script.Add("the shadow position dialog", [&] { return click.At(ControlWidget(sheet.ShadowPage().m_hWnd, IDC_SHADOW_POSITION)); });
  bool positionShot = false;
  bool pictureButtons = false;
  script.Add("down and to the left", [&] {
    const HWND dialog = FindShownWindow("Shadow Position");
    if (dialog == nullptr) return false;
    if (!positionShot) {
      positionShot = ScreenCapture(ui::GtkBackend::Current()->WidgetOf(dialog), OutputFolder() + "/app-text-sheet-shadow-position.png") > 4;
      return false;
    }
    GtkWidget* corner = ControlWidget(dialog, IDC_SHADOW_POSITION_FIRST + 6);
    pictureButtons = !gtk_toggle_button_get_mode(GTK_TOGGLE_BUTTON(corner)) && gtk_button_get_image(GTK_BUTTON(corner)) != nullptr;
    gtk_button_clicked(GTK_BUTTON(corner));
    gtk_button_clicked(GTK_BUTTON(ControlWidget(dialog, IDOK)));
    return true;
  });
  script.Add("shadow page picture", [&] { return FindShownWindow("Shadow Position") == nullptr && shoot("shadow"); });
  script.Add("border page", [&] { return tab(4); });
  script.Add("a border half a millimetre wide", [&] {
    gtk_button_clicked(GTK_BUTTON(ControlWidget(sheet.OutlinePage().m_hWnd, IDC_ADD_BORDER)));
    gtk_entry_set_text(GTK_ENTRY(ControlWidget(sheet.OutlinePage().m_hWnd, IDC_BORDER_WIDTH)), "0.5");
    return sheet.OutlinePage().m_border.on == 1 && sheet.OutlinePage().m_border.width == 5;
  });
  script.Add("border page picture", [&] { return shoot("border"); });
  script.Add("distortion page", [&] { return tab(5); });
  script.Add("distort", [&] {
    gtk_button_clicked(GTK_BUTTON(ControlWidget(sheet.DistortionPage().m_hWnd, IDC_DISTORT)));
    return sheet.DistortionPage().m_block.mode == TEXTLAYOUT::kEnvelope;
  });
  script.Add("the arch shape", [&] {
    CFontHenkeiPage& page = sheet.DistortionPage();
    const CPoint cell(page.GridRect().left + page.CellSize().cx * 2 + 4, page.GridRect().top + 4);
    page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    return page.m_block.Shape() == 2;
  });
  script.Add("distortion page picture", [&] { return shoot("distortion"); });
  script.Add("OK", [&] {
    gtk_button_clicked(GTK_BUTTON(ControlWidget(shown, IDOK)));
    return true;
  });
  // A script stuck half way closes the sheet rather than hang.
  script.StopWhenStuck(std::chrono::seconds(60), [&] { PostMessageW(shown, WM_COMMAND, IDCANCEL, 0); });
  script.Start();
  const INT_PTR result = sheet.DoModal();
  ASSERT_EQ(result, IDOK) << "the script stopped at: " << script.Waiting();

  sheet.StoreIntoPart(part);
  FitToText(view, part);
  RunFor(app, milliseconds(500));
  ScreenCapture(window, OutputFolder() + "/app-text-after.png");
  EXPECT_EQ(WString(part->GetWideText()), u"\u00C9tiquette caf\u00E9\r\u65E5\u672C\u8A9E\u306E\u30E9\u30D9\u30EB");
  EXPECT_STREQ(part->GetTextStyle().face, "IPAGothic");
  EXPECT_EQ(part->GetTextStyle().size, 360);
  EXPECT_EQ(part->GetTextStyle().styleBits, TEXTSTYLE::kBold);
  EXPECT_EQ(part->GetTextStyle().fill.kind, TEXTFILL::kGradation);
  EXPECT_EQ(part->GetTextStyle().fill.stopColor[0], RGB(255, 0, 0));
  EXPECT_EQ(part->GetTextStyle().fill.gradShape, 1u);
  EXPECT_EQ(part->GetTextStyle().shadowOn, 1);
  EXPECT_EQ(part->GetTextStyle().shadowX, -7);
  EXPECT_EQ(part->GetTextStyle().shadowY, 7);
  EXPECT_TRUE(pictureButtons) << "the positions show their pictures on buttons that stay in";
  EXPECT_EQ(part->GetTextStyle().outlineOn, 1);
  EXPECT_EQ(part->GetTextStyle().OutlineWidth(), 5);
  EXPECT_EQ(part->Layout().mode, TEXTLAYOUT::kEnvelope);
  EXPECT_EQ(part->Layout().envelope.preset, 2);
  // The label shows the change: the part is larger and the window shows it.
  DPOINT corners[4];
  part->GetFrame(corners, 0);
  EXPECT_GT(corners[1].x - corners[0].x, kTextPlace.right - kTextPlace.left) << "36 points, wider text";
  EXPECT_GT(PicturesDiffer(OutputFolder() + "/app-text-before.png", OutputFolder() + "/app-text-after.png"), 0.005);
}

// GTK's warnings and criticals, kept while the object lives; they are
// still written to the log. (GLib takes one writer for the life of the
// process: it is set the first time.)
class GtkWarnings {
 public:
  GtkWarnings() {
    static const bool writing = (g_log_set_writer_func(&GtkWarnings::Write, nullptr, nullptr), true);
    (void)writing;
    s_current = this;
  }
  ~GtkWarnings() { s_current = nullptr; }
  GtkWarnings(const GtkWarnings&) = delete;
  GtkWarnings& operator=(const GtkWarnings&) = delete;
  const std::vector<std::string>& Messages() const { return m_messages; }

 private:
  static GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (s_current != nullptr && (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL))) {
      std::string domain, message;
      for (gsize i = 0; i < count; ++i) {
        const std::string key = fields[i].key;
        const auto* value = static_cast<const char*>(fields[i].value);
        const std::string text =
            fields[i].length < 0 ? std::string(value) : std::string(value, static_cast<size_t>(fields[i].length));
        if (key == "GLIB_DOMAIN") domain = text;
        if (key == "MESSAGE") message = text;
      }
      if (domain == "Gtk") s_current->m_messages.push_back(message);
    }
    return g_log_writer_default(level, fields, count, data);
  }
  static inline GtkWarnings* s_current = nullptr;
  std::vector<std::string> m_messages;
};

// A text "Label" in DejaVu Sans at 24 points: a face every machine the
// tests run on has, so that the sheet's boxes read alike everywhere.
CCDWTextParts LabelInDejaVuSans() {
  CCDWTextParts part;
  part.SetWideText(u"Label");
  TEXTSTYLE style;
  std::strncpy(style.face, "DejaVu Sans", TEXTSTYLE::kFaceBytes - 1);
  style.size = 240;
  part.SetTextStyle(style);
  return part;
}

// The text sheet of a part, opened over the designer's main window and
// driven by a script whose first step waits for the sheet on the screen;
// its last step waits for the sheet to close, so that a sheet that a
// message box holds open at OK (a value it refuses) is a stuck script too;
// a stuck script cancels the program's message box, if one is up, and the
// sheet.
class TextSheetScript {
 public:
  TextSheetScript(CMainFrame* frame, const CCDWTextParts& part) : sheet(IDS_TEXT_SETTINGS, frame) {
    sheet.LoadFromPart(part);
    script.Add("the sheet", [this] {
      shown = FindShownWindow("Text Settings");
      if (shown == nullptr) return false;
      window = ui::GtkBackend::Current()->WidgetOf(shown);
      return true;
    });
  }
  // Keys in one step ("Control_L+v": v with Ctrl held); the X server takes
  // them in order.
  bool Keys(std::initializer_list<std::string> names) {
    EXPECT_TRUE(TypeKeys(window, names)) << "the X server makes no key events";
    return true;
  }
  INT_PTR Run() {
    script.Add("the sheet closed", [this] { return !::IsWindowVisible(shown); });
    script.StopWhenStuck(std::chrono::seconds(60), [this] {
      if (HWND told = FindShownWindow(AfxGetAppName())) PostMessageW(told, WM_COMMAND, IDCANCEL, 0);
      PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
    });
    script.Start();
    return sheet.DoModal();
  }

  CFontSheet sheet;
  GtkScript script;
  HWND shown = nullptr;
  GtkWidget* window = nullptr;
};

// The text box of the text sheet at its limit of 1024 characters, typed
// and pasted into on the keyboard: what passes the limit is refused, a
// paste keeps what fits (never half of a character that takes two UTF-16
// units) and the page says so in a note at the box, the box shows what its
// control has and the part gets, and GTK has nothing to warn of.
TEST_F(AppGtkTest, TheTextBoxKeepsWhatFitsItsLimitWhenTypedOrPastedInto) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CCDWTextParts part;
  part.SetWideText(u"Label");
  // The clipboard's text starts with a character of two UTF-16 units, so
  // that a paste with room for one unit left keeps none of it.
  WString clip = u"\U0001F600";
  while (clip.size() < 1030) clip += static_cast<char16_t>(u'0' + clip.size() % 10);
  ui::detail::SetClipboardText(clip);

  TextSheetScript typing(frame, part);
  CFontSheet& sheet = typing.sheet;
  GtkWarnings warnings;
  GtkWidget* box = nullptr;
  const auto control = [&] { return GetDlgItem(sheet.InputPage().m_hWnd, IDC_TEXT_INPUT); };
  const auto controlText = [&] {
    std::vector<WCHAR> text(static_cast<size_t>(GetWindowTextLengthW(control())) + 1, 0);
    GetWindowTextW(control(), text.data(), static_cast<int>(text.size()));
    return WString(text.data());
  };
  const auto boxText = [&] {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(box));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    const WString wide = Utf8ToUtf16(text);
    g_free(text);
    return wide;
  };
  const auto keys = [&](std::initializer_list<std::string> names) { return typing.Keys(names); };
  // What the box and its control both show once the keys have done their
  // work; each step ends with a key that changes the text, so that a key
  // refused before it has been dealt with too. A letter typed at the start
  // of a full box is refused where it was typed, and the caret stays there
  // (Delete then takes the first letter); an '&' typed is a plain
  // character, not a mnemonic to drop.
  const WString full = u"Label" + clip.substr(0, 1019);
  const WString roomForOne = full.substr(1);
  const WString ampersand = u"&" + roomForOne;
  const WString withTwoUnits = roomForOne.substr(0, roomForOne.size() - 1) + u"\U0001F600";
  WString inControl, inBox;
  const auto shows = [&](const WString& text) {
    inControl = controlText();
    inBox = boxText();
    return inControl == text && inBox == text;
  };
  PointerClick click;
  GtkScript& script = typing.script;
  script.Add("the box", [&] {
    box = ControlWidget(sheet.InputPage().m_hWnd, IDC_TEXT_INPUT);
    if (GTK_IS_SCROLLED_WINDOW(box)) box = gtk_bin_get_child(GTK_BIN(box));
    return true;
  });
  script.Add("a click in the box", [&] { return click.At(box); });
  script.Add("the box with the keyboard", [&] {
    return GetFocus() == control() && gtk_widget_has_focus(box) && keys({"Control_L+v"});
  });
  script.Add("the paste cut to the limit, and told at the box", [&] {
    const HWND note = ui::testing::Driver::NoteUnder(control());
    return shows(full) && ui::testing::Driver::Text(note) == "Please enter characters between 1 - 1024." &&
           keys({"Control_L+Home", "z", "Delete"});
  });
  script.Add("a typed letter refused", [&] {
    return shows(roomForOne) && keys({"Control_L+v", "Shift_L+ampersand"});
  });
  script.Add("nothing of a character too wide pasted, one unit typed", [&] {
    return shows(ampersand) && keys({"BackSpace", "Control_L+End", "BackSpace", "Control_L+v"});
  });
  script.Add("a character of two units pasted into room for two", [&] {
    if (!shows(withTwoUnits)) return false;
    PostMessageW(typing.shown, WM_COMMAND, IDOK, 0);
    return true;
  });
  const INT_PTR result = typing.Run();
  EXPECT_TRUE(warnings.Messages().empty()) << warnings.Messages().size() << " warnings from GTK, the first: "
                                           << warnings.Messages().front();
  const auto ends = [](const WString& text) {
    const size_t shown = std::min<size_t>(text.size(), 4);
    return std::to_string(text.size()) + " units, \"" + Utf16ToUtf8(text.substr(0, shown)) + "..." +
           Utf16ToUtf8(text.substr(text.size() - shown)) + "\"";
  };
  ASSERT_EQ(result, IDOK) << "the script stopped at: " << script.Waiting() << "; the box shows " << ends(inBox)
                          << ", its control " << ends(inControl);
  sheet.StoreIntoPart(&part);
  EXPECT_EQ(WString(part.GetWideText()), withTwoUnits);
}

// Text Settings' boxes typed into on the X server's keyboard: in Character
// Spacing, Ctrl+A then 3, 4, a comma and 5 shows 34 and "You can only type
// a number here." after the comma, then 50 at its most with the slider at
// its end and the note that the value was adjusted, where the comma and
// the 345 taken as 50 went by without a word, and Ctrl+Z takes the typing
// back to 0 and a second Ctrl+Z brings 50 again, where the page's writing
// of the 0 left nothing to bring back; in Size, 367 typed over 24
// goes back to 24 on Ctrl+Z, where it went back to 36, comes again on a
// second Ctrl+Z and goes back again on Alt+Backspace; OK keeps 24 points
// and a spacing of 50.
TEST_F(AppGtkTest, TextSettingsTellsWhatItsSpacingBoxRefusesAndUndoTakesBackTheTyping) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CCDWTextParts part = LabelInDejaVuSans();

  TextSheetScript typing(frame, part);
  CFontSheet& sheet = typing.sheet;
  GtkScript& script = typing.script;
  const auto page = [&] { return sheet.StylePage().m_hWnd; };
  const auto keys = [&](std::initializer_list<std::string> names) { return typing.Keys(names); };
  // The box holds the text and shows it, and the note under it says what
  // is given (nothing: no note).
  std::string held, note;
  const auto shows = [&](int id, const std::string& text, const std::string& told) {
    const HWND box = GetDlgItem(page(), id);
    GtkWidget* field = ControlWidget(page(), id);
    if (GTK_IS_COMBO_BOX(field)) field = gtk_bin_get_child(GTK_BIN(field));
    held = ui::testing::Driver::Text(box);
    note = ui::testing::Driver::Text(ui::testing::Driver::NoteUnder(box));
    return held == text && gtk_entry_get_text(GTK_ENTRY(field)) == text && note == told;
  };
  const std::string onlyNumbers = "You can only type a number here.";
  const std::string adjusted = "An incorrect value was set. The value has been automatically adjusted.";
  const auto entry = [&](int id) {
    GtkWidget* field = ControlWidget(page(), id);
    return GTK_IS_COMBO_BOX(field) ? gtk_bin_get_child(GTK_BIN(field)) : field;
  };
  const auto hasKeyboard = [&](int id) { return [&, id] { return gtk_widget_has_focus(entry(id)) != FALSE; }; };
  script.Add("the settings page", [&] {
    gtk_notebook_set_current_page(GTK_NOTEBOOK(ControlWidget(typing.shown, AFX_IDC_TAB_CONTROL)), 1);
    return sheet.GetActiveIndex() == 1;
  });
  // A click that comes while the page is still being shown is lost.
  script.Add("a click in Character Spacing",
             ClickUntil([&] { return entry(IDC_CHAR_SPACING); }, hasKeyboard(IDC_CHAR_SPACING)));
  script.Add("34, typed", [&] { return keys({"Control_L+a", "3", "4", "comma"}); });
  script.Add("the comma refused and told", [&] { return shows(IDC_CHAR_SPACING, "34", onlyNumbers) && keys({"5"}); });
  script.Add("345 taken as 50 and told", [&] {
    return shows(IDC_CHAR_SPACING, "50", adjusted) &&
           SendDlgItemMessageW(page(), IDC_CHAR_SPACING_SLIDER, TBM_GETPOS, 0, 0) == 100 && keys({"Control_L+z"});
  });
  script.Add("the spacing typed taken back", [&] {
    return shows(IDC_CHAR_SPACING, "0", "") &&
           SendDlgItemMessageW(page(), IDC_CHAR_SPACING_SLIDER, TBM_GETPOS, 0, 0) == 50 && keys({"Control_L+z"});
  });
  script.Add("and brought again", [&] { return shows(IDC_CHAR_SPACING, "50", ""); });
  script.Add("a click in Size", ClickUntil([&] { return entry(IDC_FONT_SIZE); }, hasKeyboard(IDC_FONT_SIZE)));
  script.Add("367 typed over 24", [&] { return keys({"End", "Shift_L+Home", "3", "6", "7"}); });
  script.Add("Ctrl+Z", [&] { return shows(IDC_FONT_SIZE, "367", "") && keys({"Control_L+z"}); });
  script.Add("Ctrl+Z again", [&] { return shows(IDC_FONT_SIZE, "24", "") && keys({"Control_L+z"}); });
  script.Add("Alt+Backspace", [&] { return shows(IDC_FONT_SIZE, "367", "") && keys({"Alt_L+BackSpace"}); });
  script.Add("OK", [&] {
    if (!shows(IDC_FONT_SIZE, "24", "")) return false;
    PostMessageW(typing.shown, WM_COMMAND, IDOK, 0);
    return true;
  });
  const INT_PTR result = typing.Run();
  ASSERT_EQ(result, IDOK) << "the script stopped at: " << script.Waiting() << "; the box holds \"" << held
                          << "\", its note \"" << note << "\"";
  sheet.StoreIntoPart(&part);
  EXPECT_EQ(part.GetTextStyle().size, 240);
  EXPECT_EQ(part.Format().charSpacing, 50);
}

// Text Settings' Character Spacing told on the X server's keyboard of 345
// taken as 50: its note covers no control of the sheet, a click on Line
// Spacing gives that box the keyboard at once and lets the note go, and
// the 3 typed next lands there, so that OK keeps a spacing of 50 and a
// line spacing of 3. The note lay over Line Spacing and took the click,
// the keyboard stayed in Character Spacing and the 3 went there.
TEST_F(AppGtkTest, TextSettingsSpacingNoteLetsTheNextBoxTakeItsClickAndKeys) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CCDWTextParts part = LabelInDejaVuSans();
  TextSheetScript typing(frame, part);
  CFontSheet& sheet = typing.sheet;
  GtkScript& script = typing.script;
  const auto page = [&] { return sheet.StylePage().m_hWnd; };
  const auto entry = [&](int id) { return ControlWidget(page(), id); };
  const auto hasKeyboard = [&](int id) { return [&, id] { return gtk_widget_has_focus(entry(id)) != FALSE; }; };
  const auto note = [&] { return ui::testing::Driver::NoteUnder(GetDlgItem(page(), IDC_CHAR_SPACING)); };
  std::vector<int> covered;
  script.Add("the settings page", [&] {
    gtk_notebook_set_current_page(GTK_NOTEBOOK(ControlWidget(typing.shown, AFX_IDC_TAB_CONTROL)), 1);
    return sheet.GetActiveIndex() == 1;
  });
  script.Add("a click in Character Spacing",
             ClickUntil([&] { return entry(IDC_CHAR_SPACING); }, hasKeyboard(IDC_CHAR_SPACING)));
  script.Add("345 typed", [&] { return typing.Keys({"Control_L+a", "3", "4", "5"}); });
  script.Add("taken as 50 and told", [&] {
    if (ui::testing::Driver::Text(GetDlgItem(page(), IDC_CHAR_SPACING)) != "50" || note() == nullptr) return false;
    covered = ui::testing::Driver::ControlsUnderNote(GetDlgItem(page(), IDC_CHAR_SPACING));
    return true;
  });
  script.Add("a click in Line Spacing", ClickUntil([&] { return entry(IDC_LINE_SPACING); }, hasKeyboard(IDC_LINE_SPACING)));
  script.Add("the note gone, 3 typed", [&] { return note() == nullptr && typing.Keys({"3"}); });
  script.Add("OK", [&] {
    if (ui::testing::Driver::Text(GetDlgItem(page(), IDC_LINE_SPACING)) != "3") return false;
    PostMessageW(typing.shown, WM_COMMAND, IDOK, 0);
    return true;
  });
  ASSERT_EQ(typing.Run(), IDOK) << "the script stopped at: " << script.Waiting();
  EXPECT_EQ(covered, std::vector<int>{}) << "the note lay over other controls";
  sheet.StoreIntoPart(&part);
  EXPECT_EQ(part.Format().charSpacing, 50);
  EXPECT_EQ(part.Format().lineSpacing, 3);
}

// Text Settings' text box on the X server's pointer and keyboard: a right
// click in it shows the page's own menu (Undo, Cut, Copy, Paste, Delete,
// Select All), its items enabled as the box's selection, its text, its undo
// step and the clipboard allow, and each item chosen with the pointer acts
// on the box: Undo takes the typing back as Ctrl+Z does, and again brings
// it back; Copy and Delete take the selection the box shows, the caret at
// its start, and the key typed next lands where it was; Select All shows
// the whole text selected; Paste replaces the selection and Cut takes it to
// the clipboard; OK keeps what the box shows. GTK's own menu of the text
// view came instead, without Undo, and the page's never did.
TEST_F(AppGtkTest, TheTextBoxsRightClickMenuIsThePagesAndActsOnTheBox) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CCDWTextParts part;
  part.SetWideText(u"Label");
  ui::detail::SetClipboardText(u"CD ");

  TextSheetScript menus(frame, part);
  CFontSheet& sheet = menus.sheet;
  GtkScript& script = menus.script;
  GtkWarnings warnings;
  GtkWidget* box = nullptr;
  const auto control = [&] { return GetDlgItem(sheet.InputPage().m_hWnd, IDC_TEXT_INPUT); };
  // What the box's control holds and what the box shows, and whether the
  // box shows all of it selected.
  std::string held, shown;
  const auto shows = [&](const std::string& text, bool allSelected) {
    held = ui::testing::Driver::Text(control());
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(box));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* utf8 = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    shown = utf8;
    g_free(utf8);
    const bool all = gtk_text_buffer_get_selection_bounds(buffer, &start, &end) && gtk_text_iter_is_start(&start) &&
                     gtk_text_iter_is_end(&end);
    return held == text && shown == text && (!allSelected || all);
  };
  // The labels of the open menu's items, and of those enabled.
  std::vector<std::string> seen, enabled;
  const auto read = [&](GtkWidget* menu) {
    seen = Labels(menu);
    enabled.clear();
    for (const std::string& label : seen) {
      if (gtk_widget_is_sensitive(MenuItemLabelled(menu, label.c_str()))) enabled.push_back(label);
    }
  };
  const std::vector<std::string> everything{"_Undo", "Cu_t", "_Copy", "_Paste", "_Delete", "Select _All"};
  const std::vector<std::string> noSelection{"_Undo", "_Paste", "Select _All"};
  const std::vector<std::string> allSelected{"_Undo", "Cu_t", "_Copy", "_Paste", "_Delete"};
  const struct Round {
    std::vector<std::string> keys;  // typed before the right click
    const char* item;
    std::vector<std::string> enabled;
    std::string then;
    bool allSelected = false;
    const char16_t* clipboard = nullptr;  // what the item put there
  } rounds[] = {
      {{"Control_L+End", "space", "d", "i", "s", "c"}, "_Undo", noSelection, "Label"},
      {{}, "_Undo", noSelection, "Label disc"},
      {{"Shift_L+Left", "Shift_L+Left", "Shift_L+Left", "Shift_L+Left"},
       "_Copy", everything, "Label disc", false, u"disc"},
      {{}, "_Delete", everything, "Label "},
      {{"x"}, "Select _All", noSelection, "Label x", true},
      {{}, "_Paste", allSelected, "disc"},
      {{"Shift_L+Left", "Shift_L+Left"}, "Cu_t", everything, "di", false, u"sc"},
      {{}, "_Paste", noSelection, "disc"},
  };
  PointerClick click;
  script.Add("the box", [&] {
    box = ControlWidget(sheet.InputPage().m_hWnd, IDC_TEXT_INPUT);
    if (GTK_IS_SCROLLED_WINDOW(box)) box = gtk_bin_get_child(GTK_BIN(box));
    return true;
  });
  script.Add("a click in the box", [&] { return click.At(box); });
  script.Add("the box with the keyboard", [&] { return GetFocus() == control() && gtk_widget_has_focus(box); });
  for (const Round& round : rounds) {
    const std::string name = std::string("the menu's ") + round.item + " for \"" + round.then + "\"";
    script.Add(name + ": a right click", [&] {
      EXPECT_TRUE(TypeKeys(menus.window, round.keys) && uitest::ClickOnWidget(box, 3))
          << "the X server makes no input events";
      return true;
    });
    script.Add(name + ": the menu", [&] {
      GtkWidget* menu = OpenPopupMenu();
      if (menu == nullptr) return false;
      read(menu);
      if (seen != everything || enabled != round.enabled) {
        ADD_FAILURE() << "the menu offers " << ::testing::PrintToString(seen) << ", enabled "
                      << ::testing::PrintToString(enabled);
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        PostMessageW(menus.shown, WM_COMMAND, IDCANCEL, 0);
        return false;
      }
      return uitest::ClickOnWidget(MenuItemLabelled(menu, round.item));
    });
    script.Add(name + ": done", [&] {
      return OpenPopupMenu() == nullptr && shows(round.then, round.allSelected) &&
             (round.clipboard == nullptr || ui::detail::GetClipboardText() == round.clipboard);
    });
  }
  script.Add("OK", [&] {
    PostMessageW(menus.shown, WM_COMMAND, IDOK, 0);
    return true;
  });
  const INT_PTR result = menus.Run();
  EXPECT_TRUE(warnings.Messages().empty()) << warnings.Messages().size() << " warnings from GTK, the first: "
                                           << warnings.Messages().front();
  ASSERT_EQ(result, IDOK) << "the script stopped at: " << script.Waiting() << "; the box holds \"" << held
                          << "\" and shows \"" << shown << "\"";
  sheet.StoreIntoPart(&part);
  EXPECT_EQ(WString(part.GetWideText()), u"disc");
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

// How many pixels of a line on the screen differ from those of the line
// beside it: a dotted focus mark drawn along the line shows as every other
// one of its pixels. The line runs across from `from` to `to` at y = `at`,
// beside the line above it, or `down` from `from` to `to` at x = `at`,
// beside the line left of it.
int MarkedPixels(int from, int to, int at, bool down = false) {
  const int length = to - from;
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* shown = down ? gdk_pixbuf_get_from_window(root, at - 1, from, 2, length)
                          : gdk_pixbuf_get_from_window(root, from, at - 1, length, 2);
  if (shown == nullptr) return -1;
  const int channels = gdk_pixbuf_get_n_channels(shown);
  const int stride = gdk_pixbuf_get_rowstride(shown);
  // From a pixel of the line to the one beside it, and to the next along it.
  const int beside = down ? channels : stride;
  const int along = down ? stride : channels;
  const guchar* pixels = gdk_pixbuf_get_pixels(shown);
  int marked = 0;
  for (int i = 0; i < length; ++i) {
    if (std::memcmp(pixels + i * along, pixels + beside + i * along, 3) != 0) ++marked;
  }
  g_object_unref(shown);
  return marked;
}

// What a test places is not to be saved: the program does not ask.
struct Unsaved {
  CLbxWinApp& app;
  ~Unsaved() {
    if (CLbxDoc* doc = app.ActiveDocument()) doc->SetModifiedFlag(FALSE);
  }
};

// Text Settings opened from the edit bar's Text button, as a person opens
// it: a text typed on the X server's keyboard the moment it is on the
// screen lands in its box and OK places it; a text of nothing but a line
// break (Enter in the box) is refused at OK with the text page's message,
// the sheet stays open with the keyboard in the box, and Cancel places
// nothing. The keyboard went to the sheet's tabs, where the text typed at
// once went nowhere and Enter pressed OK, which placed an empty text part.
TEST_F(AppGtkTest, TextSettingsTakesATextTypedAtOnceAndPlacesNoEmptyText) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame != nullptr && frame->m_pView != nullptr);
  CVwPartsContainer* face = frame->m_pView->GetCurrentContainer();
  ASSERT_NE(face, nullptr);
  Unsaved unsaved{app};
  const struct {
    const char* what;
    std::vector<std::string> typed;
    const char16_t* boxHolds;
    bool placed;
  } cases[] = {{"a text typed at once", {"a", "b", "c"}, u"abc", true},
               {"a line break alone", {"Return"}, nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int partsBefore = face->GetParts().GetCount();
    GtkScript script;
    HWND shown = nullptr;
    GtkWidget* window = nullptr;
    CFontSheet* sheet = nullptr;
    const auto box = [&] { return ::GetDlgItem(sheet->InputPage().m_hWnd, IDC_TEXT_INPUT); };
    const auto boxText = [&] {
      std::vector<WCHAR> text(static_cast<size_t>(::GetWindowTextLengthW(box())) + 1, 0);
      ::GetWindowTextW(box(), text.data(), static_cast<int>(text.size()));
      return WString(text.data());
    };
    const HWND textButton = frame->m_wndEditBar.FindButton(ID_IMPORT_TEXT)->m_hWnd;
    script.Add("Text", ClickUntil([&] { return ui::GtkBackend::Current()->WidgetOf(textButton); },
                                  [&] { return (shown = FindShownWindow("Text Settings")) != nullptr; }));
    bool typed = false;
    bool answered = false;
    HWND message = nullptr;
    script.Add("typed as soon as it is on the screen", [&] {
      window = ui::GtkBackend::Current()->WidgetOf(shown);
      sheet = dynamic_cast<CFontSheet*>(CWnd::FromHandlePermanent(shown));
      if (sheet == nullptr || gtk_widget_get_window(window) == nullptr ||
          !gdk_window_is_viewable(gtk_widget_get_window(window))) {
        return false;
      }
      if (!typed) typed = TypeKeys(window, c.typed);
      return typed && (c.boxHolds == nullptr ? !boxText().empty() : boxText() == c.boxHolds);
    });
    if (c.placed) {
      script.Add("OK", ClickUntil([&] { return ControlWidget(shown, IDOK); },
                                  [&] { return FindShownWindow("Text Settings") == nullptr; }));
    } else {
      script.Add("OK, refused", ClickUntil([&] { return ControlWidget(shown, IDOK); },
                                           [&] { return (message = FindShownWindow(AfxGetAppName())) != nullptr; }));
      script.Add("the text page's message", [&] {
        const HWND text = ::GetDlgItem(message, 0xFFFF);
        return text == nullptr || ui::testing::Driver::Text(text) == "Please enter characters between 1 - 1024.";
      });
      script.Add("Enter to the message", [&] {
        if (!answered) answered = TypeKeys(ui::GtkBackend::Current()->WidgetOf(message), {"Return"});
        return answered && FindShownWindow(AfxGetAppName()) == nullptr;
      });
      script.Add("the keyboard back in the box",
                 [&] { return FindShownWindow("Text Settings") == shown && ::GetFocus() == box(); });
      script.Add("Cancel", ClickUntil([&] { return ControlWidget(shown, IDCANCEL); },
                                      [&] { return FindShownWindow("Text Settings") == nullptr; }));
    }
    script.StopWhenStuck(std::chrono::seconds(30), [] {
      for (const char* caption : {AfxGetAppName(), "Text Settings"}) {
        if (HWND open = FindShownWindow(caption)) ::PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
      }
    });
    ASSERT_EQ(RunScript(app, script, milliseconds(90000)), "");
    RunFor(app, milliseconds(200));
    ASSERT_EQ(face->GetParts().GetCount(), partsBefore + (c.placed ? 1 : 0));
    if (c.placed) {
      bool found = false;
      for (POSITION at = face->GetParts().GetHeadPosition(); at != nullptr;) {
        const auto* part = dynamic_cast<const CCDWTextParts*>(face->GetParts().GetNext(at));
        found = found || (part != nullptr && WString(part->GetWideText()) == c.boxHolds);
      }
      EXPECT_TRUE(found) << "no text part of the text typed";
    }
  }
}

// Where a widget is on the screen.
RECT ShownRect(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, originX = 0, originY = 0;
  gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
  return RECT{originX + x, originY + y, originX + x + gtk_widget_get_allocated_width(widget),
              originY + y + gtk_widget_get_allocated_height(widget)};
}

// The window titled `title` once it is on the screen: kept in `shown`, its
// GTK window in `window`.
bool WindowOnScreen(const char* title, HWND* shown, GtkWidget** window) {
  *shown = FindShownWindow(title);
  *window = *shown != nullptr ? ui::GtkBackend::Current()->WidgetOf(*shown) : nullptr;
  return *window != nullptr && gtk_widget_get_window(*window) != nullptr &&
         gdk_window_is_viewable(gtk_widget_get_window(*window));
}

// A step that presses Tab on the X server's keyboard into the window (once
// it is known), one at a time, each once the one before has moved the
// keyboard, until `reached`; it stops pressing after `most`, counted in
// `tabs`.
GtkScript::Step TabUntil(GtkWidget* const& window, std::function<bool()> reached, int most, int& tabs) {
  return [&window, reached, most, &tabs, before = HWND{nullptr}]() mutable {
    if (reached()) return true;
    if ((tabs > 0 && ::GetFocus() == before) || tabs == most) return false;
    before = ::GetFocus();
    if (TypeKeys(window, {"Tab"})) ++tabs;
    return false;
  };
}

// Steps that press each key of `moves` on the X server's keyboard into the
// window (once it is known) and wait for the choice it brings, then Enter.
void AddKeyedChoices(GtkScript& script, GtkWidget* const& window,
                     const std::vector<std::pair<std::string, int>>& moves, std::function<int()> chosen) {
  for (const auto& [key, choice] : moves) {
    bool typed = false;
    script.Add(key, [&window, chosen, key = key, choice = choice, typed]() mutable {
      if (!typed) typed = TypeKeys(window, {key});
      return chosen() == choice;
    });
  }
  script.Add("Enter", [&window] { return TypeKeys(window, {"Return"}); });
}

// Select Editing Face on a jacket with a back cover and Change Display
// Color, worked through the X server's keyboard alone: each opens with the
// keyboard on its choices, which show the focus mark then and only then;
// Tab goes to OK, Cancel and back to them; the arrows, Home and End choose
// as a click does, and Enter takes the choice. Tab went only between OK and
// Cancel, so that neither the back cover nor a colour could be had.
TEST_F(AppGtkTest, TheEditingFaceAndTheDisplayColourAreChosenOnTheKeyboard) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame != nullptr && frame->m_pView != nullptr);
  for (const auto& form : app.m_listForms) {
    if (form->definition.groupName == sheet_group::kJacket &&
        form->definition.productName == sheet_group::kStandardBackCover) {
      app.m_pNewForm = form.get();
    }
  }
  ASSERT_NE(app.m_pNewForm, nullptr);
  ASSERT_NE(app.m_pDocTemplate->OpenDocumentFile(nullptr), nullptr);
  app.m_nLabelKind = CLbxApp::kLabelJacket;
  RunFor(app, milliseconds(500));
  ASSERT_EQ(app.ActiveDocument()->containers.size(), 2u);
  app.WriteProfileInt("Config", "ColorPattern", 1);

  CChangeLabelDlg faces(frame);
  faces.m_pView = frame->m_pView;
  CChangeColorDlg colours(frame);
  const struct {
    const char* title;
    CDialog* dialog;
    int choices;
    int markInset;  // how far inside the frame of the choices the focus mark lies
    std::function<int()> chosen;
    std::vector<std::pair<std::string, int>> moves;
  } cases[] = {
      {"Select Editing Face", &faces, IDC_LAYOUT_PREVIEW, 4, [&] { return faces.m_nSelected; },
       {{"Down", 1}, {"Up", 0}, {"End", 1}}},
      {"Change Display Color", &colours, IDC_PREVIEW_AREA, 2, [&] { return colours.m_nPattern; },
       {{"Right", 2}, {"Down", 5}, {"Left", 4}, {"Up", 1}, {"Home", 0}, {"End", 5}, {"Up", 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    GtkScript script;
    HWND shown = nullptr;
    GtkWidget* window = nullptr;
    RECT mark{};
    const auto focusIn = [&](int id) { return GetFocus() == ::GetDlgItem(shown, id); };
    // The top line of the mark, away from its corners.
    const auto marked = [&] { return MarkedPixels(mark.left + 8, mark.right - 8, mark.top); };
    script.Add("the dialog", [&] {
      if (!WindowOnScreen(c.title, &shown, &window)) return false;
      mark = ShownRect(ControlWidget(shown, c.choices));
      InflateRect(&mark, -c.markInset, -c.markInset);
      return true;
    });
    script.Add("the keyboard on the choices, marked",
               [&] { return focusIn(c.choices) && marked() > (mark.right - mark.left) / 4; });
    for (const int id : {IDOK, IDCANCEL, c.choices}) {
      bool typed = false;
      script.Add("Tab", [&, id, typed]() mutable {
        if (!typed) typed = TypeKeys(window, {"Tab"});
        return focusIn(id);
      });
      if (id == IDOK) script.Add("OK with the keyboard, the choices unmarked", [&] { return marked() < 4; });
    }
    AddKeyedChoices(script, window, c.moves, c.chosen);
    script.StopWhenStuck(std::chrono::seconds(30), [&] { ::PostMessageW(shown, WM_COMMAND, IDCANCEL, 0); });
    script.Start();
    EXPECT_EQ(c.dialog->DoModal(), IDOK) << "the script stopped at: " << script.Waiting();
    EXPECT_EQ(c.chosen(), c.moves.back().second);
    RunFor(app, milliseconds(100));
  }
  EXPECT_EQ(app.GetProfileInt("Config", "ColorPattern", 1), 2) << "the colour chosen is not stored";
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
  // The text sheet is a real window: the script types and presses OK.
  GtkScript script;
  script.Add("the text sheet", [] {
    HWND shown = FindShownWindow("Text Settings");
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(shown));
    if (sheet == nullptr || sheet->GetActivePage() == nullptr) return false;
    GtkWidget* box = ControlWidget(sheet->GetActivePage()->m_hWnd, IDC_TEXT_INPUT);
    if (GTK_IS_SCROLLED_WINDOW(box)) box = gtk_bin_get_child(GTK_BIN(box));
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(box)), "Kavelo", -1);
    ::SendMessageA(shown, WM_COMMAND, IDOK, 0);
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

namespace {

// The machine's scanner: the source manager in its Windows folder, where
// the program looks for it, and one SANE device as the only source: SANE's
// test device ("test"), set up by its test.conf, or a device of ours whose
// cancel never returns ("stuck", modules/twain/tests/StuckScannerBackend.cpp),
// which SANE loads from the build's bin/sane through LD_LIBRARY_PATH.
class TestScanner {
 public:
  explicit TestScanner(const char* backend = "test") {
    const fs::path root = std::getenv("KAVELO_ROOT");
    const fs::path bin = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "bin";
    fs::create_directories(root);
    for (const char* name : {"libtwain_32.so", "libtwain_32.res"}) {
      m_installed.push_back(root / name);
      fs::copy_file(bin / name, root / name, fs::copy_options::overwrite_existing);
    }
    m_config = fs::path(OutputFolder()) / "sane";
    fs::create_directories(m_config);
    std::ofstream(m_config / "dll.conf") << backend << "\n";
    for (const char* file : {"stuck.log", "stuck.release"}) fs::remove(m_config / file);
    setenv("SANE_CONFIG_DIR", m_config.c_str(), 1);
    m_libraries.emplace("LD_LIBRARY_PATH", (bin / "sane").c_str());
  }
  ~TestScanner() {
    unsetenv("SANE_CONFIG_DIR");
    for (const fs::path& file : m_installed) fs::remove(file);
  }
  TestScanner(const TestScanner&) = delete;
  TestScanner& operator=(const TestScanner&) = delete;

  // What the test device scans, as lines of its test.conf; read each time
  // a scan opens the source manager. (The device keeps what an earlier
  // test.conf set and this one does not, so every setting is given.) Its
  // reads answer `readStatus` ("Default": the page).
  void Scans(const std::string& mode, int resolution, bool handScanner, bool slow,
             const std::string& readStatus = "Default") {
    std::ofstream(m_config / "test.conf") << "number_of_devices 1\ntest-picture \"Color pattern\"\nmode " << mode
                                          << "\ndepth 8\nresolution " << resolution << ".0\nhand-scanner "
                                          << (handScanner ? "true" : "false") << "\nread-delay "
                                          << (slow ? "true" : "false") << "\nread-delay-duration 200000\n"
                                          << "read-status-code \"" << readStatus << "\"\n";
  }

  // The stuck device's calls so far, a line each.
  std::string StuckCalls() const {
    std::ifstream log(m_config / "stuck.log");
    return std::string((std::istreambuf_iterator<char>(log)), {});
  }
  // Lets the stuck device's cancel return.
  void LetGo() const { std::ofstream(m_config / "stuck.release"); }

 private:
  std::vector<fs::path> m_installed;
  fs::path m_config;
  std::optional<testing_support::ScopedEnvironment> m_libraries;
};

// The shown window of the caption that is, or is not, one of the
// program's message boxes.
HWND ShownWindowOfKind(const char* caption, bool messageBox) {
  struct Search {
    const char* caption;
    bool messageBox;
    HWND found;
  } search{caption, messageBox, nullptr};
  ::EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        char text[256] = {};
        ::GetWindowTextA(hwnd, text, sizeof text);
        if (!::IsWindowVisible(hwnd) || std::string(text) != s->caption ||
            (::GetPropW(hwnd, u"MessageBox") != nullptr) != s->messageBox)
          return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The source's own window, and where its progress bar stands (-1 when the
// window is not shown).
HWND ScanWindow() { return ShownWindowOfKind("Scan", false); }

int ScanProgress() {
  const HWND source = ScanWindow();
  return source != nullptr ? static_cast<int>(::SendDlgItemMessageW(source, IDC_SOURCE_PROGRESS, PBM_GETPOS, 0, 0))
                           : -1;
}

// What the screen shows of the Scan window now, kept as `name`.
GdkPixbuf* ScanWindowPicture(const std::string& name) {
  const std::string path = OutputFolder() + "/app-scan-" + name + ".png";
  if (ScreenCapture(ui::GtkBackend::Current()->WidgetOf(ScanWindow()), path) == 0) return nullptr;
  return gdk_pixbuf_new_from_file(path.c_str(), nullptr);
}

// A script's way out when it is stuck: the dialogs it drives are closed.
void CloseScanDialogs() {
  for (HWND dialog : {ShownWindowOfKind("Scan", true), ShownWindowOfKind("Ondix Kavelo", true), ScanWindow(),
                      FindShownWindow("Select Picture")}) {
    if (dialog != nullptr) ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
}

// The words of a shown message box, or empty.
std::string MessageOf(HWND box) {
  WCHAR text[512] = {};
  if (box != nullptr) ::GetDlgItemTextW(box, 0xFFFF, text, 512);
  return Utf16ToUtf8(text);
}

// A script that drives a scan. The program's own message box, shown while
// the script waits for the scanner's windows, tells a scan that could not
// start (the scanner could not be opened): its words are kept, it and the
// dialogs under it are closed at once, as a stuck script's are, and the
// steps still to come pass, so that the test fails at once with the words
// rather than wait on the box until the script is stopped as stuck.
class ScanScript : public GtkScript {
 public:
  void Add(std::string name, Step step) {
    GtkScript::Add(std::move(name), [this, step = std::move(step)] {
      if (m_refused) return true;
      const HWND box = ShownWindowOfKind("Ondix Kavelo", true);
      if (box == nullptr) return step();
      m_refused = MessageOf(box);
      CloseScanDialogs();
      return true;
    });
  }
  // What the program told in place of the scan.
  const std::optional<std::string>& Refused() const { return m_refused; }

 private:
  std::optional<std::string> m_refused;
};

// Runs the program until the script is done, a generous while: its last
// steps may come after the command that ran its dialogs has returned.
void FinishScript(CWinApp& app, GtkScript& script) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!script.Done() && std::chrono::steady_clock::now() < until) RunFor(app, milliseconds(50));
  EXPECT_TRUE(script.Done()) << "stuck at: " << script.Waiting();
}

void FinishScript(CWinApp& app, ScanScript& script) {
  FinishScript(app, static_cast<GtkScript&>(script));
  EXPECT_EQ(script.Refused(), std::nullopt) << "the program told this in place of the scan";
}

// Whether the program's main window is the active one, for the window
// layer and for GTK (which hears of it from the X server), waiting a
// generous while for it.
bool MainWindowBecomesActive(RunningApp& running) {
  const auto active = [&] {
    return ::GetActiveWindow() == running.app.m_pMainWnd->m_hWnd && gtk_window_is_active(GTK_WINDOW(running.Window()));
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!active() && std::chrono::steady_clock::now() < until) RunFor(running.app, milliseconds(50));
  return active();
}

// What the designer says of a scan that fails, asked for with TWAIN Input
// and answered through the X server's pointer: Scan in the Scan window,
// the message read, OK, then Cancel, which closes the Scan window.
std::string FailedScanSays(CWinApp& app, CMainFrame* frame) {
  ScanScript script;
  std::string said;
  script.Add("Scan", ClickUntil([] { return ControlWidget(ScanWindow(), IDC_SOURCE_SCAN); },
                                [] { return ShownWindowOfKind("Scan", true) != nullptr; }));
  script.Add("the message", [&] { return !(said = MessageOf(ShownWindowOfKind("Scan", true))).empty(); });
  script.Add("OK", ClickUntil([] { return ControlWidget(ShownWindowOfKind("Scan", true), IDOK); },
                              [] { return ShownWindowOfKind("Scan", true) == nullptr; }));
  script.Add("Cancel", ClickUntil([] { return ControlWidget(ScanWindow(), IDCANCEL); },
                                  [] { return ScanWindow() == nullptr; }));
  script.StopWhenStuck(std::chrono::seconds(60), CloseScanDialogs);
  script.Start();
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TWAIN_INPUT, 0), 0);
  FinishScript(app, script);
  return said;
}

}  // namespace

// Scanning through the window, with SANE's test device, the keyboard and
// mouse of the X server. Import > Picture > TWAIN > Scan on a device that
// sends its page slowly (200 ms between pieces, as real scanners take 10
// to 60 s a page): the Scan window shows how far the page has come, and
// goes on painting while the program waits for the device; Cancel ends
// the scan at once, and nothing is placed, the main window active again.
// A hand scanner, which does not tell its page's length, is held within
// half of the memory free: beyond it the scan is refused with the reason
// and nothing is placed; within it the page is placed whole. (The source
// read the whole page in its Scan button's handler: nothing painted or
// answered until the page had come, and the picture was placed whatever
// was clicked meanwhile.)
TEST_F(AppGtkTest, AScanShowsHowFarItHasComeAndCancelEndsItWithNothingPlaced) {
  TestScanner scanner;
  // 80 x 100 mm at 300 dpi in colour: 3.3 MB, 51 pieces, 10 s.
  scanner.Scans("Color", 300, false, true);
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(400));
  ASSERT_TRUE(app.m_bTwainAvailable);
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CLbxView* view = frame->m_pView;
  ASSERT_NE(view, nullptr);
  CVwPartsContainer* face = view->GetCurrentContainer();
  ASSERT_NE(face, nullptr);
  using Clock = std::chrono::steady_clock;

  {
    ScanScript script;
    script.Add("TWAIN in the picture browser",
               ClickUntil([] { return ControlWidget(FindShownWindow("Select Picture"), IDC_VIEWER_TWAIN); },
                          [] { return ScanWindow() != nullptr; }));
    script.Add("Scan", ClickUntil([] { return ControlWidget(ScanWindow(), IDC_SOURCE_SCAN); },
                                  [] { return ScanProgress() > 0; }));
    // The bar as it stands, a tick after GTK drew it, and again once the
    // page has come further: the window painted it anew.
    int first = -1;
    GdkPixbuf* before = nullptr;
    GdkPixbuf* after = nullptr;
    script.Add("progress shown", [&] {
      if (first < 0) {
        first = ScanProgress();
        return false;
      }
      before = ScanWindowPicture("coming");
      return before != nullptr;
    });
    script.Add("progress further", [&] {
      const int now = ScanProgress();
      if (now < first + 5) return false;
      EXPECT_LT(now, 100) << "the whole page came before the test could cancel it";
      after = ScanWindowPicture("further");
      return after != nullptr;
    });
    Clock::time_point clicked{};
    script.Add("Cancel", RepeatUntil(
                             [&] {
                               if (ClickWithMouse(ControlWidget(ScanWindow(), IDCANCEL))) clicked = Clock::now();
                             },
                             [&] { return clicked != Clock::time_point{}; }));
    script.StopWhenStuck(std::chrono::seconds(60), CloseScanDialogs);
    script.Start();
    const int partsBefore = face->GetParts().GetCount();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_IMPORT_PICTURE, 0), 0);
    const Clock::time_point ended = Clock::now();
    FinishScript(app, script);
    EXPECT_EQ(ScanWindow(), nullptr);
    if (before != nullptr && after != nullptr) {
      EXPECT_GT(DifferingPixels(before, after), 50) << "the Scan window paints the page coming";
    }
    if (before != nullptr) g_object_unref(before);
    if (after != nullptr) g_object_unref(after);
    EXPECT_LT(ended - clicked, std::chrono::seconds(2))
        << "Cancel ends the scan at once: the scan ended "
        << std::chrono::duration_cast<milliseconds>(ended - clicked).count() << " ms after the click";
    EXPECT_EQ(face->GetParts().GetCount(), partsBefore) << "a cancelled scan places nothing";
    RunFor(app, milliseconds(300));
    EXPECT_TRUE(MainWindowBecomesActive(running)) << "the main window is active again";
    ScreenCapture(running.Window(), OutputFolder() + "/app-scan-cancelled.png");
  }

  // A hand scanner's page, 11 cm wide and 334 lines of 216 bytes long at 50
  // dpi in gray (72144 bytes), with 100000 bytes free: refused.
  scanner.Scans("Gray", 50, true, false);
  setenv("KAVELO_FREE_MEMORY", "100000", 1);
  {
    EXPECT_EQ(FailedScanSays(app, frame),
              "The scanner could not scan: the page is larger than 50000 bytes, half of the memory free to hold it");
    EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kSelect) << "no picture to place";
    EXPECT_TRUE(MainWindowBecomesActive(running)) << "the main window is active again";
  }
  unsetenv("KAVELO_FREE_MEMORY");

  // Within the memory free the page is placed, as long as it came.
  {
    ScanScript script;
    script.Add("TWAIN in the picture browser",
               ClickUntil([] { return ControlWidget(FindShownWindow("Select Picture"), IDC_VIEWER_TWAIN); },
                          [] { return ScanWindow() != nullptr; }));
    script.Add("Scan", ClickUntil([] { return ControlWidget(ScanWindow(), IDC_SOURCE_SCAN); },
                                  [] { return ScanWindow() == nullptr; }));
    script.StopWhenStuck(std::chrono::seconds(60), CloseScanDialogs);
    script.Start();
    const int partsBefore = face->GetParts().GetCount();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_IMPORT_PICTURE, 0), 0);
    FinishScript(app, script);
    ASSERT_EQ(face->GetParts().GetCount(), partsBefore + 1);
    auto* picture = dynamic_cast<CVwImageParts*>(static_cast<CVwParts*>(face->GetParts().GetTail()));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetItem(), nullptr);
    const CDIB* dib = picture->GetItem()->GetFullDib();
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->GetWidth(), 216);
    EXPECT_EQ(dib->GetHeight(), 334);
    RunFor(app, milliseconds(300));
    ScreenCapture(running.Window(), OutputFolder() + "/app-scan-placed.png");
  }
  app.ActiveDocument()->SetModifiedFlag(FALSE);
}

// Scans that fail, one after another in one run of the designer: SANE's
// test device reports a jammed feeder, an open cover, an I/O error and no
// documents, and again, as the scans of a person who tries again. Each
// says why in a message over the Scan window; after OK, Cancel closes the
// Scan window with nothing placed and the main window active again.
TEST_F(AppGtkTest, FailedScansEachSayWhyAndCancelThenClosesTheScanWindow) {
  TestScanner scanner;
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(400));
  ASSERT_TRUE(app.m_bTwainAvailable);
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CLbxView* view = frame->m_pView;
  ASSERT_NE(view, nullptr);
  struct Failure {
    const char* status;
    const char* said;
  };
  const Failure failures[] = {
      {"SANE_STATUS_JAMMED", "Document feeder jammed"},
      {"SANE_STATUS_COVER_OPEN", "Scanner cover is open"},
      {"SANE_STATUS_IO_ERROR", "Error during device I/O"},
      {"SANE_STATUS_NO_DOCS", "Document feeder out of documents"},
  };
  for (int round = 1; round <= 2; ++round) {
    for (const Failure& failure : failures) {
      SCOPED_TRACE(std::string(failure.status) + ", round " + std::to_string(round));
      scanner.Scans("Gray", 50, false, false, failure.status);
      EXPECT_EQ(FailedScanSays(app, frame), std::string("The scanner could not scan: ") + failure.said);
      EXPECT_EQ(ScanWindow(), nullptr);
      EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kSelect) << "no picture to place";
      EXPECT_TRUE(MainWindowBecomesActive(running)) << "the main window is active again";
    }
  }
}

// While the Scan window is up, the main window is held as under a dialog,
// since the command that scans goes on with the window, its view and its
// document once the scan ends: it takes no input, and File > Exit is let
// go (the main window and the scan stay). A quit that comes meanwhile
// ends the scan with nothing placed and still reaches the program's own
// loop. (File > Exit closed the window and the document under the scan,
// which then returned into them; the scan's loop took the quit for
// itself.)
TEST_F(AppGtkTest, WhileTheScanWindowIsUpTheMainWindowIsHeldAsUnderADialog) {
  TestScanner scanner;
  scanner.Scans("Color", 300, false, true);
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(400));
  ASSERT_TRUE(app.m_bTwainAvailable);
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  const HWND main = frame->m_hWnd;
  CLbxView* view = frame->m_pView;
  ASSERT_NE(view, nullptr);
  CVwPartsContainer* face = view->GetCurrentContainer();
  ASSERT_NE(face, nullptr);
  ScanScript script;
  bool held = false;
  bool stayed = false;
  script.Add("Scan", ClickUntil([] { return ControlWidget(ScanWindow(), IDC_SOURCE_SCAN); },
                                [] { return ScanProgress() > 0; }));
  script.Add("File > Exit", [&] {
    held = !::IsWindowEnabled(main);
    ::SendMessageW(main, WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
    stayed = ::IsWindow(main) && ScanWindow() != nullptr;
    return true;
  });
  script.Add("quit", [] {
    ::PostQuitMessage(0);
    return true;
  });
  script.StopWhenStuck(std::chrono::seconds(60), CloseScanDialogs);
  script.Start();
  const int partsBefore = face->GetParts().GetCount();
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TWAIN_INPUT, 0), 0);
  MSG quit{};
  const bool quitKept = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  FinishScript(app, script);
  EXPECT_TRUE(held) << "the main window takes input while the Scan window is up";
  EXPECT_TRUE(stayed) << "File > Exit closed the main window or ended the scan";
  EXPECT_TRUE(quitKept) << "the scan took the quit for itself";
  ASSERT_TRUE(::IsWindow(main));
  EXPECT_EQ(ScanWindow(), nullptr);
  EXPECT_EQ(face->GetParts().GetCount(), partsBefore) << "a scan ended by a quit places nothing";
  EXPECT_TRUE(::IsWindowEnabled(main)) << "the main window stays held after the scan";
}

// A scanner whose cancel never returns, as SANE's test device's does at
// times (its cancel waits for a thread of its own that never ends): Cancel
// closes the Scan window while the device is still in its cancel, nothing
// is placed and the designer goes on answering. While the device is stuck,
// a new scan is refused with the program's message after a short wait
// rather than waiting for it. Once the device lets go, the scan's own
// threads close it and end SANE, and the scanner works again. (Cancel
// froze the designer for good: the window waited for the device.)
TEST_F(AppGtkTest, CancelClosesTheScanWindowAndTheDesignerAnswersWhateverTheDeviceDoes) {
  TestScanner scanner("stuck");
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(400));
  ASSERT_TRUE(app.m_bTwainAvailable);
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CLbxView* view = frame->m_pView;
  ASSERT_NE(view, nullptr);
  CVwPartsContainer* face = view->GetCurrentContainer();
  ASSERT_NE(face, nullptr);
  const auto called = [&](const char* call) {
    return scanner.StuckCalls().find(std::string(call) + "\n") != std::string::npos;
  };

  {
    ScanScript script;
    bool goneWhileStuck = false;
    script.Add("Scan", ClickUntil([] { return ControlWidget(ScanWindow(), IDC_SOURCE_SCAN); },
                                  [&] { return called("start"); }));
    script.Add("Cancel", ClickUntil([] { return ControlWidget(ScanWindow(), IDCANCEL); }, [&] {
      if (ScanWindow() != nullptr) return false;
      goneWhileStuck = called("cancel") && !called("cancelled");
      return true;
    }));
    script.StopWhenStuck(std::chrono::seconds(60), CloseScanDialogs);
    script.Start();
    const int partsBefore = face->GetParts().GetCount();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TWAIN_INPUT, 0), 0);
    FinishScript(app, script);
    EXPECT_TRUE(goneWhileStuck) << "the Scan window waited for the device's cancel: " << scanner.StuckCalls();
    EXPECT_EQ(face->GetParts().GetCount(), partsBefore) << "a cancelled scan places nothing";
    EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kSelect) << "no picture to place";
    EXPECT_TRUE(MainWindowBecomesActive(running)) << "the main window is active again";
    ScreenCapture(running.Window(), OutputFolder() + "/app-scan-stuck-cancelled.png");
  }
  EXPECT_FALSE(called("close")) << "the designer closed the device in its cancel";

  // A new scan while the device is stuck.
  {
    GtkScript script;
    std::string said;
    script.Add("the message", [&] { return !(said = MessageOf(ShownWindowOfKind("Ondix Kavelo", true))).empty(); });
    script.Add("OK", ClickUntil([] { return ControlWidget(ShownWindowOfKind("Ondix Kavelo", true), IDOK); },
                                [] { return ShownWindowOfKind("Ondix Kavelo", true) == nullptr; }));
    script.StopWhenStuck(std::chrono::seconds(60), CloseScanDialogs);
    script.Start();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TWAIN_INPUT, 0), 0);
    FinishScript(app, script);
    EXPECT_EQ(said, "TWAIN Source Management Error");
    EXPECT_EQ(ScanWindow(), nullptr);
  }

  // The device lets go: the scan's threads close it and end SANE.
  scanner.LetGo();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(called("close") && called("exit")) && std::chrono::steady_clock::now() < until) {
    RunFor(app, milliseconds(50));
  }
  EXPECT_TRUE(called("close") && called("exit")) << scanner.StuckCalls();
  {
    ScanScript script;
    script.Add("Cancel", ClickUntil([] { return ControlWidget(ScanWindow(), IDCANCEL); },
                                    [] { return ScanWindow() == nullptr; }));
    script.StopWhenStuck(std::chrono::seconds(60), CloseScanDialogs);
    script.Start();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TWAIN_INPUT, 0), 0);
    FinishScript(app, script);
  }
}

namespace {

// The part as a document stores it, to the last bit.
std::string PartRecord(CVwParts* part) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    part->Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

}  // namespace

// Text Settings opened with Alt+Enter on a text turned right by 90 degrees
// and on to 312.376, every page looked at, and closed with a click on OK:
// the text is bit for bit as it was, the label not marked changed and no
// undo step recorded.
// (OK wrote the turn back as the page's 312.3 and the box onto the place
// the page shows rounded to 0.1 mm, and counted as a change.)
TEST_F(AppGtkTest, OkInTextSettingsWithNothingChangedLeavesATurnedTextAsItWas) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CLbxView* view = frame->m_pView;
  ASSERT_NE(view, nullptr);
  CVwPartsContainer* face = view->GetCurrentContainer();
  ASSERT_NE(face, nullptr);
  GtkWidget* window = running.Window();
  ASSERT_TRUE(window);
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_NE(doc, nullptr);

  // A label OK changed would ask at the end whether to save it.
  Unsaved unsaved{app};

  CCDWTextParts* text = AddFittedText(view, 360);
  face->Select(text, 0);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ROTATE_RIGHT, 0), 0);
  text->Rotate(42.376, nullptr);
  ASSERT_DOUBLE_EQ(text->GetAngle(), 312.376);
  view->InvalidateView();
  doc->SetModifiedFlag(FALSE);
  // The turn's undo step is let go, so that one OK recorded shows: the
  // view keeps one step, which the turn filled.
  view->GetEvent()->ClearUndoRedo();
  const std::string before = PartRecord(text);
  ASSERT_TRUE(MainWindowBecomesActive(running));

  GtkScript script;
  HWND sheet = nullptr;
  script.Add("Alt+Enter", [&] { return TypeKeys(window, {"Alt_L+Return"}); });
  script.Add("the sheet", [&] { return (sheet = FindShownWindow("Text Settings")) != nullptr; });
  // Each tab clicked in turn, the Position page last.
  for (int page = 1; page <= 6; ++page) {
    const auto tab = [&, page]() -> GtkWidget* {
      GtkWidget* tabs = ControlWidget(sheet, AFX_IDC_TAB_CONTROL);
      if (tabs == nullptr || !GTK_IS_NOTEBOOK(tabs)) return nullptr;
      GtkWidget* child = gtk_notebook_get_nth_page(GTK_NOTEBOOK(tabs), page);
      return child != nullptr ? gtk_notebook_get_tab_label(GTK_NOTEBOOK(tabs), child) : nullptr;
    };
    script.Add("tab " + std::to_string(page), ClickUntil(tab, [&, page] {
                 auto* shown = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
                 return shown != nullptr && shown->GetActiveIndex() == page;
               }));
  }
  script.Add("the Position page's picture", [&] {
    return ScreenCapture(ui::GtkBackend::Current()->WidgetOf(sheet), OutputFolder() + "/turned-text-position.png") > 4;
  });
  script.Add("OK", ClickUntil([&] { return ControlWidget(sheet, IDOK); }, [&] { return !::IsWindow(sheet); }));
  script.StopWhenStuck(std::chrono::seconds(60), [&] {
    if (HWND left = FindShownWindow("Text Settings")) ::PostMessageW(left, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(RunScript(app, script, milliseconds(120000)), "");
  RunFor(app, milliseconds(300));
  ScreenCapture(window, OutputFolder() + "/turned-text-after-ok.png");

  EXPECT_TRUE(PartRecord(text) == before) << "the text as it was";
  EXPECT_EQ(text->GetAngle(), 312.376);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(view->GetEvent()->UndoCount(), 0u) << "an undo step";
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Untitled - Ondix Kavelo");
}

// The preset gradations of Text Settings' Text Color and Shadow pages, of
// the background's Gradation page and of the figure sheet's Fill Color page
// with Gradation chosen, worked through the X server's keyboard alone: Tab
// comes to the grid, which shows the focus mark then and only then; the
// arrows, Home and End choose a preset as a click on it does, and Enter is
// the sheet's OK. The grids were no tab stop, so that Tab went round the
// other controls and no preset could be had without the mouse.
TEST_F(AppGtkTest, ThePresetGradationsAreChosenOnTheKeyboard) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame != nullptr && frame->m_pView != nullptr);
  Unsaved unsaved{app};
  // The preset a gradation is, -1 none.
  const auto presetOf = [](DWORD shape, double angle, double x, double y) {
    for (size_t i = 0; i < GradationPresets.size(); ++i) {
      const GRADATION_PRESET& p = GradationPresets[i];
      if (p.shape == shape && p.angle == angle && p.centreX == x && p.centreY == y) return static_cast<int>(i);
    }
    return -1;
  };
  // A text, a shadow, a rectangle and a background, each in the first
  // preset from red to blue.
  const auto redToBlue = [](auto& stops) {
    stops.stopCount = 2;
    stops.stopPos[0] = 0;
    stops.stopPos[1] = 100;
    stops.stopColor[0] = RGB(255, 0, 0);
    stops.stopColor[1] = RGB(0, 0, 255);
  };
  CFontSheet text(IDS_TEXT_SETTINGS, frame);
  text.LoadFromPart(*AddFittedText(frame->m_pView, 200));
  TEXTFILL& given = text.textStyle.fill;
  given.kind = TEXTFILL::kGradation;
  given.gradShape = 0;
  given.gradAngle = given.centreX = given.centreY = 0;
  redToBlue(given);
  // The page's fill, which its choices change.
  const TEXTFILL& fill = text.ColorPage().m_fill;
  CFontSheet shadowed(IDS_TEXT_SETTINGS, frame);
  shadowed.LoadFromPart(*AddFittedText(frame->m_pView, 200));
  shadowed.textStyle.shadowOn = 1;
  shadowed.textStyle.shadowX = shadowed.textStyle.shadowY = 10;
  shadowed.textStyle.shadowFill = given;
  const TEXTFILL& shadow = shadowed.ShadowPage().m_shadow.fill;
  CFigureSheet figure(IDS_RECTANGLE, frame);
  InitFigAttributes(&figure.m_pen, &figure.m_arrow, &figure.m_fill);
  figure.m_fill.mode = 3;
  figure.m_fill.faceColor = RGB(255, 0, 0);
  figure.m_fill.backColor = RGB(0, 0, 255);
  FIG_GRAD& grad = figure.m_fill.grad;
  grad.shape = 0;
  grad.angle = grad.offsetX = grad.offsetY = 0;
  redToBlue(grad);
  figure.m_nKinds = CFigAttrMerger::kRectangle;
  figure.AddLinePage();
  figure.AddPaintPage();
  const CFigPaintPage& figureFill = figure.m_paintPage;
  CViewerSheet browser(IDS_SELECT_BACKGROUND, frame);
  CRODurevBackGround background;
  browser.m_pBackground = &background;
  // Opened on the Gradation page, as a background last set there is.
  background.m_wSourcePage = 0;
  BG_PAINT& paint = background.m_fill.paint;
  paint.kind = 2;
  paint.stopColor[0] = RGB(255, 0, 0);
  paint.stopColor[1] = RGB(0, 0, 255);
  const struct {
    const char* title;
    CPropertySheet* sheet;
    CPropertyPage* page;
    int grid;
    std::function<int()> chosen;
  } cases[] = {
      {"Text Settings", &text, &text.ColorPage(), IDC_PATTERN_BOX,
       [&] { return presetOf(fill.gradShape, fill.gradAngle, fill.centreX, fill.centreY); }},
      {"Text Settings", &shadowed, &shadowed.ShadowPage(), IDC_PATTERN_BOX,
       [&] { return presetOf(shadow.gradShape, shadow.gradAngle, shadow.centreX, shadow.centreY); }},
      {"Rectangle", &figure, &figure.m_paintPage, IDC_FILL_PATTERN_BOX,
       [&] {
         return presetOf(static_cast<DWORD>(figureFill.m_nGradShape), ReadNumber(figureFill.m_strAngle),
                         ReadNumber(figureFill.m_strCentreX), ReadNumber(figureFill.m_strCentreY));
       }},
      {"Select Background", &browser, browser.m_pGradationPage.get(), IDC_BG_PRESETS,
       [&] {
         return paint.kind == 2 ? presetOf(paint.gradKind, paint.angle, paint.centreX, paint.centreY) : -1;
       }},
  };
  const std::vector<std::pair<std::string, int>> moves = {{"Right", 1}, {"Down", 5}, {"Home", 0}, {"End", 7}, {"Up", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + ", page " + std::to_string(c.sheet->GetPageIndex(c.page)));
    GtkScript script;
    HWND shown = nullptr;
    GtkWidget* window = nullptr;
    RECT mark{};
    const auto onGrid = [&] { return ::GetFocus() == ::GetDlgItem(c.page->m_hWnd, c.grid); };
    // The left line of the mark, away from its corners, where no frame of
    // a preset comes as near as on top of a low grid; none before the grid
    // is on the screen.
    const auto marked = [&] {
      mark = ShownRect(ControlWidget(c.page->m_hWnd, c.grid));
      InflateRect(&mark, -2, -2);
      return mark.bottom - mark.top > 16 ? MarkedPixels(mark.top + 8, mark.bottom - 8, mark.left, true) : -1;
    };
    script.Add("the page", [&] {
      if (!WindowOnScreen(c.title, &shown, &window)) return false;
      if (c.sheet->GetActivePage() != c.page) {
        GtkWidget* tabs = ControlWidget(shown, AFX_IDC_TAB_CONTROL);
        gtk_notebook_set_current_page(GTK_NOTEBOOK(tabs), c.sheet->GetPageIndex(c.page));
        return false;
      }
      const int unmarked = marked();
      return c.chosen() == 0 && ::IsChild(c.page->m_hWnd, ::GetFocus()) && !onGrid() && unmarked >= 0 && unmarked < 4;
    });
    // Tab by Tab, each waited for, round the page's other controls.
    int tabs = 0;
    script.Add("Tab to the presets", TabUntil(window, onGrid, 12, tabs));
    script.Add("the presets marked", [&] { return marked() > (mark.bottom - mark.top) / 4; });
    AddKeyedChoices(script, window, moves, c.chosen);
    script.StopWhenStuck(std::chrono::seconds(20), [&] { ::PostMessageW(shown, WM_COMMAND, IDCANCEL, 0); });
    script.Start();
    EXPECT_EQ(c.sheet->DoModal(), IDOK) << "the script stopped at: " << script.Waiting();
    EXPECT_EQ(c.chosen(), moves.back().second);
    RunFor(app, milliseconds(100));
  }
}

// The grids of shapes of Text Settings' Distortion page and of the picture
// sheet's Scooping page, worked on the X server's keyboard: Tab comes to
// the grid, which then shows the focus mark on the chosen shape's mark, and
// only then; the arrows, Home, End, Page Up and Page Down choose the shape
// as a click does, the Distortion grid scrolled to it, and Space chooses
// the first shape where none is. Neither grid was a tab stop: Tab went past
// it and no key chose a shape.
TEST_F(AppGtkTest, TheDistortionAndScoopingShapesAreChosenOnTheKeyboard) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame != nullptr && frame->m_pView != nullptr);
  Unsaved unsaved{app};

  CFontSheet textSheet(IDS_TEXT_SETTINGS, frame);
  CCDWTextParts* text = AddFittedText(frame->m_pView, 200);
  text->Layout().mode = TEXTLAYOUT::kEnvelope;
  text->Layout().envelope.preset = 0;
  textSheet.LoadFromPart(*text);
  CFontHenkeiPage& distortion = textSheet.DistortionPage();
  const auto picture = sheettest::MakePicture(64, 48, [](LONG x, LONG) { return RGB(4 * x, 120, 40); });
  CDibSheet pictureSheet(IDS_PICTURE, 0, frame);
  pictureSheet.m_pSource = picture.get();
  pictureSheet.m_adjust.cutOutShape = 0;
  CDibFrame& scooping = pictureSheet.m_framePage;
  // The chosen shape, -1 for none or for one the grid does not show.
  const auto shownShape = [&] {
    const int shape = distortion.m_block.Shape();
    const int row = shape / CFontHenkeiPage::kColumns - distortion.FirstRow();
    return row >= 0 && row < distortion.VisibleRows() ? shape : -1;
  };
  // The inner line of the chosen shape's mark, on the page.
  const auto distortionMark = [&] {
    const CSize cell = distortion.CellSize();
    const int shape = shownShape();
    const int left = distortion.GridRect().left + shape % CFontHenkeiPage::kColumns * cell.cx;
    const int top = distortion.GridRect().top + (shape / CFontHenkeiPage::kColumns - distortion.FirstRow()) * cell.cy;
    return CRect(left + 3, top + 3, left + cell.cx - 2, top + cell.cy - 2);
  };
  const auto scoopingMark = [&] {
    CRect mark = scooping.CellFrame(CDibFrame::CellOfShape(pictureSheet.m_adjust.cutOutShape));
    mark.DeflateRect(2, 2);
    return mark;
  };
  const auto rows = [&] { return distortion.VisibleRows() * CFontHenkeiPage::kColumns; };
  const auto cell = [](int n) { return [n] { return n; }; };
  const struct {
    const char* title;
    const char* picture;
    CPropertySheet* sheet;
    int pageIndex;
    CWnd* page;
    int grid;
    std::function<CRect()> gridRect, mark;
    std::function<int()> chosen;
    std::vector<std::pair<std::string, std::function<int()>>> moves;
  } cases[] = {
      {"Text Settings",
       "distortion",
       &textSheet,
       5,
       &distortion,
       IDC_SHAPE_GRID,
       [&] { return distortion.GridRect(); },
       distortionMark,
       shownShape,
       {{"Right", cell(1)},
        {"Down", cell(4)},
        {"End", cell(60)},
        {"Page_Up", [&] { return 60 - rows(); }},
        {"Home", cell(0)}}},
      {"Picture",
       "scooping",
       &pictureSheet,
       2,
       &scooping,
       IDC_CUTOUT_GRID,
       [&] { return scooping.GridRect(); },
       scoopingMark,
       [&] { return CDibFrame::CellOfShape(pictureSheet.m_adjust.cutOutShape); },
       {{"space", cell(0)},
        {"Right", cell(1)},
        {"Down", cell(9)},
        {"Page_Down", cell(53)},
        {"Up", cell(45)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    GtkScript script;
    HWND shown = nullptr;
    GtkWidget* window = nullptr;
    const auto inGrid = [&] { return ::GetFocus() == ::GetDlgItem(c.page->m_hWnd, c.grid); };
    // Pixels of the top line of the mark on the screen that differ from
    // the line above it: every other one while the focus is drawn there.
    const auto marked = [&](bool shown) {
      const RECT onScreen = ShownRect(ControlWidget(c.page->m_hWnd, c.grid));
      CRect mark = c.mark();
      mark.OffsetRect(onScreen.left - c.gridRect().left, onScreen.top - c.gridRect().top);
      const int pixels = MarkedPixels(mark.left + 4, mark.right - 4, mark.top);
      return shown ? pixels > (mark.Width() - 8) / 4 : pixels >= 0 && pixels < 4;
    };
    script.Add("the page", [&] {
      if (!WindowOnScreen(c.title, &shown, &window)) return false;
      gtk_notebook_set_current_page(GTK_NOTEBOOK(ControlWidget(shown, AFX_IDC_TAB_CONTROL)), c.pageIndex);
      return c.sheet->GetActiveIndex() == c.pageIndex;
    });
    int tabs = 0;
    script.Add("Tab to the grid", TabUntil(window, inGrid, 8, tabs));
    for (const auto& [key, choice] : c.moves) {
      bool typed = false;
      script.Add(key, [&, key = key, choice = choice, typed]() mutable {
        if (!typed) typed = TypeKeys(window, {key});
        return typed && c.chosen() == choice() && marked(true);
      });
    }
    script.Add("a look at the grid", [&] {
      return ScreenCapture(window, OutputFolder() + "/app-keys-" + c.picture + ".png") > 8;
    });
    bool away = false;
    script.Add("Tab away, the mark gone", [&] {
      if (!away) away = TypeKeys(window, {"Tab"});
      return away && !inGrid() && marked(false);
    });
    script.Add("Escape", [&] { return TypeKeys(window, {"Escape"}); });
    script.StopWhenStuck(std::chrono::seconds(30), [&] { ::PostMessageW(shown, WM_COMMAND, IDCANCEL, 0); });
    script.Start();
    EXPECT_EQ(c.sheet->DoModal(), IDCANCEL);
    EXPECT_EQ(script.Waiting(), "") << "chosen: " << c.chosen() << ", the keyboard in the grid: " << inGrid()
                                    << ", after " << tabs << " Tabs";
    RunFor(app, milliseconds(100));
  }
}

// The size box of the text bar, on the X server's keyboard: 12.55 typed
// for the selected text and Return take 12.5 points, the box shows 12.5
// as the message says the value was adjusted, and the keyboard goes back
// to the label. The box went to 12.5 without a word.
TEST_F(AppGtkTest, TheFontSizeBoxTellsASizeTypedFinerThanTheTenthsItTakes) {
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(500));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  CLbxView* view = frame->m_pView;
  ASSERT_NE(view, nullptr);
  GtkWidget* window = running.Window();
  ASSERT_TRUE(window);
  CCDWTextParts* part = AddFittedText(view, 200);
  view->GetCurrentContainer()->Select(part, 0);
  frame->UpdateFontBar();
  const HWND sizes = ::GetDlgItem(frame->m_wndSubBar.m_hWnd, ID_FONT_SIZE);
  ASSERT_NE(sizes, nullptr);
  const auto entry = [&] { return gtk_bin_get_child(GTK_BIN(ui::GtkBackend::Current()->WidgetOf(sizes))); };
  ASSERT_EQ(ui::testing::Driver::Text(sizes), "20");

  GtkScript script;
  script.Add("a click in the size box", ClickUntil(entry, [&] { return gtk_widget_has_focus(entry()) != FALSE; }));
  script.Add("12.55 typed over 20, Return",
             [&] { return TypeKeys(window, {"Control_L+a", "1", "2", "period", "5", "5", "Return"}); });
  HWND message = nullptr;
  std::string told, shownAtMessage;
  script.Add("the message", [&] {
    if ((message = FindShownWindow("Ondix Kavelo")) == nullptr) return false;
    told = ui::testing::Driver::Text(::GetDlgItem(message, 0xFFFF));
    shownAtMessage = gtk_entry_get_text(GTK_ENTRY(entry()));
    return true;
  });
  script.Add("a look at the message", [&] {
    return ScreenCapture(ui::GtkBackend::Current()->WidgetOf(message),
                         OutputFolder() + "/font-size-adjusted-message.png") > 4;
  });
  script.Add("OK", ClickUntil([&] { return ControlWidget(message, IDOK); }, [&] { return !::IsWindow(message); }));
  script.StopWhenStuck(std::chrono::seconds(60), [] {
    if (HWND left = FindShownWindow("Ondix Kavelo")) ::PostMessageW(left, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunScript(app, script, milliseconds(60000)), "");
  RunFor(app, milliseconds(200));
  ScreenCapture(window, OutputFolder() + "/font-size-adjusted.png");
  EXPECT_EQ(told, "An incorrect value was set. The value has been automatically adjusted.");
  EXPECT_EQ(shownAtMessage, "12.5");
  EXPECT_EQ(part->GetTextStyle().size, 125);
  EXPECT_EQ(ui::testing::Driver::Text(sizes), "12.5");
  EXPECT_EQ(::GetFocus(), view->m_hWnd) << "the keyboard went back to the label";
  app.ActiveDocument()->SetModifiedFlag(FALSE);
}
