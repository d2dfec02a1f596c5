// The driver's property sheet in a real GTK window on a private X server:
// the print system shows the installed printer's pages, a script changes
// media and quality and opens the preview, the advanced settings and the
// user paper-size dialog as a user would, screenshots of each are kept
// under the test output, and a job printed with the sheet's DEVMODE
// carries the new settings. Monochrome is ticked with the X server's own
// pointer events, and the sheet read back from the printer's port.

#include <gtest/gtest.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "driver/output/PortDecoder.h"
#include "driver/ui/tests/PreviewPanel.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/DriverUi.h"
#include "platform/print/PrintJobs.h"
#include "platform/print/WinSpool.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/processes/Thread.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/backend/WindowSurfaces.h"
#include "platform/ui/detail/TextClipboard.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XKeyboard.h"
#include "platform/ui/gtk/testing/XMouse.h"
#include "platform/ui/testing/Driver.h"
#include "tools/printer-setup/PrinterSetup.h"
#include "tools/printer-setup/tests/VariantPrinter.h"

using namespace uitest;
using driver_ui_testing::FindPreviewPanel;
using ui::testing::Driver;

namespace {

constexpr const char* kPrinter = "Ondix DiscJet D1";
constexpr size_t kDevModeSize = 1016;
constexpr size_t kMediaIdOffset = 336;
constexpr auto kSettle = std::chrono::milliseconds(250);

int FindItem(HWND combo, const char* text) {
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR item[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    if (Utf16ToUtf8(item) == text) return i;
  }
  return -1;
}

// How many colours the window's pixels show at a control's place (the
// pixels that the GTK window paints from).
size_t ColoursAt(HWND control) {
  const HWND root = GetAncestor(control, GA_ROOT);
  cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(root);
  if (!surface) return 0;
  cairo_surface_flush(surface);
  RECT rootRect{}, at{};
  GetWindowRect(root, &rootRect);
  GetWindowRect(control, &at);
  std::set<uint32_t> colours;
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (LONG y = at.top - rootRect.top; y < at.bottom - rootRect.top; ++y)
    for (LONG x = at.left - rootRect.left; x < at.right - rootRect.left; ++x)
      colours.insert(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
  return colours.size();
}

LONG Read32(const std::vector<BYTE>& bytes, size_t offset) {
  LONG value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

class PropertySheetWindowTest : public DisplaySuite {
 protected:
  void SetUp() override {
    DisplaySuite::SetUp();
    if (IsSkipped()) return;
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    std::filesystem::remove_all(std::filesystem::path(std::getenv("KAVELO_ROOT")) / "appdata");
    const std::filesystem::path folder = std::filesystem::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    std::string message;
    ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  }

  // Lets GTK draw the window and writes what it shows.
  size_t Shot(HWND window, const std::string& name) {
    GtkWidget* widget = ui::GtkBackend::Current()->WidgetOf(window);
    if (!widget) return 0;
    SettleFor(kSettle);
    return Screenshot(widget, OutputFolder() + "/driver-sheet-" + name + ".png");
  }

  ui::testing::Driver driver;
};

TEST_F(PropertySheetWindowTest, TheUserChangesMediaAndQualityInTheShownSheetAndTheJobCarriesThem) {
  WString name = Utf8ToUtf16(kPrinter);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr));
  std::vector<BYTE> out(kDevModeSize, 0), defaults(kDevModeSize, 0);
  DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()), reinterpret_cast<DEVMODEW*>(defaults.data()),
                      nullptr, DM_COPY);

  size_t mainColours = 0, panelBefore = 0, panelAfter = 0, signColours = 0;
  std::vector<BYTE> panelPixelsBefore;
  driver.OnModal([&](HWND sheet) {
    mainColours = Shot(sheet, "main");
    // The tray is the sheet feeder's borderless variant; the D1 has a
    // cartridge for each of its six inks, so their meters show and no
    // cartridge meters of a two-cartridge model.
    WCHAR variant[64] = {};
    GetWindowTextW(Driver::FindDeep(sheet, 2323), variant, 64);
    EXPECT_EQ(Utf16ToUtf8(variant), "Borderless");
    EXPECT_TRUE(IsWindowVisible(Driver::FindDeep(sheet, 2479)) && IsWindowVisible(Driver::FindDeep(sheet, 2484)));
    EXPECT_FALSE(IsWindowVisible(Driver::FindDeep(sheet, 2485)));
    EXPECT_FALSE(IsWindowVisible(Driver::FindDeep(sheet, 2475)) || IsWindowVisible(Driver::FindDeep(sheet, 2476)));
    driver.Click(Driver::FindDeep(sheet, 2342));  // the preview panel
    HWND panel = FindPreviewPanel();
    ASSERT_NE(panel, nullptr);
    panelBefore = Shot(panel, "preview-before");
    driver.Click(Driver::FindDeep(sheet, 2305));  // the photo mode
    HWND media = Driver::FindDeep(sheet, 2321);
    const int current = static_cast<int>(SendMessageW(media, CB_GETCURSEL, 0, 0));
    driver.Select(media, current == 0 ? 1 : 0);
    panelAfter = Shot(panel, "preview-after");
    Shot(sheet, "main-changed");
    driver.Click(Driver::FindDeep(sheet, 2343));
  });
  driver.OnModal([&](HWND confirm) {
    Shot(confirm, "confirm-advanced");
    driver.Click(GetDlgItem(confirm, 4053));
  });
  driver.OnModal([&](HWND sheet) {
    Shot(sheet, "advanced");
    HWND firstSign = Driver::FindDeep(sheet, 2528);  // the sign box of the first adjustment
    driver.Click(Driver::FindDeep(sheet, 2503));  // photo enhancement with its sample
    Shot(sheet, "advanced-photo");
    EXPECT_FALSE(IsWindowVisible(firstSign));
    signColours = ColoursAt(firstSign);
    HWND paper = Driver::FindDeep(sheet, 2606);
    driver.Select(paper, FindItem(paper, "User-defined size"));
  });
  driver.OnModal([&](HWND dialog) {
    Shot(dialog, "user-paper");
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  driver.OnModal([&](HWND sheet) { driver.Click(GetDlgItem(sheet, IDOK)); });
  ASSERT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()),
                                reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_PROMPT | DM_COPY),
            IDOK);
  EXPECT_GT(mainColours, 4u) << "the main page was drawn";
  EXPECT_GT(panelBefore, 2u);
  EXPECT_GT(panelAfter, 2u);
  EXPECT_EQ(signColours, 1u) << "the hidden sign box left nothing behind: the page's face shows there";
  EXPECT_NE(Read32(out, kMediaIdOffset), Read32(defaults, kMediaIdOffset)) << "the chosen media";

  // A job opened with the sheet's DEVMODE carries it.
  PRINTER_DEFAULTSW job{nullptr, reinterpret_cast<DEVMODEW*>(out.data()), 0};
  HANDLE jobPrinter = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &jobPrinter, &job));
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Sheet settings"), nullptr, nullptr};
  const DWORD id = StartDocPrinterW(jobPrinter, 1, reinterpret_cast<BYTE*>(&doc));
  ASSERT_NE(id, 0u);
  DWORD needed = 0;
  GetJobW(jobPrinter, id, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetJobW(jobPrinter, id, 2, info.data(), needed, &needed));
  const DEVMODEW* jobDevMode = reinterpret_cast<const JOB_INFO_2W*>(info.data())->pDevMode;
  ASSERT_NE(jobDevMode, nullptr);
  LONG jobMedia = 0;
  std::memcpy(&jobMedia, reinterpret_cast<const BYTE*>(jobDevMode) + kMediaIdOffset, sizeof jobMedia);
  EXPECT_EQ(jobMedia, Read32(out, kMediaIdOffset));
  AbortPrinter(jobPrinter);
  ClosePrinter(jobPrinter);

  // And a page printed with it goes through the whole driver.
  HDC dc = CreatePrinterDC(name.c_str(), reinterpret_cast<const DEVMODEW*>(out.data()));
  ASSERT_NE(dc, nullptr);
  DOCINFOW page{sizeof(DOCINFOW), u"Sheet settings", nullptr, nullptr, 0};
  EXPECT_GT(StartDocW(dc, &page), 0);
  EXPECT_GT(StartPage(dc), 0);
  Rectangle(dc, 100, 100, 400, 400);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  ClosePrinter(printer);
}

}  // namespace

