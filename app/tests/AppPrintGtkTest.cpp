// Printing from the program's window on a private X server: a disc label
// and a jacket on A4 printed through File > Print onto the printer we ship,
// whose port file then holds the printer's data; its sheet, as port2png
// writes it, shows the label or the jacket (the program's own picture of
// it is written beside it).

#include <gtest/gtest.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/document/faces/FacePicture.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "app/editor/frame/MainFrm.h"
#include "app/SelectFormDlg.h"
#include "app/printing/dialogs/PrintJacket.h"
#include "app/sheets/palette/PaletteDialog.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "app/tests/GtkScript.h"
#include "app/tests/PrintedSheet.h"
#include "app/tests/RunningApp.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/window/PropSheet.h"
#include "tools/port2png/Port2Png.h"
#include "tools/printer-setup/PrinterSetup.h"

using namespace uitest;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

constexpr char16_t kPrinter[] = u"Ondix DiscJet D1";

// Whether the installed driver hands job control the job's records; without
// them a job stops in job control and the port stays empty.
bool DriverHandsOutJobRecords() {
  const fs::path ui = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver" / "libpravui.so";
  HMODULE module = LoadLibraryW(Utf8ToUtf16(ui.string()).c_str());
  if (!module) return false;
  const bool hands = GetProcAddress(module, "CreateQuibInfo") != nullptr;
  FreeLibrary(module);
  return hands;
}

class AppPrintGtkTest : public DisplaySuite {
 protected:
  static void SetUpTestSuite() {
    StartDisplay(DisplayOptions{.runtimeFolder = true});
    if (!ui::GtkBackend::Current()) return;
    // A machine of its own: a printer left by an earlier run names
    // driver files of an earlier build.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix");
    std::string message;
    const fs::path driver = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    if (InstallShippedPrinter(driver.string(), ShippedPrinter{}, &message) != 0) s_why = "no printer: " + message;
    SetDefaultPrinterW(kPrinter);
  }
};

// Selects a line of a combo box as a user picks it from its list. The pick
// happens from the main loop once the script's tick is over: a choice that
// brings a modal notice runs that notice's loop, in which the script's
// ticks must go on to answer it.
bool PickLine(HWND dialog, int id, const char* text) {
  const LRESULT line = SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text));
  if (line < 0) return false;
  struct Pick {
    GtkWidget* combo;
    int line;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        const auto* pick = static_cast<Pick*>(data);
        gtk_combo_box_set_active(GTK_COMBO_BOX(pick->combo), pick->line);
        return G_SOURCE_REMOVE;
      },
      new Pick{ControlWidget(dialog, id), static_cast<int>(line)}, [](gpointer data) { delete static_cast<Pick*>(data); });
  return true;
}

// The printed sheet at 50 dpi both ways, small enough to look at beside the
// reference (port2png's picture keeps the printer's 1440 x 720 dpi); each
// pixel is the darkest of those it stands for, so hairlines stay.
void WriteSheetPreview(const PortSheet& sheet, const std::string& path) {
  constexpr unsigned kDpi = 50;
  const unsigned stepX = std::max(1u, sheet.resolution[0] / kDpi), stepY = std::max(1u, sheet.resolution[1] / kDpi);
  const int width = static_cast<int>(sheet.width / stepX), height = static_cast<int>(sheet.height / stepY);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      std::uint8_t dark[3] = {255, 255, 255};
      for (unsigned dy = 0; dy < stepY; ++dy) {
        for (unsigned dx = 0; dx < stepX; ++dx) {
          const std::size_t at = ((static_cast<std::size_t>(y) * stepY + dy) * sheet.width + x * stepX + dx) * sheet.channels;
          for (unsigned c = 0; c < 3; ++c) dark[c] = std::min(dark[c], sheet.pixels[at + (sheet.channels == 3 ? c : 0)]);
        }
      }
      row[x] = std::uint32_t{dark[0]} << 16 | std::uint32_t{dark[1]} << 8 | dark[2];
    }
  }
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

// The document's sheet as the program draws it for printing, at the
// resolution given. At the printer's logical resolution (its LOGPIXELSX,
// which the print mapping uses) one reference pixel is one device pixel of
// the printed sheet whatever page scaling the driver applies.
InkBox ReferenceInk(CLbxDoc& doc, int logicalDpi, const std::string& name,
                    FacePictureOptions options = FacePictureOptions{}) {
  options.printing = true;
  options.dpi = logicalDpi;
  CFacePicture reference;
  InkBox box;
  if (!reference.Render(doc, options)) return box;
  reference.WritePng(OutputFolder() + "/" + name + "-reference.png");
  for (int y = 0; y < reference.Height(); ++y) {
    for (int x = 0; x < reference.Width(); ++x) {
      const COLORREF c = reference.Pixel(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) box.Add(x, y);
    }
  }
  return box;
}

struct PrintedJob {
  std::vector<PortSheet> sheets;
  std::string waiting;
};

// The sheet type of the Options dialog as a user leaves it for the next
// start: 0 A4, 1 Letter.
void KeepSheetType(DWORD type) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ONDIX\\Kavelo\\Config", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, "SheetType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type), sizeof type);
  RegCloseKey(key);
}

