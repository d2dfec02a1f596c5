// A disc label printed through Manual Print with the printer settings
// chosen as a user chooses them, the set-up dialog's orientation and the
// driver's own pages behind its Properties, and the sheet the job put in
// the printer's port read back. Set to Landscape, the label prints
// Portrait, so that it lands on the disc, with every other setting chosen:
// as its twin set to Portrait prints.
//
// The printer is a variant of the one we ship whose resolutions are a
// quarter of its own (Fine 360 x 180 dpi, Standard 180 x 180), so that the
// sheets stay small.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/printing/VwTvq.h"
#include "app/printing/dialogs/PrintLabel.h"
#include "app/printing/res/PrintingIds.h"
#include "app/shell/ShellApp.h"
#include "app/tests/PrintedSheet.h"
#include "driver/output/PortDecoder.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/WinSpool.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/printing/PrinterBlocks.h"
#include "platform/ui/testing/Driver.h"
#include "testing/ChildPrograms.h"
#include "tools/printer-setup/PrinterSetup.h"
#include "tools/printer-setup/tests/VariantPrinter.h"

namespace fs = std::filesystem;
using ui::testing::Driver;

namespace {

constexpr const char* kShipped = "Ondix DiscJet D1";
// The printer set-up dialog's Landscape and Properties; the driver's sheet:
// the simple settings' button of the finest print mode and their switch to
// the advanced settings, the OK of the question that switch asks first,
// and the advanced settings' quality list, photo enhancement and the list
// of its scenes.
constexpr int kLandscape = 1057, kProperties = 1025;
constexpr int kFinestMode = 2302, kAdvancedSwitch = 2343, kSwitchOk = 4053;
constexpr int kQualityList = 2605, kPhotoEnhance = 2503, kSceneList = 2551;

// A photograph of smooth colour: red grows along it, green down it, blue
// against red.
constexpr int kPhotoWidth = 320, kPhotoHeight = 240;

bool DrawPhoto(HDC dc) {
  std::vector<BYTE> bits(std::size_t{3} * kPhotoWidth * kPhotoHeight);
  for (int y = 0; y < kPhotoHeight; ++y) {
    for (int x = 0; x < kPhotoWidth; ++x) {
      BYTE* pixel = &bits[std::size_t{3} * (static_cast<std::size_t>(y) * kPhotoWidth + x)];  // blue, green, red
      pixel[2] = static_cast<BYTE>(40 + 200 * x / kPhotoWidth);
      pixel[1] = static_cast<BYTE>(40 + 200 * y / kPhotoHeight);
      pixel[0] = static_cast<BYTE>(240 - 200 * x / kPhotoWidth);
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kPhotoWidth;
  info.bmiHeader.biHeight = -kPhotoHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // In the middle of the page.
  const int x = (GetDeviceCaps(dc, HORZRES) - kPhotoWidth) / 2, y = (GetDeviceCaps(dc, VERTRES) - kPhotoHeight) / 2;
  return StretchDIBits(dc, x, y, kPhotoWidth, kPhotoHeight, 0, 0, kPhotoWidth, kPhotoHeight, bits.data(), &info,
                       DIB_RGB_COLORS, SRCCOPY) > 0;
}

// How far the colours of the photograph's pixels on a sheet lie from grey,
// and how much redder than blue they are, on average; the pixels of the
// photograph are those that are not white paper.
struct Colours {
  std::size_t pixels = 0;
  double saturation = 0, warmth = 0;
};

Colours ColoursOf(const PortSheet& sheet) {
  Colours colours;
  for (std::size_t at = 0; at + sheet.channels <= sheet.pixels.size(); at += sheet.channels) {
    const BYTE* p = &sheet.pixels[at];
    const int r = p[0], g = sheet.channels == 3 ? p[1] : r, b = sheet.channels == 3 ? p[2] : r;
    if (r == 255 && g == 255 && b == 255) continue;
    ++colours.pixels;
    colours.saturation += std::max({r, g, b}) - std::min({r, g, b});
    colours.warmth += r - b;
  }
  if (colours.pixels > 0) {
    colours.saturation /= static_cast<double>(colours.pixels);
    colours.warmth /= static_cast<double>(colours.pixels);
  }
  return colours;
}

class TestApp : public CLbxShellApp {
 public:
  TestApp() : CLbxShellApp("ManualPrintSheetTest") {}
};

class ManualPrintSheet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_printer = InstallVariantPrinter("quarter-driver", QuarterResolutionModelSource("discjet-d1"), &error);
    ASSERT_NE(s_printer, nullptr) << error;
  }
  // The printer we ship again, for the tests that follow, once the status
  // monitor's agents that the driver's sheets started have ended: a sheet
  // asks one for the printer's status and does not wait for it.
  static void TearDownTestSuite() {
    EXPECT_TRUE(testing_support::WaitForChildPrograms("pravhelper", std::chrono::minutes(1)))
        << "a status monitor's agent did not end";
    if (s_printer) ClosePrinter(s_printer);
    s_printer = nullptr;
    std::string message;
    const fs::path driver = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    EXPECT_EQ(InstallShippedPrinter(driver.string(), ShippedPrinter{}, &message), 0u) << message;
  }
  void SetUp() override {
    m_app.UseRegistry("ONDIX", "ManualPrintSheetTest");
    for (const char* value : {"DeviceName", "PaperSize"}) m_app.WriteProfileString("Printings", value, nullptr);
    m_app.m_nLabelKind = CLbxApp::kLabelDisc;
    m_app.m_nShowPrtMode = 0;
    m_port = EmptyPort(u"Ondix DiscJet D1");
    ASSERT_FALSE(m_port.empty());
  }

  // Where the set-up dialog's orientation is made Landscape: nowhere (it
  // stays Portrait), before its Properties or after them.
  enum class Landscape { kNever, kBeforeProperties, kAfterProperties };

  // The sheets of the photograph printed through File > Print's Manual
  // Print, two copies asked for in the print dialog, the set-up dialog's
  // orientation made Landscape where `landscape` says, and the driver's
  // sheet behind its Properties answered by `sheet`; the settings the print
  // was given into `devMode`.
  std::vector<PortSheet> PrintThroughManualPrint(Landscape landscape, const std::vector<Driver::ModalStep>& sheet,
                                                 std::vector<BYTE>* devMode) {
    CPrintInfo job;
    CPrintLabel dialog(job.m_pPD);
    dialog.m_pDocument = &m_doc;
    m_driver.OnModal([&](HWND print) {
      m_driver.SetText(GetDlgItem(print, IDC_COPIES), "2");
      m_driver.Click(GetDlgItem(print, IDC_MANUAL_PRINT));
    });
    m_driver.OnModal([&](HWND setup) {
      const auto turn = [&] {
        m_driver.Click(GetDlgItem(setup, kLandscape));
        EXPECT_EQ(IsDlgButtonChecked(setup, kLandscape), BST_CHECKED);
      };
      if (landscape == Landscape::kBeforeProperties) turn();
      m_driver.Click(GetDlgItem(setup, kProperties));
      if (landscape == Landscape::kAfterProperties) turn();
      m_driver.Click(GetDlgItem(setup, IDOK));
    });
    for (const Driver::ModalStep& step : sheet) m_driver.OnModal(step);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_driver.PendingSteps(), 0u) << "a dialog did not open";
    *devMode = ReadDevModeBlock(m_app.m_hDevMode);
    const HDC dc = job.m_pPD->m_pd.hDC;
    EXPECT_NE(dc, nullptr);
    if (!dc) return {};
    std::ofstream(m_port, std::ios::trunc);
    DOCINFOA document{sizeof document, "photograph", nullptr, nullptr, 0};
    EXPECT_GT(StartDocA(dc, &document), 0);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_TRUE(DrawPhoto(dc));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    std::ifstream in(m_port, std::ios::binary);
    const PortData data = DecodePortData(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(data.error, "");
    return data.sheets;
  }

  // The next print opens the printer's settings with those this one
  // printed with.
  static bool OpensAgainWith(const std::vector<BYTE>& devMode) {
    CVwTvq tvq;
    return devMode.size() >= sizeof(DEVMODEA) &&
           tvq.OpenByName(kShipped, reinterpret_cast<const DEVMODEA*>(devMode.data()));
  }

  // Chooses the line of a list in the driver's sheet by its text.
  void SelectLine(HWND sheet, int list, const std::string& text) {
    const HWND combo = Driver::FindDeep(sheet, list);
    ASSERT_NE(combo, nullptr) << list;
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR line[256] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      if (Utf16ToUtf8(line) == text) {
        m_driver.Select(combo, i);
        return;
      }
    }
    ADD_FAILURE() << "no line \"" << text << "\" in list " << list;
  }
  // The driver's sheet answered as a user makes a choice of its advanced
  // settings: the switch to them, the choice, OK.
  std::vector<Driver::ModalStep> InAdvancedSettings(const std::function<void(HWND)>& choose) {
    return {[this](HWND sheet) { m_driver.Click(Driver::FindDeep(sheet, kAdvancedSwitch)); },
            [this](HWND question) { m_driver.Click(GetDlgItem(question, kSwitchOk)); },
            [this, choose](HWND sheet) {
              choose(sheet);
              m_driver.Click(GetDlgItem(sheet, IDOK));
            }};
  }
  std::vector<Driver::ModalStep> PhotoScene(const std::string& scene) {
    return InAdvancedSettings([this, scene](HWND sheet) {
      m_driver.Click(Driver::FindDeep(sheet, kPhotoEnhance));
      SelectLine(sheet, kSceneList, scene);
    });
  }