namespace {

constexpr int kMonochromeBox = 2335;          // on the simple settings
constexpr int kAdvancedMonochromeBox = 2615;  // on the advanced ones
constexpr int kAdvancedMediaCombo = 2604;
constexpr int kFineMode = 2302;    // the mode buttons of the simple settings
constexpr int kNormalMode = 2304;

// A click of the X server's pointer at the middle of a control, as a
// user's; false when the control is not on the screen.
bool PointerClick(HWND control) { return uitest::ClickOnWidget(ui::GtkBackend::Current()->WidgetOf(control)); }

// The same; answers once the control shows the state `checked`.
bool ClickUntil(HWND control, bool checked) {
  if (!PointerClick(control)) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked) {
    if (std::chrono::steady_clock::now() > until) return false;
    SettleFor(std::chrono::milliseconds(20));
  }
  return true;
}

struct BoxState {
  bool shown = false, enabled = false, checked = false;
};
BoxState StateOf(HWND sheet, int id) {
  HWND box = Driver::FindDeep(sheet, id);
  if (!box) return {};
  return {IsWindowVisible(box) != FALSE, IsWindowEnabled(box) != FALSE,
          SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED};
}

std::string PortOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
  return Utf16ToUtf8(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName);
}

// A red square printed with `devMode`, as the port holds it.
PortData PrintRedSquare(const WString& name, const std::string& port, const std::vector<BYTE>& devMode) {
  std::ofstream(port, std::ios::trunc);
  HDC dc = CreatePrinterDC(name.c_str(), reinterpret_cast<const DEVMODEW*>(devMode.data()));
  if (!dc) return {};
  DOCINFOW page{sizeof(DOCINFOW), u"Monochrome", nullptr, nullptr, 0};
  if (StartDocW(dc, &page) > 0 && StartPage(dc) > 0) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT square{100, 100, 400, 400};
    FillRect(dc, &square, red);
    DeleteObject(red);
    EndPage(dc);
    EndDoc(dc);
  }
  DeleteDC(dc);
  std::ifstream in(port, std::ios::binary);
  return DecodePortData(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace

// Monochrome ticked with the pointer in the shown sheet prints grey, and
// the sheet opened again on those settings shows it ticked, on the simple
// and on the advanced settings. It is offered only where the print mode
// has it: not at the D1's fine quality or on its photo paper, and nowhere
// on a model without monochrome.
TEST_F(PropertySheetWindowTest, MonochromeIsOfferedWhereThePrinterHasItPrintedAndShownAgain) {
  WString name = Utf8ToUtf16(kPrinter);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr));
  const auto show = [&](std::vector<BYTE>* devMode, DWORD mode) {
    std::vector<BYTE> in = *devMode;
    devMode->assign(kDevModeSize, 0);
    return DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()),
                               reinterpret_cast<DEVMODEW*>(devMode->data()),
                               in.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in.data()), mode | DM_PROMPT | DM_COPY);
  };
  BoxState fine, offered, ticked;
  bool clicked = false;
  driver.OnModal([&](HWND sheet) {
    // The D1 prints plain paper in monochrome at draft and normal quality,
    // at fine quality only in colour.
    driver.Click(Driver::FindDeep(sheet, kFineMode));
    fine = StateOf(sheet, kMonochromeBox);
    driver.Click(Driver::FindDeep(sheet, kNormalMode));
    offered = StateOf(sheet, kMonochromeBox);
    clicked = ClickUntil(Driver::FindDeep(sheet, kMonochromeBox), true);
    ticked = StateOf(sheet, kMonochromeBox);
    Shot(sheet, "monochrome-ticked");
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  std::vector<BYTE> chosen;
  ASSERT_EQ(show(&chosen, 0), IDOK);
  EXPECT_TRUE(fine.shown && !fine.enabled && !fine.checked) << "fine quality prints only in colour";
  EXPECT_TRUE(offered.shown && offered.enabled && !offered.checked) << "normal quality prints in monochrome";
  ASSERT_TRUE(clicked) << "the box did not take the click";
  EXPECT_TRUE(ticked.checked);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(chosen.data())->dmColor, 1) << "the settings print in monochrome";

  // Opened again on them: ticked, on the advanced settings too. Photo
  // paper has no monochrome: chosen there, the box is unticked and cannot
  // be ticked, and so on the simple settings.
  BoxState again, advanced, photo, photoSimple;
  driver.OnModal([&](HWND sheet) {
    again = StateOf(sheet, kMonochromeBox);
    driver.Click(Driver::FindDeep(sheet, 2343));
  });
  driver.OnModal([&](HWND confirm) { driver.Click(GetDlgItem(confirm, 4053)); });
  driver.OnModal([&](HWND sheet) {
    advanced = StateOf(sheet, kAdvancedMonochromeBox);
    HWND media = Driver::FindDeep(sheet, kAdvancedMediaCombo);
    driver.Select(media, FindItem(media, "Photo paper"));
    photo = StateOf(sheet, kAdvancedMonochromeBox);
    driver.Click(Driver::FindDeep(sheet, 2620));
    photoSimple = StateOf(sheet, kMonochromeBox);
    driver.Click(GetDlgItem(sheet, IDCANCEL));
  });
  std::vector<BYTE> reopened = chosen;
  ASSERT_EQ(show(&reopened, DM_IN_BUFFER), IDCANCEL);
  EXPECT_TRUE(again.checked && again.enabled) << "the sheet shows the monochrome it prints in";
  EXPECT_TRUE(advanced.checked && advanced.enabled) << "the advanced settings show it too";
  EXPECT_FALSE(photo.checked || photo.enabled) << "photo paper offers no monochrome";
  EXPECT_FALSE(photoSimple.checked || photoSimple.enabled);

  // Printed with the settings chosen: a sheet of greys.
  const PortData printed = PrintRedSquare(name, PortOf(printer), chosen);
  ClosePrinter(printer);
  ASSERT_EQ(printed.error, "");
  ASSERT_EQ(printed.sheets.size(), 1u);
  EXPECT_EQ(printed.sheets[0].channels, 1u) << "the sheet is printed in colour";

  // A model without monochrome does not offer it.
  std::string source = ShippedModelSource("discjet-d1"), error;
  for (size_t at = source.find("colours=3"); at != std::string::npos; at = source.find("colours=3", at)) {
    source.replace(at, 9, "colours=2");
  }
  HANDLE variant = InstallVariantPrinter("colour-only-driver", source, &error);
  ASSERT_NE(variant, nullptr) << error;
  ClosePrinter(variant);
  BoxState colourOnly;
  driver.OnModal([&](HWND sheet) {
    colourOnly = StateOf(sheet, kMonochromeBox);
    driver.Click(GetDlgItem(sheet, IDCANCEL));
  });
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr));
  std::vector<BYTE> none;
  show(&none, 0);
  ClosePrinter(printer);
  EXPECT_FALSE(colourOnly.checked || colourOnly.enabled);
}