// The step that chooses a command from the window's menu bar, by the
// labels of its menu and item.
void AddMenuStep(GtkScript& script, GtkWidget* window, const std::string& name, std::vector<std::string> path) {
  script.Add(name, [window, path] {
    GtkWidget* item = OpenMenuPath(window, path);
    if (item == nullptr) return false;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    CloseMenus(window);
    return true;
  });
}

void AddFilePrintStep(GtkScript& script, GtkWidget* window) {
  AddMenuStep(script, window, "File > Print", {"_File", "_Print..."});
}

// Steps that make a new jacket as a user does, through File > Create New,
// CD/DVD Jacket and the layout the chooser offers first; `product` gets
// the layout's name.
void AddNewJacketSteps(RunningApp& started, GtkScript& script, PointerClick& click, CString* product) {
  CLbxWinApp* app = &started.app;
  AddMenuStep(script, started.Window(), "File > Create New", {"_File", "Create _New..."});
  script.Add("CD/DVD Jacket", [&click] {
    HWND dialog = FindShownWindow("Select");
    return dialog != nullptr && click.At(ControlWidget(dialog, IDC_DISC_JACKET));
  });
  script.Add("Select Layout: OK", [product] {
    HWND dialog = FindShownWindow("Select Layout");
    if (dialog == nullptr) return false;
    auto* chooser = dynamic_cast<CSelectFormDlg*>(CWnd::FromHandlePermanent(dialog));
    if (chooser == nullptr || chooser->m_pForm == nullptr) return false;
    *product = chooser->m_pForm->definition.productName;
    gtk_button_clicked(GTK_BUTTON(ControlWidget(dialog, IDOK)));
    return true;
  });
  script.Add("the jacket", [app] {
    return FindShownWindow("Select Layout") == nullptr && app->m_nLabelKind == CLbxApp::kLabelJacket;
  });
}

// The printer settings' orientation button "Landscape".
constexpr int kLandscapeButton = 1057;

// Steps for the printer settings that the print dialog's Manual Print
// opens: Landscape, then OK, each clicked with the X server's pointer.
void AddLandscapeSteps(GtkScript& script) {
  const auto settings = [] { return FindShownWindow("Printer Settings"); };
  script.Add("Printer Settings: Landscape",
             ClickUntil([settings] { return ControlWidget(settings(), kLandscapeButton); },
                        [settings] { return IsDlgButtonChecked(settings(), kLandscapeButton) == BST_CHECKED; }));
  script.Add("Printer Settings: OK", ClickUntil([settings] { return ControlWidget(settings(), IDOK); },
                                                [settings] { return settings() == nullptr; }));
}

// The message box on the screen, or null; its text is the static 0xFFFF.
HWND ShownMessageBox() {
  HWND found = nullptr;
  ::EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        if (!::IsWindowVisible(hwnd) || ::GetPropW(hwnd, u"MessageBox") == nullptr) return TRUE;
        *reinterpret_cast<HWND*>(data) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}
constexpr int kMessageBoxText = 0xFFFF;

// Steps that wait for the program's message box, keep its text and its
// picture (`shot`), and click its button `answer` with the X server's
// pointer.
void AddAnswerSteps(GtkScript& script, int answer, const std::string& shot, std::string* text) {
  script.Add("the message box", [=] {
    HWND box = ShownMessageBox();
    char said[1024] = {};
    if (box == nullptr || ::GetDlgItemTextA(box, kMessageBoxText, said, sizeof said) == 0) return false;
    *text = said;
    Screenshot(ui::GtkBackend::Current()->WidgetOf(box), OutputFolder() + "/" + shot + ".png");
    return true;
  });
  script.Add("the message box answered", ClickUntil([answer] { return ControlWidget(ShownMessageBox(), answer); },
                                                    [] { return ShownMessageBox() == nullptr; }));
}

// Starts the program (on the document given, or on its first label), lets
// `prepare` add the steps that make the document to print, prints it
// through File > Print with the dialog steps given (and `afterDialog`'s
// steps for the windows that follow it), and answers the port's sheets.
PrintedJob PrintThroughTheWindow(const fs::path& document,
                                 const std::function<void(RunningApp&, GtkScript&)>& prepare,
                                 const std::string& dialogCaption, const std::function<bool(HWND)>& inDialog,
                                 const std::function<void(GtkScript&)>& afterDialog, const std::string& shot,
                                 std::unique_ptr<RunningApp>* kept) {
  const fs::path port = EmptyPort(kPrinter);
  const std::string path = document.string();
  std::vector<const char*> arguments;
  if (!document.empty()) arguments.push_back(path.c_str());
  *kept = std::make_unique<RunningApp>(arguments);
  RunningApp& running = **kept;
  PrintedJob job;
  if (!running.started) return job;
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(2000));
  GtkWidget* window = running.Window();
  GtkScript script;
  if (prepare) prepare(running, script);
  AddFilePrintStep(script, window);
  script.Add("the print dialog", [&] {
    HWND dialog = FindShownWindow(dialogCaption.c_str());
    if (dialog == nullptr) return false;
    ScreenCapture(ui::GtkBackend::Current()->WidgetOf(dialog), OutputFolder() + "/" + shot + "-dialog.png");
    return inDialog(dialog);
  });
  if (afterDialog) afterDialog(script);
  script.Add("the port's printer data", [&] {
    std::error_code error;
    return fs::file_size(port, error) > 0 && !error;
  });
  job.waiting = RunScript(app, script, milliseconds(60000));
  // The spooler's worker writes the port until the job is over.
  std::uintmax_t size = 0;
  for (int i = 0; i < 100; ++i) {
    RunFor(app, milliseconds(100));
    std::error_code error;
    const std::uintmax_t now = fs::file_size(port, error);
    if (now > 0 && now == size) break;
    size = now;
  }
  std::ostringstream out, err;
  RunPort2Png({"-o", OutputFolder() + "/" + shot + "-printed", port.string()}, out, err);
  job.sheets = PortSheets(port);
  return job;
}