  TestApp m_app;
  CLbxDoc m_doc;
  Driver m_driver;
  fs::path m_port;
  static HANDLE s_printer;
};

HANDLE ManualPrintSheet::s_printer = nullptr;

// A disc label prints Portrait whatever orientation Manual Print's printer
// settings were given, so that it lands on the disc; set to Landscape, in
// the set-up dialog before the driver's pages or after them, it still
// prints with every setting chosen in the driver's pages, as its twin set
// to Portrait prints: the photograph grey in the Monochrome scene of photo
// enhancement, brown in Sepia, at the resolution of the quality Fine chosen
// in the simple settings or in the advanced ones, fed from the disc tray,
// in the copies asked for. A change of the orientation entry of the
// settings interface, through which both turns go, reconciled the entries
// the record leaves open after the driver's pages (the scene, the quality)
// by putting in the first value on offer, so that a Landscape label printed
// in full colour at the standard quality; and the quality of the advanced
// settings was handed back with a failure, for want of a default colour
// management in the model, which refused the settings printed with when
// the next print opened the printer's settings with them.
TEST_F(ManualPrintSheet, ALandscapeLabelPrintsPortraitWithEverySettingChosen) {
  struct Case {
    const char* name;
    std::vector<Driver::ModalStep> sheet;
    std::function<void(const PortSheet&)> shows;
  };
  const auto fine = [](const PortSheet& sheet) { EXPECT_EQ(sheet.resolution[0], 360u) << "Fine"; };
  const Case cases[] = {
      {"Monochrome", PhotoScene("Monochrome"),
       [](const PortSheet& sheet) { EXPECT_LT(ColoursOf(sheet).saturation, 3.0) << "grey"; }},
      {"Sepia", PhotoScene("Sepia"),
       [](const PortSheet& sheet) {
         const Colours colours = ColoursOf(sheet);
         EXPECT_GT(colours.warmth, 15.0) << "brown";
         EXPECT_LT(colours.saturation, 80.0) << "brown";
       }},
      {"Fine as the simple settings' finest print mode",
       {[this](HWND sheet) {
         m_driver.Click(Driver::FindDeep(sheet, kFinestMode));
         m_driver.Click(GetDlgItem(sheet, IDOK));
       }},
       fine},
      {"Fine in the advanced settings' quality list",
       InAdvancedSettings([this](HWND sheet) { SelectLine(sheet, kQualityList, "Fine"); }), fine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> portraitSettings;
    const std::vector<PortSheet> portrait = PrintThroughManualPrint(Landscape::kNever, c.sheet, &portraitSettings);
    ASSERT_EQ(portrait.size(), 2u) << "a sheet a copy";
    ASSERT_GT(ColoursOf(portrait[0]).pixels, 0u) << "the photograph did not print";
    c.shows(portrait[0]);
    EXPECT_TRUE(OpensAgainWith(portraitSettings)) << "the settings printed with are refused";
    for (const Landscape when : {Landscape::kBeforeProperties, Landscape::kAfterProperties}) {
      SCOPED_TRACE(when == Landscape::kBeforeProperties ? "Landscape before the driver's pages"
                                                        : "Landscape after the driver's pages");
      std::vector<BYTE> landscapeSettings;
      const std::vector<PortSheet> landscape = PrintThroughManualPrint(when, c.sheet, &landscapeSettings);
      ASSERT_EQ(landscape.size(), 2u) << "a sheet a copy";
      c.shows(landscape[0]);
      for (std::size_t i = 0; i < portrait.size(); ++i) {
        const PortSheet &p = portrait[i], &l = landscape[i];
        EXPECT_EQ(l.mediaType, p.mediaType);
        EXPECT_EQ(l.mediaPosition, p.mediaPosition);
        EXPECT_EQ(l.resolution[0], p.resolution[0]);
        EXPECT_EQ(l.resolution[1], p.resolution[1]);
        EXPECT_TRUE(l.width == p.width && l.height == p.height && l.pixels == p.pixels)
            << "sheet " << i + 1 << " differs";
      }
      EXPECT_TRUE(landscapeSettings == portraitSettings) << "the settings printed with differ";
    }
  }
}

}  // namespace