namespace {

constexpr int kBorderlessBox = 2323;  // the sheet feeder's borderless variant: the CD/DVD tray
constexpr int kMediaCombo = 2321;
constexpr int kAdvancedQualityCombo = 2605;

std::string TextOf(HWND sheet, int id) {
  WCHAR text[128] = {};
  GetWindowTextW(Driver::FindDeep(sheet, id), text, 128);
  return Utf16ToUtf8(text);
}

}  // namespace

// The D1's "Printable disc" prints only in colour, and has print modes for
// two of the mode buttons: the others, and monochrome, are unavailable
// whatever is clicked in between, and the media stays the person's. A click
// on "Fine" once printed plain paper at draft quality: monochrome came on
// offer, the sheet still showed the disc, the advanced settings showed no
// media or quality, and the settings came back as plain paper.
TEST_F(PropertySheetWindowTest, AMediaKeepsWhatItOffersWhicheverModeIsClicked) {
  WString name = Utf8ToUtf16(kPrinter);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr));
  const auto show = [&](std::vector<BYTE> in, std::vector<BYTE>* out) {
    out->assign(kDevModeSize, 0);
    return DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()), reinterpret_cast<DEVMODEW*>(out->data()),
                               in.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in.data()),
                               (in.empty() ? 0 : DM_IN_BUFFER) | DM_PROMPT | DM_COPY);
  };
  // A disc in the tray, chosen as a user chooses it: the tray's notice
  // answered, and the disc media that comes with it.
  std::string chosenMedia;
  driver.OnModal([&](HWND sheet) { ClickUntil(Driver::FindDeep(sheet, kBorderlessBox), true); });
  driver.OnModal([&](HWND notice) { driver.Click(GetDlgItem(notice, IDOK)); });
  driver.OnModal([&](HWND sheet) {
    chosenMedia = TextOf(sheet, kMediaCombo);
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  std::vector<BYTE> disc;
  ASSERT_EQ(show({}, &disc), IDOK);
  ASSERT_EQ(chosenMedia, "Printable disc");

  struct Button {
    int id;
    const char* label;
    bool offered;
  };
  const Button buttons[] = {{2302, "Best", true}, {2303, "Fine", false}, {2304, "Text", true},
                            {2305, "Photo", false}, {2306, "Disc", false}};
  BoxState opened, afterModes, afterTick;
  std::vector<BoxState> modes;
  std::string mediaAfter, advancedMedia, advancedQuality;
  bool best = false, text = false;
  driver.OnModal([&](HWND sheet) {
    opened = StateOf(sheet, kMonochromeBox);
    for (const Button& b : buttons) modes.push_back(StateOf(sheet, b.id));
    // Every button clicked; a click on an unavailable one does nothing, as
    // the next click, on an available one, shows once it is taken.
    for (const Button& b : buttons) {
      if (b.offered) continue;
      PointerClick(Driver::FindDeep(sheet, b.id));
    }
    best = ClickUntil(Driver::FindDeep(sheet, 2302), true);
    afterModes = StateOf(sheet, kMonochromeBox);
    PointerClick(Driver::FindDeep(sheet, kMonochromeBox));
    text = ClickUntil(Driver::FindDeep(sheet, 2304), true);
    afterTick = StateOf(sheet, kMonochromeBox);
    mediaAfter = TextOf(sheet, kMediaCombo);
    Shot(sheet, "disc-modes");
    driver.Click(Driver::FindDeep(sheet, 2343));
  });
  driver.OnModal([&](HWND confirm) { driver.Click(GetDlgItem(confirm, 4053)); });
  driver.OnModal([&](HWND sheet) {
    advancedMedia = TextOf(sheet, kAdvancedMediaCombo);
    advancedQuality = TextOf(sheet, kAdvancedQualityCombo);
    Shot(sheet, "disc-advanced");
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  std::vector<BYTE> chosen;
  ASSERT_EQ(show(disc, &chosen), IDOK);
  EXPECT_TRUE(opened.shown && !opened.enabled && !opened.checked) << "the disc prints only in colour";
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    EXPECT_EQ(modes[i].enabled, buttons[i].offered) << buttons[i].label;
  }
  ASSERT_TRUE(best && text) << "the offered modes did not take the pointer's clicks";
  EXPECT_FALSE(afterModes.enabled || afterModes.checked) << "a mode click put monochrome on offer";
  EXPECT_FALSE(afterTick.enabled || afterTick.checked) << "monochrome was ticked";
  EXPECT_EQ(mediaAfter, "Printable disc");
  EXPECT_EQ(advancedMedia, "Printable disc");
  EXPECT_EQ(advancedQuality, "Standard");

  // Opened again on the settings: the disc in the tray, in colour.
  std::string reopenedMedia;
  BoxState borderless;
  driver.OnModal([&](HWND sheet) {
    reopenedMedia = TextOf(sheet, kMediaCombo);
    borderless = StateOf(sheet, kBorderlessBox);
    driver.Click(GetDlgItem(sheet, IDCANCEL));
  });
  std::vector<BYTE> unused;
  ASSERT_EQ(show(chosen, &unused), IDCANCEL);
  ClosePrinter(printer);
  EXPECT_EQ(reopenedMedia, "Printable disc");
  EXPECT_TRUE(borderless.checked) << "the tray was left";
  EXPECT_EQ(Read32(chosen, kMediaIdOffset), 283);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(chosen.data())->dmColor, 2) << "the settings print in colour";
}

namespace {

constexpr int kAdvancedButton = 2343;  // on the simple settings
constexpr int kConfirmCancel = 4054;   // the question's Cancel button

// Runs GTK and the thread's queue as the modal loop of `dialog` runs them
// (its keys through the dialog manager) until `done`; false when that does
// not come within 20 seconds.
bool RunDialogUntil(HWND dialog, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    ui::GtkBackend::Settle();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool ShownOnScreen(HWND window) {
  GtkWidget* widget = ui::GtkBackend::Current()->WidgetOf(window);
  return RunDialogUntil(window, [&] {
    return widget != nullptr && gtk_widget_get_window(widget) != nullptr &&
           gdk_window_is_viewable(gtk_widget_get_window(widget));
  });
}

}  // namespace

// The question before the advanced settings is answered No by its Cancel
// button and by Esc alike, given by the X server's pointer and keyboard: it
// closes, the sheet stays on the simple settings, and the settings it hands
// out are those it hands out untouched.
TEST_F(PropertySheetWindowTest, TheAdvancedSettingsQuestionIsAnsweredNoByCancelAndByEscape) {
  WString name = Utf8ToUtf16(kPrinter);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr));
  const auto show = [&](std::vector<BYTE>* out) {
    out->assign(kDevModeSize, 0);
    return DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()),
                               reinterpret_cast<DEVMODEW*>(out->data()), nullptr, DM_PROMPT | DM_COPY);
  };
  driver.OnModal([&](HWND sheet) { driver.Click(GetDlgItem(sheet, IDOK)); });
  std::vector<BYTE> untouched;
  ASSERT_EQ(show(&untouched), IDOK);

  const struct {
    const char* answer;
    bool (*give)(HWND question);
  } answers[] = {
      {"Cancel", [](HWND question) { return PointerClick(GetDlgItem(question, kConfirmCancel)); }},
      {"Escape",
       [](HWND question) { return TypeOnKeyboard(ui::GtkBackend::Current()->WidgetOf(question), "Escape"); }},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.answer);
    bool given = false, closed = false, simple = false;
    driver.OnModal([&](HWND sheet) { driver.Click(Driver::FindDeep(sheet, kAdvancedButton)); });
    driver.OnModal([&](HWND question) {
      Shot(question, std::string("question-") + a.answer);
      given = ShownOnScreen(question) && a.give(question);
      closed = given && RunDialogUntil(question, [&] { return !IsWindowVisible(question); });
      // A question the answer left open fails the test rather than waiting.
      if (!closed) EndDialog(question, 0);
    });
    driver.OnModal([&](HWND sheet) {
      simple = IsWindowVisible(Driver::FindDeep(sheet, kMediaCombo)) &&
               !IsWindowVisible(Driver::FindDeep(sheet, kAdvancedMediaCombo));
      driver.Click(GetDlgItem(sheet, IDOK));
    });
    std::vector<BYTE> out;
    ASSERT_EQ(show(&out), IDOK);
    EXPECT_TRUE(given) << "the X server makes no pointer or key events on the shown question";
    EXPECT_TRUE(closed) << a.answer << " does not close the question";
    EXPECT_TRUE(simple) << "the sheet went on to the advanced settings";
    EXPECT_TRUE(out == untouched) << "the settings handed out are not those the sheet was opened with";
  }
  ClosePrinter(printer);
}