TEST_F(AppPrintGtkTest, ADiscLabelPrintsOnTheDiscThroughFilePrint) {
  if (!DriverHandsOutJobRecords()) GTEST_SKIP() << "the installed driver hands job control no job records yet";
  const fs::path folder = fs::path(OutputFolder()) / "app-print-label";
  fs::create_directories(folder);
  const fs::path document = folder / "label.kv4";
  fs::copy_file(fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "data/samples/Sample2.kvt", document,
                fs::copy_options::overwrite_existing);
  std::unique_ptr<RunningApp> running;
  bool noticed = false;
  KeepSheetType(1);
  const PrintedJob job = PrintThroughTheWindow(
      document, nullptr, "Print",
      [&](HWND dialog) {
        // The glossy disc media brings its notice first.
        if (!noticed) {
          if (!PickLine(dialog, IDC_MEDIA_TYPE, "Glossy printable disc")) return false;
          noticed = true;
          return false;
        }
        if (HWND notice = FindShownWindow("Ondix Kavelo")) {
          gtk_button_clicked(GTK_BUTTON(ControlWidget(notice, IDOK)));
          return false;
        }
        gtk_button_clicked(GTK_BUTTON(ControlWidget(dialog, IDOK)));
        return true;
      },
      nullptr, "app-print-label", &running);
  ASSERT_EQ(job.waiting, "");
  ASSERT_EQ(job.sheets.size(), 1u);
  CLbxDoc* doc = running->app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  const PortSheet& sheet = job.sheets[0];
  ASSERT_GT(sheet.resolution[0], 0u);
  ASSERT_GT(sheet.resolution[1], 0u);
  const InkBox printed = PrintedInk(sheet);
  // The printer context of the job's settings: the disc tray prints its
  // A4 sheet to the edge, and nothing past it, so the program draws at the
  // sheet's own resolution.
  CDC printer;
  ASSERT_TRUE(running->app.CreatePrinterDC(printer));
  const int logicalDpi = printer.GetDeviceCaps(LOGPIXELSX);
  const double cornerX = printer.GetDeviceCaps(PHYSICALOFFSETX) * 25.4 / logicalDpi;
  const double cornerY = printer.GetDeviceCaps(PHYSICALOFFSETY) * 25.4 / printer.GetDeviceCaps(LOGPIXELSY);
  printer.DeleteDC();
  const InkBox drawn = ReferenceInk(*doc, logicalDpi, "app-print-label");
  ASSERT_GE(drawn.right, 0) << "the label draws nothing";
  ASSERT_GE(printed.right, 0) << "the sheet is blank";
  // The label's rings and guide lines span 1120 units (112 mm) in the
  // document; drawn at the printer's logical resolution they cover as many
  // pixels as the printed sheet holds, as wide as high.
  EXPECT_NEAR((drawn.right - drawn.left + 1) * 254.0 / logicalDpi, 1120.0, 5.0);
  const int wide = printed.right - printed.left + 1;
  const int high = printed.bottom - printed.top + 1;
  EXPECT_NEAR(wide, drawn.right - drawn.left + 1, 8);
  EXPECT_NEAR(high, drawn.bottom - drawn.top + 1, 8);
  EXPECT_NEAR(high, wide, 8);
  // On the disc the label has the size and the place it has on the page:
  // each edge of the printed rings, in mm from the sheet's corner, lies
  // where the program draws it.
  const double across = sheet.resolution[0] / 25.4, down = sheet.resolution[1] / 25.4;
  const double drawnDots = logicalDpi / 25.4;
  struct Edge {
    const char* name;
    double printed, drawn;
  };
  const Edge edges[] = {
      {"left", printed.left / across + cornerX, drawn.left / drawnDots},
      {"right", (printed.right + 1) / across + cornerX, (drawn.right + 1) / drawnDots},
      {"top", printed.top / down + cornerY, drawn.top / drawnDots},
      {"bottom", (printed.bottom + 1) / down + cornerY, (drawn.bottom + 1) / drawnDots},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.name);
    EXPECT_NEAR(edge.printed, edge.drawn, 0.5);
  }
  EXPECT_NEAR((printed.right - printed.left + 1) / across, (drawn.right - drawn.left + 1) / drawnDots, 0.5);
  EXPECT_NEAR((printed.bottom - printed.top + 1) / down, (drawn.bottom - drawn.top + 1) / drawnDots, 0.5);
}

