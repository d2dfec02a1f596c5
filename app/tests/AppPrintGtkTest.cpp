// Printing from the program's window on a private X server: a disc label
// printed through File > Print onto the printer we ship, whose port file
// then holds the printer's data; its sheet, as port2png writes it, shows
// the label (the program's own picture of it is written beside it).

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/document/FacePicture.h"
#include "app/document/LbxDoc.h"
#include "app/editor/MainFrm.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "app/tests/GtkScript.h"
#include "platform/base/CodePage.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/print/WinSpool.h"
#include "platform/system/Registry.h"
#include "platform/system/ModuleLoader.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "tools/port2png/Port2Png.h"
#include "tools/port2png/PortDecoder.h"
#include "tools/printer-setup/PrinterSetup.h"

using namespace uitest;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

constexpr char16_t kPrinter[] = u"Ondix DiscJet D1";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The port file of the printer, emptied.
fs::path EmptyPort() {
  HANDLE printer = nullptr;
  WString name = kPrinter;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return {};
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  fs::path port;
  if (needed && GetPrinterW(printer, 2, info.data(), needed, &needed)) {
    port = Utf16ToUtf8(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName);
  }
  ClosePrinter(printer);
  if (!port.empty()) std::ofstream(port, std::ios::trunc);
  return port;
}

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

class AppPrintGtkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path runtime = fs::path(OutputFolder()) / "app-print-runtime";
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    server = new XvfbServer;
    if (!server->Start(&why)) return;
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
    if (!ui::GtkBackend::Start()) why = "GTK cannot open the display";
    // A machine of its own: a printer left by an earlier run names
    // driver files of an earlier build.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix");
    std::string message;
    const fs::path driver = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    if (InstallShippedPrinter(driver.string(), ShippedPrinter{}, &message) != 0) why = "no printer: " + message;
    SetDefaultPrinterW(kPrinter);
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

XvfbServer* AppPrintGtkTest::server = nullptr;
std::string AppPrintGtkTest::why;

class RunningApp {
 public:
  explicit RunningApp(std::vector<const char*> arguments) {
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

std::string RunScript(CLbxWinApp& app, GtkScript& script, milliseconds limit) {
  script.Start();
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!script.Done() && std::chrono::steady_clock::now() < until) RunFor(app, milliseconds(50));
  return script.Waiting();
}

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

// The box around a picture's ink (pixels darker than mid-grey).
struct InkBox {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  void Add(int x, int y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
  }
};

InkBox PrintedInk(const PortSheet& sheet) {
  InkBox box;
  for (unsigned y = 0; y < sheet.height; ++y) {
    for (unsigned x = 0; x < sheet.width; ++x) {
      const std::uint8_t* p = sheet.pixels.data() + (static_cast<std::size_t>(y) * sheet.width + x) * sheet.channels;
      const int r = p[0], g = sheet.channels == 3 ? p[1] : p[0], b = sheet.channels == 3 ? p[2] : p[0];
      if (r + g + b < 3 * 128) box.Add(static_cast<int>(x), static_cast<int>(y));
    }
  }
  return box;
}

// The document's sheet as the program draws it for printing, at the
// printer's logical resolution (its LOGPIXELSX, which the print mapping
// uses): one reference pixel is one device pixel of the printed sheet
// whatever page scaling the driver applies.
InkBox ReferenceInk(CLbxDoc& doc, int logicalDpi, const std::string& name) {
  FacePictureOptions options;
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

// Opens the document in the program, prints it through File > Print with
// the dialog steps given, and answers the port's sheets.
PrintedJob PrintThroughTheWindow(const fs::path& document, const std::string& dialogCaption,
                                 const std::function<bool(HWND)>& inDialog, const std::string& shot,
                                 std::unique_ptr<RunningApp>* kept) {
  const fs::path port = EmptyPort();
  const std::string path = document.string();
  *kept = std::make_unique<RunningApp>(std::vector<const char*>{path.c_str()});
  RunningApp& running = **kept;
  PrintedJob job;
  if (!running.started) return job;
  CLbxWinApp& app = running.app;
  RunFor(app, milliseconds(2000));
  GtkWidget* window = running.Window();
  GtkScript script;
  script.Add("File > Print", [&] {
    GtkWidget* item = OpenMenuPath(window, {"_File", "_Print..."});
    if (item == nullptr) return false;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    CloseMenus(window);
    return true;
  });
  script.Add("the print dialog", [&] {
    HWND dialog = FindShownWindow(dialogCaption.c_str());
    if (dialog == nullptr) return false;
    ScreenCapture(ui::GtkBackend::Current()->WidgetOf(dialog), OutputFolder() + "/" + shot + "-dialog.png");
    return inDialog(dialog);
  });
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
  job.sheets = DecodePortData(ReadBytes(port)).sheets;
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
  const PrintedJob job = PrintThroughTheWindow(
      document, "Print",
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
      "app-print-label", &running);
  ASSERT_EQ(job.waiting, "");
  ASSERT_EQ(job.sheets.size(), 1u);
  CLbxDoc* doc = running->app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  const InkBox printed = PrintedInk(job.sheets[0]);
  // The printer context of the job's settings: the disc tray prints its
  // A4 page borderless, so the driver covers the tray's paper with it and
  // hands the program a logical resolution above the sheet's.
  CDC printer;
  ASSERT_TRUE(running->app.CreatePrinterDC(printer));
  const int logicalDpi = printer.GetDeviceCaps(LOGPIXELSX);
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
}

}  // namespace