namespace {

constexpr int kBrightnessField = 2522;
constexpr int kBrightnessSlider = 2516;

// Keys on the X server's keyboard, a chord's modifier held while its key
// is pressed ("Control_L+v").
bool Keys(GtkWidget* window, const std::vector<std::string>& chords) {
  for (const std::string& chord : chords) {
    const size_t plus = chord.find('+');
    if (plus == std::string::npos) {
      if (!TypeOnKeyboard(window, chord.c_str())) return false;
      continue;
    }
    const std::string modifier = chord.substr(0, plus), key = chord.substr(plus + 1);
    const bool typed = TypeOnKeyboard(window, modifier.c_str(), KeyStroke::kPress) && TypeOnKeyboard(window, key.c_str());
    if (!TypeOnKeyboard(window, modifier.c_str(), KeyStroke::kRelease) || !typed) return false;
  }
  return true;
}

}  // namespace

// The advanced settings' brightness, typed and pasted into on the X
// server's keyboard: a signed value is taken whole, its sign to the sign
// box and the slider moving to it, or refused whole, the field, the slider
// and the settings staying; Ctrl+Z takes back a pasted value, which the
// field wrote again without its sign.
TEST_F(PropertySheetWindowTest, TheBrightnessTakesASignedValueWholeTypedOrPastedAndUndoesIt) {
  WString name = Utf8ToUtf16(kPrinter);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr));
  struct Step {
    const char* what;
    const char* clipboard;  // put on the display's clipboard first, or null
    std::vector<std::string> keys;
    const char* shown;
    int slider;  // the brightness plus 25
  };
  const Step steps[] = {
      {"-5 typed over the value", nullptr, {"Control_L+a", "minus", "5"}, "5", 20},
      {"-15 pasted over the value", "-15", {"Control_L+a", "Control_L+v"}, "15", 10},
      {"Ctrl+Z", nullptr, {"Control_L+z"}, "5", 20},
      {"a plus typed before the value", nullptr, {"Home", "KP_Add"}, "5", 30},
      // What a refused key leaves shows once a key after it is taken: the
      // value typed over the field keeps the sign box's plus.
      {"-15 pasted after the value, 3 typed over it", "-15", {"End", "Control_L+v", "Control_L+a", "3"}, "3", 28},
      {"a minus typed after the value, 4 typed over it", nullptr, {"End", "minus", "Control_L+a", "4"}, "4", 29},
  };
  std::string reached;
  driver.OnModal([&](HWND sheet) { driver.Click(Driver::FindDeep(sheet, kAdvancedButton)); });
  driver.OnModal([&](HWND confirm) { driver.Click(GetDlgItem(confirm, 4053)); });
  driver.OnModal([&](HWND sheet) {
    const HWND field = Driver::FindDeep(sheet, kBrightnessField);
    const HWND slider = Driver::FindDeep(sheet, kBrightnessSlider);
    GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(sheet);
    if (!ShownOnScreen(sheet) || !PointerClick(field) ||
        !RunDialogUntil(sheet, [&] { return GetFocus() == field; })) {
      reached = "a click into the brightness";
    }
    for (const Step& step : steps) {
      if (!reached.empty()) break;
      if (step.clipboard != nullptr) ui::detail::SetClipboardText(Utf8ToUtf16(step.clipboard));
      const bool taken = Keys(window, step.keys) && RunDialogUntil(sheet, [&] {
                           return Driver::Text(field) == step.shown && SendMessageW(slider, TBM_GETPOS, 0, 0) == step.slider;
                         });
      if (!taken) {
        reached = std::string(step.what) + ": the field shows \"" + Driver::Text(field) + "\", the slider " +
                  std::to_string(SendMessageW(slider, TBM_GETPOS, 0, 0) - 25);
      }
    }
    Shot(sheet, "brightness");
    driver.Click(GetDlgItem(sheet, IDCANCEL));
  });
  std::vector<BYTE> out(kDevModeSize, 0);
  DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()), reinterpret_cast<DEVMODEW*>(out.data()),
                      nullptr, DM_PROMPT | DM_COPY);
  EXPECT_EQ(driver.PendingSteps(), 0u);
  EXPECT_EQ(reached, "") << "the X server makes no events, or a key was not taken as it should";
  ClosePrinter(printer);
}