TEST_F(AppPrintGtkTest, AJacketPrintsOnA4ThroughFilePrint) {
  if (!DriverHandsOutJobRecords()) GTEST_SKIP() << "the installed driver hands job control no job records yet";
  KeepSheetType(0);
  std::unique_ptr<RunningApp> running;
  PointerClick click;
  CString product;
  BOOL cutoffLines = FALSE, foldLines = FALSE;
  const auto makeJacket = [&](RunningApp& started, GtkScript& script) {
    AddNewJacketSteps(started, script, click, &product);
  };
  const PrintedJob job = PrintThroughTheWindow(
      fs::path(), makeJacket, "Print",
      [&](HWND dialog) {
        auto* print = dynamic_cast<CPrintJacket*>(CWnd::FromHandlePermanent(dialog));
        if (print == nullptr) return false;
        cutoffLines = print->m_bCutoffLine;
        foldLines = print->m_bFoldLine;
        gtk_button_clicked(GTK_BUTTON(ControlWidget(dialog, IDOK)));
        return true;
      },
      nullptr, "app-print-jacket", &running);
  ASSERT_EQ(job.waiting, "");
  ASSERT_EQ(job.sheets.size(), 1u);
  CLbxDoc* doc = running->app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  const PortSheet& sheet = job.sheets[0];
  ASSERT_GT(sheet.resolution[0], 0u);
  ASSERT_GT(sheet.resolution[1], 0u);
  WriteSheetPreview(sheet, OutputFolder() + "/app-print-jacket-printed-small.png");
  FacePictureOptions lines;
  lines.cutOffLines = cutoffLines;
  lines.foldLines = foldLines;
  const InkBox printed = PrintedInk(sheet);
  // A whole A4 sheet at the printer's 1440 dpi would be a picture of 800 MB.
  constexpr int kReferenceDpi = 360;
  const InkBox drawn = ReferenceInk(*doc, kReferenceDpi, "app-print-jacket", lines);
  ASSERT_GE(drawn.right, 0) << "the jacket draws nothing";
  ASSERT_GE(printed.right, 0) << "the sheet is blank";
  EXPECT_EQ(product, CString(sheet_group::kStandardTwoUp));
  EXPECT_TRUE(cutoffLines) << "cut-off lines are printed unless the user says otherwise";
  // The port's sheet is the whole A4 paper, 210 by 297 mm, with the
  // printable area at the corner the printer's context gives; the area
  // ends at the printable bottom, 14 mm above the paper's edge.
  const double across = sheet.resolution[0] / 25.4, down = sheet.resolution[1] / 25.4;
  EXPECT_NEAR(sheet.width / across, 210.0, 0.5);
  EXPECT_NEAR(sheet.height / down, 297.0, 0.5);
  CDC printer;
  ASSERT_TRUE(running->app.CreatePrinterDC(printer));
  const double cornerX = printer.GetDeviceCaps(PHYSICALOFFSETX) * 25.4 / printer.GetDeviceCaps(LOGPIXELSX);
  const double cornerY = printer.GetDeviceCaps(PHYSICALOFFSETY) * 25.4 / printer.GetDeviceCaps(LOGPIXELSY);
  const double printableLength = printer.GetDeviceCaps(VERTRES) * 25.4 / printer.GetDeviceCaps(LOGPIXELSY);
  const double paperLength = printer.GetDeviceCaps(PHYSICALHEIGHT) * 25.4 / printer.GetDeviceCaps(LOGPIXELSY);
  printer.DeleteDC();
  EXPECT_NEAR(cornerX, 3.0, 0.5);
  EXPECT_NEAR(cornerY, 3.0, 0.5);
  EXPECT_NEAR(paperLength - cornerY - printableLength, 14.0, 0.5) << "the printable bottom";
  const double reference = kReferenceDpi / 25.4;
  // On the paper the two front covers' cut-off lines frame 120 mm squares
  // 45 mm from the left edge, the first 15 mm from the top, the second
  // 10 mm below it: where the sheet puts them, which is A4 itself.
  struct Edge {
    const char* name;
    double printed, drawn, expected;
  };
  const Edge edges[] = {
      {"left", printed.left / across, drawn.left / reference, 45.0},
      {"right", (printed.right + 1) / across, (drawn.right + 1) / reference, 165.0},
      {"top", printed.top / down, drawn.top / reference, 15.0},
      {"bottom", (printed.bottom + 1) / down, (drawn.bottom + 1) / reference, 265.0},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.name);
    EXPECT_NEAR(edge.drawn, edge.expected, 0.5) << "the program's own picture";
    EXPECT_NEAR(edge.printed, edge.expected, 0.5) << "the printed sheet, in mm from the paper's corner";
  }
  // Down the paper's middle the printed lines are the covers' top and
  // bottom edges, two squares and not one frame.
  const std::vector<double> crossed = InkLinesMet(sheet, Walk::kDown, 105.0);
  ASSERT_EQ(crossed.size(), 4u);
  const double expectedLines[] = {15.0, 135.0, 145.0, 265.0};
  for (std::size_t i = 0; i < crossed.size(); ++i) EXPECT_NEAR(crossed[i], expectedLines[i], 0.6) << "line " << i;
}

