// The layout page in real GTK windows on a private X server: a user makes
// a four-up layout with a watermark in the driver's sheet, the settings
// become the printer's, and a label printed as the designer prints it
// comes out of the printer's port four pages to the sheet. The sheet and
// the printed sheets are left as pictures under the test output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include <gtk/gtk.h>

#include "platform/base/strings/WideString.h"
#include "platform/print/DriverUi.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/PropSheet.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XMouse.h"
#include "platform/ui/testing/Driver.h"
#include "tools/port2png/Port2Png.h"
#include "tools/print/DocumentLabel.h"
#include "tools/print/LabelPrint.h"
#include "tools/printer-setup/PrinterSetup.h"

namespace fs = std::filesystem;
using ui::testing::Driver;

namespace {

constexpr size_t kDevModeSize = 1016;
constexpr size_t kLayoutModeOffset = 872;
constexpr size_t kWatermarkFlagsOffset = 908;

class LayoutPagesGtkTest : public uitest::DisplaySuite {
 protected:
  static void SetUpTestSuite() { StartDisplay(DisplayOptions{.coreEvents = false}); }
  void SetUp() override {
    DisplaySuite::SetUp();
    if (IsSkipped()) return;
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    const fs::path folder = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    std::string message;
    ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, &access));
  }
  void TearDown() override {
    if (printer) ClosePrinter(printer);
  }

  std::string PortFile() {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
    return Utf16ToUtf8(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName);
  }

  WString name = u"Ondix DiscJet D1";
  HANDLE printer = nullptr;
  ui::testing::Driver driver;
};

}  // namespace