// The main page's groups of choices, worked by the X server's keyboard:
// the sheet opens with the keyboard on the checked print mode, Tab comes to
// the print mode's and the orientation's checked buttons, and the arrows
// choose the next of each, which the settings then carry. Both groups had
// no tab stop, so that Tab went past them and neither could be chosen
// without the mouse; with a tab stop, the sheet gave the keyboard to the
// group's first button though another was checked.
TEST_F(PropertySheetWindowTest, TabReachesTheModeAndTheOrientationWhoseArrowsChoose) {
  WString name = Utf8ToUtf16(kPrinter);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr));
  const auto checked = [](HWND sheet, int first, int last) {
    for (int id = first; id <= last; ++id) {
      if (SendMessageW(Driver::FindDeep(sheet, id), BM_GETCHECK, 0, 0) == BST_CHECKED) return id;
    }
    return 0;
  };
  struct Group {
    const char* what;
    int first, last;
    int reached = 0, before = 0, after = 0;
  };
  Group groups[] = {{"the print mode", 2302, 2306}, {"the orientation", 2339, 2340}};
  std::vector<int> stops;
  int openedOn = 0, modeChecked = 0;
  driver.OnModal([&](HWND sheet) {
    GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(sheet);
    if (!ShownOnScreen(sheet)) return;
    openedOn = GetDlgCtrlID(GetFocus());
    modeChecked = checked(sheet, groups[0].first, groups[0].last);
    // Round the sheet's tab stops once, arrowing on in each group Tab
    // comes into.
    for (int press = 0; press < 40; ++press) {
      const HWND was = GetFocus();
      if (!TypeOnKeyboard(window, "Tab") || !RunDialogUntil(sheet, [&] { return GetFocus() != was; })) break;
      const int id = GetDlgCtrlID(GetFocus());
      if (!stops.empty() && id == stops.front()) break;
      stops.push_back(id);
      for (Group& g : groups) {
        if (id < g.first || id > g.last || g.reached != 0) continue;
        g.reached = id;
        g.before = checked(sheet, g.first, g.last);
        if (TypeOnKeyboard(window, "Right")) {
          RunDialogUntil(sheet, [&] { return checked(sheet, g.first, g.last) != g.before; });
        }
        g.after = checked(sheet, g.first, g.last);
      }
    }
    Shot(sheet, "keyboard");
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  std::vector<BYTE> out(kDevModeSize, 0);
  ASSERT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()),
                                reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_PROMPT | DM_COPY),
            IDOK);
  EXPECT_EQ(driver.PendingSteps(), 0u);
  EXPECT_EQ(openedOn, modeChecked) << "the sheet opens with the keyboard elsewhere than on the checked mode";
  std::string order;
  for (int id : stops) order += std::to_string(id) + " ";
  for (const Group& g : groups) {
    SCOPED_TRACE(g.what);
    EXPECT_NE(g.reached, 0) << "Tab never came into the group; the stops were " << order;
    EXPECT_EQ(g.reached, g.before) << "Tab came to a button that is not the checked one";
    EXPECT_NE(g.after, g.before) << "the arrow chose nothing";
  }
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmOrientation, groups[1].after == 2340 ? 2 : 1);
  ClosePrinter(printer);
}