// Where a person clicks in one of the program's windows, named by its
// caption: a control of it (or of its sheet's page), a tab of its sheet
// (-n: the n-th), or a spot where nothing is (0).
struct Target {
  const char* window;
  int control;
};

// The colour picker has no caption.
constexpr char kColourPicker[] = "(the colour picker)";
constexpr char kMessage[] = "Ondix Kavelo";
constexpr char kPosition[] = " Adjust Print Position ";

HWND Shown(const char* name) {
  if (std::string(name) != kColourPicker) return FindShownWindow(name);
  HWND found = nullptr;
  ::EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        if (!::IsWindowVisible(hwnd) || dynamic_cast<CPaletteDialog*>(CWnd::FromHandlePermanent(hwnd)) == nullptr) {
          return TRUE;
        }
        *reinterpret_cast<HWND*>(data) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A shown control of a window, on a page of its sheet too.
HWND ControlOf(HWND window, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (::GetDlgCtrlID(child) != s->id || !::IsWindowVisible(child)) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

GtkNotebook* TabsOf(HWND sheet) {
  GtkWidget* tabs = sheet != nullptr ? ControlWidget(sheet, AFX_IDC_TAB_CONTROL) : nullptr;
  return tabs != nullptr && GTK_IS_NOTEBOOK(tabs) ? GTK_NOTEBOOK(tabs) : nullptr;
}

bool ClickAt(const Target& target) {
  HWND window = Shown(target.window);
  if (window == nullptr) return false;
  if (target.control > 0) return ClickWithMouse(ui::GtkBackend::Current()->WidgetOf(ControlOf(window, target.control)));
  if (target.control < 0) {
    GtkNotebook* tabs = TabsOf(window);
    GtkWidget* page = tabs != nullptr ? gtk_notebook_get_nth_page(tabs, -target.control - 1) : nullptr;
    return page != nullptr && ClickWithMouse(gtk_notebook_get_tab_label(tabs, page));
  }
  RECT client{};
  ::GetClientRect(window, &client);
  return ClickWithMouse(window, POINT{3, client.bottom - 3});
}

// A step of the way to a nested window: a click that opens a window, ticks
// a check box or turns a sheet's page, or a click into a field and keys
// typed there (which may open a window too).
struct Hop {
  Target at;
  const char* opens = nullptr;
  std::vector<std::string> keys = {};
};

// A dialog (or message box) opened from another modal one, and closed.
struct Nested {
  const char* name;
  std::vector<std::string> menu;  // the main window's menu item that opens the first dialog
  std::vector<Hop> way;
  Target close;        // what closes the last window opened
  const char* backTo;  // the window that has the input then; null: the main window
  std::vector<Target> rest;  // what closes the windows still up, from the top down
};

// What a person finds at one nesting, for the report.
struct Found {
  bool cameFromEnabled = true;  // the window it came from took input while it was up
  bool mainEnabledDuring = true;
  bool backShown = false, backEnabled = false;
  bool mainEnabledAfter = true;
  bool menuOpenedAfter = true;
  bool mainEnabledAtEnd = false, menuOpenedAtEnd = false;
};

GtkWidget* MenuTitle(GtkWidget* window, const std::string& label) {
  return MenuItemLabelled(FindMenuBar(window), label.c_str());
}

GtkWidget* MenuItem(GtkWidget* window, const std::vector<std::string>& path) {
  GtkWidget* title = MenuTitle(window, path[0]);
  return title != nullptr ? MenuItemLabelled(gtk_menu_item_get_submenu(GTK_MENU_ITEM(title)), path[1].c_str())
                          : nullptr;
}

bool MenuOpen(GtkWidget* title) {
  GtkWidget* menu = title != nullptr ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(title)) : nullptr;
  return menu != nullptr && gtk_widget_get_mapped(menu);
}

// What the whole screen shows, as PNG.
void WriteScreen(const std::string& path) {
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* shown =
      gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
  if (shown == nullptr) return;
  gdk_pixbuf_save(shown, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(shown);
}

// Whether a click on the main window's File menu opens it (a window that
// takes no input drops the click); the menu is closed again. The X server
// has made the click's events before the step that looks.
void AddMenuProbe(GtkScript& script, GtkWidget* window, bool* opened) {
  // A menu that a click opens opens a moment after it, longer on a busy
  // machine: the probe waits a while for it before it takes it for none.
  auto clicked = std::make_shared<std::chrono::steady_clock::time_point>();
  script.Add("a click on the main window's File menu", [=] {
    if (!ClickWithMouse(MenuTitle(window, "_File"))) return false;
    gdk_display_sync(gdk_display_get_default());
    *clicked = std::chrono::steady_clock::now();
    return true;
  });
  script.Add("what the click did", [=] {
    *opened = MenuOpen(MenuTitle(window, "_File"));
    if (*opened) CloseMenus(window);
    return *opened || std::chrono::steady_clock::now() - *clicked > std::chrono::seconds(2);
  });
}

// A dialog opened from another modal dialog (or a message box opened from
// one) keeps that dialog from input while it is up, and gives the input
// back to it when it ends: the main window under both takes none (a
// person's click opens none of its menus) until the last dialog ends.
TEST_F(AppPrintGtkTest, ADialogOpenedFromAnotherGivesTheInputBackToItNotToTheMainWindow) {
  const std::vector<std::string> print = {"_File", "_Print..."};
  const Nested nestings[] = {
      {"Adjust Print Position", print, {{{"Print", IDC_ADJUST_POSITION}, kPosition}}, {kPosition, IDCANCEL}, "Print",
       {{"Print", IDCANCEL}}},
      {"Tray", print, {{{"Print", IDC_TRAY}, "Tray"}}, {"Tray", IDCANCEL}, "Print", {{"Print", IDCANCEL}}},
      {"a message box of the Print dialog",
       print,
       {{{"Print", IDC_COPIES}, kMessage, {"Control_L+a", "0", "Return"}}},
       {kMessage, IDOK},
       "Print",
       {{"Print", IDCANCEL}}},
      {"a message box of Adjust Print Position",
       print,
       {{{"Print", IDC_ADJUST_POSITION}, kPosition},
        {{kPosition, IDC_ENTER_VALUES}},
        {{kPosition, IDC_ENTER_WIDTH}, kMessage, {"Control_L+a", "9", "9", "Tab"}}},
       {kMessage, IDOK},
       kPosition,
       {{kPosition, IDCANCEL}, {"Print", IDCANCEL}}},
      {"the pattern's colour picker and its palette",
       print,
       {{{"Print", IDC_PATTERN_COLOR}, kColourPicker}, {{kColourPicker, IDC_PALETTE_BUTTON}, "Edit Palette"}},
       {"Edit Palette", IDCANCEL},
       kColourPicker,
       {{kColourPicker, 0}, {"Print", IDCANCEL}}},
      {"Manual Print, Printer Settings, Properties",
       print,
       {{{"Print", IDC_MANUAL_PRINT}, "Printer Settings"}, {{"Printer Settings", 1025}, "Printing Preferences"}},
       {"Printing Preferences", IDCANCEL},
       "Printer Settings",
       {{"Printer Settings", IDCANCEL}}},
      {"Test Print", print, {{{"Print", IDC_TEST_PRINT}, "Test Print"}}, {"Test Print", IDCANCEL}, nullptr, {}},
      {"the text sheet's colour picker, its palette and the colour dialog",
       {"_Import", "_Text..."},
       {{{"Text Settings", -3}},
        {{"Text Settings", IDC_START_COLOR}, kColourPicker},
        {{kColourPicker, IDC_PALETTE_BUTTON}, "Edit Palette"},
        {{"Edit Palette", IDC_CHANGE_COLOR}, "Color"}},
       {"Color", IDCANCEL},
       "Edit Palette",
       {{"Edit Palette", IDCANCEL}, {kColourPicker, 0}, {"Text Settings", IDCANCEL}}},
  };

  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(1500));
  GtkWidget* window = running.Window();
  ASSERT_TRUE(window);
  HWND main = app.m_pMainWnd->m_hWnd;
  for (const Nested& nested : nestings) {
    SCOPED_TRACE(nested.name);
    const std::string shot = OutputFolder() + "/nested-" + std::to_string(&nested - nestings);
    Found found;
    GtkScript script;
    const char* first = nested.way.front().at.window;
    script.Add("the main window's menu", ClickUntil([&] { return MenuTitle(window, nested.menu[0]); },
                                                    [&] { return MenuOpen(MenuTitle(window, nested.menu[0])); }));
    script.Add(nested.menu[1], ClickUntil([&] { return MenuItem(window, nested.menu); },
                                          [&] { return Shown(first) != nullptr; }));
    for (const Hop& hop : nested.way) {
      const std::string where = std::string(hop.at.window) + " " + std::to_string(hop.at.control);
      const auto control = [&hop] { return ControlOf(Shown(hop.at.window), hop.at.control); };
      if (!hop.keys.empty()) {
        script.Add(where + ": the field", RepeatUntil([&] { ClickAt(hop.at); }, [=] {
                     GtkWidget* field = ui::GtkBackend::Current()->WidgetOf(control());
                     return field != nullptr && gtk_widget_is_focus(field);
                   }));
        script.Add(where + ": the keys", [&] {
          return TypeKeys(ui::GtkBackend::Current()->WidgetOf(Shown(hop.at.window)), hop.keys);
        });
        if (hop.opens != nullptr) script.Add(hop.opens, [&] { return Shown(hop.opens) != nullptr; });
        continue;
      }
      script.Add(where, RepeatUntil([&] { ClickAt(hop.at); },
                                    [=, &hop] {
                                      if (hop.opens != nullptr) return Shown(hop.opens) != nullptr;
                                      if (hop.at.control > 0) {
                                        return ::SendMessageW(control(), BM_GETCHECK, 0, 0) == BST_CHECKED;
                                      }
                                      GtkNotebook* tabs = TabsOf(Shown(hop.at.window));
                                      return tabs != nullptr &&
                                             gtk_notebook_get_current_page(tabs) == -hop.at.control - 1;
                                    }));
    }
    const char* cameFrom = nested.way.back().at.window;
    const char* opened = nested.close.window;
    script.Add(std::string(opened) + " over " + cameFrom, [&] {
      found.cameFromEnabled = ::IsWindowEnabled(Shown(cameFrom)) != FALSE;
      found.mainEnabledDuring = ::IsWindowEnabled(main) != FALSE;
      WriteScreen(shot + "-opened.png");
      return true;
    });
    script.Add(std::string(opened) + " closed",
               RepeatUntil([&] { ClickAt(nested.close); }, [&] { return Shown(opened) == nullptr; }));
    script.Add("the window it came from", [&] {
      WriteScreen(shot + "-back.png");
      HWND back = nested.backTo != nullptr ? Shown(nested.backTo) : main;
      found.backShown = back != nullptr && ::IsWindowVisible(back);
      found.backEnabled = back != nullptr && ::IsWindowEnabled(back);
      found.mainEnabledAfter = ::IsWindowEnabled(main) != FALSE;
      return true;
    });
    AddMenuProbe(script, window, &found.menuOpenedAfter);
    for (const Target& target : nested.rest) {
      script.Add(std::string(target.window) + " closed",
                 RepeatUntil([&] { ClickAt(target); }, [&] { return Shown(target.window) == nullptr; }));
    }
    script.Add("the main window alone", [&] {
      found.mainEnabledAtEnd = ::IsWindowEnabled(main) != FALSE;
      return found.mainEnabledAtEnd;
    });
    AddMenuProbe(script, window, &found.menuOpenedAtEnd);
    script.StopWhenStuck(std::chrono::seconds(60), [] {
      for (const char* caption : {"Color", "Edit Palette", kMessage, kPosition, "Tray", "Printing Preferences",
                                  "Printer Settings", "Test Print", "Text Settings", "Print"}) {
        if (HWND left = FindShownWindow(caption)) ::PostMessageW(left, WM_COMMAND, IDCANCEL, 0);
      }
      if (HWND picker = Shown(kColourPicker)) ::EndDialog(picker, IDCANCEL);
    });
    EXPECT_EQ(RunScript(app, script, milliseconds(180000)), "");
    EXPECT_FALSE(found.cameFromEnabled) << cameFrom << " takes input while " << opened << " is up";
    EXPECT_FALSE(found.mainEnabledDuring) << "the main window takes input while " << opened << " is up";
    EXPECT_TRUE(found.backShown && found.backEnabled)
        << (nested.backTo != nullptr ? nested.backTo : "the main window") << " does not have the input back";
    EXPECT_EQ(found.mainEnabledAfter, nested.backTo == nullptr) << "the main window after " << opened;
    EXPECT_EQ(found.menuOpenedAfter, nested.backTo == nullptr) << "a click on the main window's File menu after "
                                                               << opened;
    EXPECT_TRUE(found.mainEnabledAtEnd);
    EXPECT_TRUE(found.menuOpenedAtEnd) << "the click on the File menu opens it once the dialogs are gone";
  }
  if (CLbxDoc* doc = app.ActiveDocument()) doc->SetModifiedFlag(FALSE);
}

// No copies typed into the Print dialog's box, and Print clicked with the
// pointer at once: the click takes the keyboard from the box, and Print
// tells the range in a message box and prints nothing (the queue and the
// port stay empty); the dialog stays, its box brought to one. (The box
// left for the button took none as one, with its note, before Print looked
// at it, and one copy printed without a word.)
TEST_F(AppPrintGtkTest, NoCopiesTypedAndPrintClickedAtOnceTellTheRangeAndPrintNothing) {
  CString range;
  range.Format("Please enter an integer between %d and %d.", 1, 9999);
  const fs::path port = EmptyPort(kPrinter);
  ASSERT_FALSE(port.empty());
  RunningApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(1500));
  GtkWidget* window = running.Window();
  ASSERT_TRUE(window);
  const auto print = [] { return FindShownWindow("Print"); };
  const auto copies = [print] { return ControlOf(print(), IDC_COPIES); };
  const auto shownCopies = [copies] {
    char text[16] = {};
    ::GetWindowTextA(copies(), text, sizeof text);
    return std::string(text);
  };
  std::string told, left;
  bool dialogStayed = false;
  GtkScript script;
  AddFilePrintStep(script, window);
  script.Add("the print dialog", [print] { return print() != nullptr; });
  script.Add("the copies box", RepeatUntil([] { ClickAt({"Print", IDC_COPIES}); }, [copies] {
               GtkWidget* box = ui::GtkBackend::Current()->WidgetOf(copies());
               return box != nullptr && gtk_widget_is_focus(box);
             }));
  script.Add("none typed", [print] {
    return TypeKeys(ui::GtkBackend::Current()->WidgetOf(print()), {"Control_L+a", "0"});
  });
  script.Add("the box shows it", [shownCopies] { return shownCopies() == "0"; });
  script.Add("Print clicked", RepeatUntil([] { ClickAt({"Print", IDOK}); },
                                          [print] { return ShownMessageBox() != nullptr || print() == nullptr; }));
  AddAnswerSteps(script, IDOK, "no-copies-range", &told);
  script.Add("back at the print dialog", [&] {
    if (ShownMessageBox() != nullptr) return false;
    dialogStayed = print() != nullptr && ::IsWindowEnabled(print());
    if (dialogStayed) {
      left = shownCopies();
      WriteScreen(OutputFolder() + "/no-copies-after.png");
    }
    return true;
  });
  script.Add("Cancel", RepeatUntil([] { ClickAt({"Print", IDCANCEL}); }, [print] { return print() == nullptr; }));
  script.StopWhenStuck(std::chrono::seconds(60), [] {
    if (HWND box = ShownMessageBox()) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    if (HWND dialog = FindShownWindow("Print")) ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(RunScript(app, script, milliseconds(120000)), "");
  EXPECT_EQ(told, std::string(range.GetString()));
  EXPECT_TRUE(dialogStayed) << "the print dialog went on Print";
  EXPECT_EQ(left, "1");
  // A job of one copy would have reached the port by now.
  RunFor(app, milliseconds(3000));
  std::error_code error;
  EXPECT_EQ(fs::file_size(port, error), 0u) << "the port has printer data";
  HANDLE printer = nullptr;
  WString name = kPrinter;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  EXPECT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  if (needed >= sizeof(PRINTER_INFO_2W)) {
    EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->cJobs, 0u) << "a job is in the queue";
  }
  ClosePrinter(printer);
  if (CLbxDoc* doc = app.ActiveDocument()) doc->SetModifiedFlag(FALSE);
}

// A jacket laid out on A4 portrait, printed Landscape (chosen in Manual
// Print's printer settings), would come out turned on the portrait sheet
// with its lower label cut. Before the job starts the program says so in a
// message box: Cancel there starts no job and leaves the port as it was;
// OK prints the page as it is set, cut.
TEST_F(AppPrintGtkTest, AJacketThatALandscapePageWouldCutAsksBeforeItsJobStarts) {
  if (!DriverHandsOutJobRecords()) GTEST_SKIP() << "the installed driver hands job control no job records yet";
  KeepSheetType(0);
  std::unique_ptr<RunningApp> running;
  PointerClick click;
  CString product;
  std::string declined, accepted;
  std::uintmax_t portAfterCancel = 1;
  const fs::path port = EmptyPort(kPrinter);
  const auto settingsShown = [] { return FindShownWindow("Printer Settings") != nullptr; };
  const auto manualPrint = [] { return ControlWidget(FindShownWindow("Print"), IDC_MANUAL_PRINT); };
  // The jacket, then a first print whose question is answered Cancel.
  const auto declineFirst = [&](RunningApp& started, GtkScript& script) {
    AddNewJacketSteps(started, script, click, &product);
    CLbxWinApp* app = &started.app;
    AddFilePrintStep(script, started.Window());
    script.Add("the print dialog: Manual Print", ClickUntil(manualPrint, settingsShown));
    AddLandscapeSteps(script);
    AddAnswerSteps(script, IDCANCEL, "app-print-landscape-question", &declined);
    // The print command has ended: the program takes input again.
    script.Add("back at the jacket", [app, &port, &portAfterCancel] {
      if (ShownMessageBox() != nullptr || FindShownWindow("Print") != nullptr ||
          !::IsWindowEnabled(app->m_pMainWnd->m_hWnd)) {
        return false;
      }
      std::error_code error;
      portAfterCancel = fs::file_size(port, error);
      return !error;
    });
  };
  const PrintedJob job = PrintThroughTheWindow(
      fs::path(), declineFirst, "Print", [](HWND) { return true; },
      [&](GtkScript& script) {
        script.Add("the print dialog: Manual Print", ClickUntil(manualPrint, settingsShown));
        AddLandscapeSteps(script);
        AddAnswerSteps(script, IDOK, "app-print-landscape-question-again", &accepted);
      },
      "app-print-landscape", &running);
  ASSERT_EQ(job.waiting, "");
  EXPECT_EQ(product, CString(sheet_group::kStandardTwoUp));
  CString question;
  ASSERT_TRUE(question.LoadString(IDS_LABEL_CUT_BY_PAGE));
  EXPECT_EQ(declined, std::string(question.GetString()));
  EXPECT_EQ(accepted, declined);
  EXPECT_EQ(portAfterCancel, 0u) << "Cancel started a job";
  // OK printed the page as set, turned a quarter on the portrait paper:
  // the two front covers' cut-off lines, 250 mm from the first's top to
  // the second's bottom, lie side by side across the 210 mm paper, and
  // the far side of one of them is cut off. Across the covers' middle the
  // sheet shows three of their four edges.
  ASSERT_EQ(job.sheets.size(), 1u);
  const PortSheet& sheet = job.sheets[0];
  WriteSheetPreview(sheet, OutputFolder() + "/app-print-landscape-printed-small.png");
  const InkBox printed = PrintedInk(sheet);
  ASSERT_FALSE(printed.Empty());
  const double middle = (printed.top + printed.bottom) / 2.0 * 25.4 / sheet.resolution[1];
  EXPECT_EQ(InkLinesMet(sheet, Walk::kAcross, middle).size(), 3u);
}

}  // namespace