TEST_F(LayoutPagesGtkTest, FourUpWithAWatermarkPrintsFourPagesToTheSheet) {
  ui::GtkBackend& backend = *ui::GtkBackend::Current();
  const std::string out = uitest::OutputFolder();
  size_t colours = 0;
  size_t posterColours = 0;
  driver.OnModal([&](HWND sheet) {
    PropSheet_SetCurSel(sheet, nullptr, 1);
    ui::GtkBackend::Settle();
    // A look at the poster settings first (the next step answers them).
    driver.Click(Driver::FindDeep(sheet, 3292));
    driver.Click(Driver::FindDeep(sheet, 3278));
    driver.Click(Driver::FindDeep(sheet, 3281));
    driver.Click(Driver::FindDeep(sheet, 3272));
    SendMessageW(GetParent(Driver::FindDeep(sheet, 3274)), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2),
                 reinterpret_cast<LPARAM>(Driver::FindDeep(sheet, 3274)));
    driver.Select(Driver::FindDeep(sheet, 3285), 1);
    uitest::SettleFor(std::chrono::milliseconds(300));
    colours = uitest::Screenshot(backend.WidgetOf(sheet), out + "/driver-layout-page.png");
    PropSheet_SetCurSel(sheet, nullptr, 2);
    uitest::SettleFor(std::chrono::milliseconds(300));
    EXPECT_GT(uitest::Screenshot(backend.WidgetOf(sheet), out + "/driver-maintenance-page.png"), 8u);
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  driver.OnModal([&](HWND poster) {
    uitest::SettleFor(std::chrono::milliseconds(300));
    SendMessageW(poster, WM_PAINT, 0, 0);
    uitest::SettleFor(std::chrono::milliseconds(200));
    posterColours = uitest::Screenshot(backend.WidgetOf(poster), out + "/driver-poster-dialog.png");
    driver.Click(GetDlgItem(poster, IDCANCEL));
  });
  std::vector<BYTE> devMode(kDevModeSize, 0);
  ASSERT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()),
                                reinterpret_cast<DEVMODEW*>(devMode.data()), nullptr, DM_PROMPT | DM_COPY),
            IDOK);
  EXPECT_GT(colours, 8u) << "the layout page was drawn";
  EXPECT_GT(posterColours, 8u) << "the poster dialog was drawn";
  EXPECT_EQ(static_cast<SHORT>(devMode[kLayoutModeOffset] | devMode[kLayoutModeOffset + 1] << 8), 3) << "four-up";
  EXPECT_EQ(devMode[kWatermarkFlagsOffset] & 1, 1) << "the watermark is on";

  // The sheet's settings become the printer's, and the label is printed as
  // the designer prints it: four pages, one sheet.
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  auto* printerInfo = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  printerInfo->pDevMode = reinterpret_cast<DEVMODEW*>(devMode.data());
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
  const std::string port = PortFile();
  fs::remove(port);
  CDocumentLabel label;
  std::string error;
  ASSERT_TRUE(label.Open(std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/samples/Sample2.kvt", &error))
      << error;
  LabelPrintOptions options;
  options.printer = name;
  ASSERT_TRUE(PrintLabelJob(options, "four-up", 4,
                            [&](HDC dc, int, std::string* why) { return label.Draw(dc, 1, why); }, &error))
      << error;
  std::ostringstream said, complained;
  EXPECT_EQ(RunPort2Png({"-o", out + "/driver-four-up", port}, said, complained), 0) << complained.str();
  EXPECT_TRUE(fs::exists(out + "/driver-four-up-1.png"));
  EXPECT_FALSE(fs::exists(out + "/driver-four-up-2.png")) << "four pages fit one sheet";
}

namespace {

// What the X server shows of a control: its widget's box in its top-level
// window.
GdkPixbuf* Shown(HWND control) {
  GtkWidget* widget = ui::GtkBackend::Current()->WidgetOf(control);
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
  return gdk_pixbuf_get_from_window(gtk_widget_get_window(top), x, y, gtk_widget_get_allocated_width(widget),
                                    gtk_widget_get_allocated_height(widget));
}

// Runs GTK and the thread's queue until what the control shows stands
// still, changed from `before` when one is given, or a while has passed;
// answers what it shows then (to be released).
GdkPixbuf* ShownOnceSteady(HWND control, GdkPixbuf* before = nullptr) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  GdkPixbuf* last = nullptr;
  for (;;) {
    ui::GtkBackend::Settle();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    GdkPixbuf* now = Shown(control);
    const bool settled =
        last != nullptr && (before == nullptr || uitest::DifferingPixels(now, before) > 0) && uitest::DifferingPixels(now, last) == 0;
    if (last != nullptr) g_object_unref(last);
    last = now;
    if (settled || std::chrono::steady_clock::now() > until) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

// The layout's sample is drawn whole: switched from two pages per sheet to
// four with a click on the up-down, it shows what the four-up sample shows
// when drawn afresh (the page shown again), where the edges of the
// landscape two-up sheet stayed beside the upright four-up one.
TEST_F(LayoutPagesGtkTest, TheFourUpSampleAfterTheTwoUpOneIsDrawnWhole) {
  const std::string out = uitest::OutputFolder();
  GdkPixbuf* switched = nullptr;
  GdkPixbuf* fresh = nullptr;
  driver.OnModal([&](HWND sheet) {
    PropSheet_SetCurSel(sheet, nullptr, 1);
    driver.Click(Driver::FindDeep(sheet, 3292));
    driver.Click(Driver::FindDeep(sheet, 3272));
    const HWND upDown = Driver::FindDeep(sheet, 3274);
    const HWND sample = Driver::FindDeep(sheet, 3277);
    ASSERT_EQ(LOWORD(SendMessageW(upDown, UDM_GETPOS, 0, 0)), 1) << "two pages per sheet";
    GdkPixbuf* twoUp = ShownOnceSteady(sample);
    gdk_pixbuf_save(twoUp, (out + "/driver-layout-two-up.png").c_str(), "png", nullptr, nullptr);
    // The upper half of the up-down steps up.
    GtkWidget* arrows = ui::GtkBackend::Current()->WidgetOf(upDown);
    int x = 0, y = 0, originX = 0, originY = 0;
    gtk_widget_translate_coordinates(arrows, gtk_widget_get_toplevel(arrows), gtk_widget_get_allocated_width(arrows) / 2,
                                     gtk_widget_get_allocated_height(arrows) / 4, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(arrows)), &originX, &originY);
    ASSERT_TRUE(uitest::ClickOnScreen(originX + x, originY + y)) << "the server makes no pointer events";
    switched = ShownOnceSteady(sample, twoUp);
    g_object_unref(twoUp);
    EXPECT_EQ(LOWORD(SendMessageW(upDown, UDM_GETPOS, 0, 0)), 2) << "four pages per sheet";
    gdk_pixbuf_save(switched, (out + "/driver-layout-four-up.png").c_str(), "png", nullptr, nullptr);
    // Drawn afresh: the page hidden (another one shows there) and shown
    // again.
    PropSheet_SetCurSel(sheet, nullptr, 0);
    GdkPixbuf* hidden = ShownOnceSteady(sample, switched);
    PropSheet_SetCurSel(sheet, nullptr, 1);
    fresh = ShownOnceSteady(sample, hidden);
    g_object_unref(hidden);
    driver.Click(GetDlgItem(sheet, IDCANCEL));
  });
  std::vector<BYTE> devMode(kDevModeSize, 0);
  DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()), reinterpret_cast<DEVMODEW*>(devMode.data()),
                      nullptr, DM_PROMPT | DM_COPY);
  ASSERT_TRUE(switched && fresh);
  EXPECT_EQ(uitest::DifferingPixels(switched, fresh), 0) << "the four-up sample keeps pixels of the two-up one";
  g_object_unref(switched);
  g_object_unref(fresh);
}
