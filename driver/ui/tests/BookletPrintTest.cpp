// A booklet printed end to end: no model we ship feeds paper that is
// printed on both sides, so the D1 is installed from its own driver folder
// with a sheet feeder that allows two-sided printing. The user's booklet
// choice is made in the printer's settings as the layout page makes it,
// a document of six pages is printed as the designer prints it, through
// the graphics driver, the spooler hook, job control and the output module
// into the port, and the port's sheets are read back.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/WinSpool.h"
#include "driver/output/PortDecoder.h"
#include "tools/print/LabelPrint.h"
#include "tools/printer-setup/tests/VariantPrinter.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kDevModeSize = 1016;

// The colour each page of the document is filled with, by page number
// from 1; 0 stands for a page the spooler hook adds blank.
constexpr std::array<COLORREF, 7> kPageColours = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0),
                                                  RGB(0, 0, 255),     RGB(0, 255, 255), RGB(255, 0, 255),
                                                  RGB(255, 255, 0)};

std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The page whose colour fills the middle of the box, -1 for none. Each
// channel is taken as full or empty.
int PageAt(const PortSheet& sheet, unsigned cx, unsigned cy) {
  unsigned long sum[3] = {0, 0, 0};
  unsigned long n = 0;
  for (unsigned y = cy - 8; y <= cy + 8; ++y) {
    for (unsigned x = cx - 8; x <= cx + 8; ++x) {
      const size_t at = (static_cast<size_t>(y) * sheet.width + x) * sheet.channels;
      for (unsigned c = 0; c < 3; ++c) sum[c] += sheet.pixels[at + (sheet.channels == 3 ? c : 0)];
      ++n;
    }
  }
  int rgb[3];
  for (unsigned c = 0; c < 3; ++c) {
    const unsigned long mean = sum[c] / n;
    if (mean > 170) {
      rgb[c] = 255;
    } else if (mean < 85) {
      rgb[c] = 0;
    } else {
      return -1;
    }
  }
  for (size_t page = 0; page < kPageColours.size(); ++page)
    if (RGB(rgb[0], rgb[1], rgb[2]) == kPageColours[page]) return static_cast<int>(page);
  return -1;
}

class BookletPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string source = ShippedModelSource("discjet-d1");
    const std::string feeder = "source number=7 code=0 flags=0x0 ";
    const size_t at = source.find(feeder);
    ASSERT_NE(at, std::string::npos);
    source.replace(at, feeder.size(), "source number=7 code=0 flags=0x100000 ");
    std::string error;
    printer = InstallVariantPrinter("booklet-driver", source, &error);
    ASSERT_NE(printer, nullptr) << error;
  }
  void TearDown() override {
    if (printer) ClosePrinter(printer);
  }

  // The printer's settings with `devMode` in them; answers its port.
  std::string StoreDevMode(std::vector<BYTE>* devMode) { return StorePrinterDevMode(printer, devMode); }

  WString name = u"Ondix DiscJet D1";
  HANDLE printer = nullptr;
};

}  // namespace

TEST_F(BookletPrintTest, SixPagesPrintAsTwoFoldedSheetsOuterSidesFirstThenInnerSides) {
  // The user's choices as the layout page makes them: two-sided printing,
  // then the booklet; draft quality keeps the sheets small.
  std::vector<BYTE> devMode(kDevModeSize, 0);
  {
    CDriverSettings settings(nullptr, printer, name.c_str(), name.c_str());
    ASSERT_TRUE(settings.IsValid());
    SetBookletOff(&settings);
    SetBookletOn(&settings);
    ASSERT_TRUE(settings.IsBookletDuplex()) << "the variant's sheet feeder prints both sides";
    settings.SetOption(2, 1);
    settings.CopyDevMode(devMode.data());
  }
  const std::string port = StoreDevMode(&devMode);
  ASSERT_FALSE(port.empty());
  fs::remove(port);

  LabelPrintOptions options;
  options.printer = name;
  options.booklet = true;
  std::string error;
  ASSERT_TRUE(PrintLabelJob(
      options, "booklet", 6,
      [](HDC dc, int index, std::string*) {
        const RECT page{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
        HBRUSH brush = CreateSolidBrush(kPageColours[static_cast<size_t>(index) + 1]);
        FillRect(dc, &page, brush);
        DeleteObject(brush);
        return true;
      },
      &error))
      << error;

  const PortData data = DecodePortData(ReadBytes(port));
  ASSERT_EQ(data.error, "");
  // Six pages fill two sheets of four, the hook adding the last two pages
  // blank. The printer does not turn the sheets: the outer sides of both
  // sheets come first, then, after the stack is turned, their inner sides
  // in the same order. A two-sided job ends with the blank closing sheet.
  ASSERT_EQ(data.sheets.size(), 5u);
  std::vector<std::array<int, 2>> sides;
  for (const PortSheet& sheet : data.sheets) {
    ASSERT_EQ(sheet.resolution[0], 360u);
    ASSERT_EQ(sheet.channels, 3u);
    // Two pages a side, turned across the sheet, one in each half of its
    // length.
    sides.push_back(
        {PageAt(sheet, sheet.width / 2, sheet.height / 4), PageAt(sheet, sheet.width / 2, sheet.height * 3 / 4)});
  }
  // The outer side carries the sheet's first and last page, the inner side
  // the two between, each page backed by the one that follows or precedes
  // it, so that the sheet folded reads 1, 2, 3, 4: page 1 is behind page 2
  // and page 4 behind page 3 (the back is turned about the sheet's long
  // edge).
  const std::vector<std::array<int, 2>> expected = {{4, 1}, {0, 5}, {3, 2}, {0, 6}, {0, 0}};
  EXPECT_EQ(sides, expected);
}

TEST_F(BookletPrintTest, TwoCopiesOfABookletPrintBothSidesOfEverySheetTwice) {
  std::vector<BYTE> devMode(kDevModeSize, 0);
  {
    CDriverSettings settings(nullptr, printer, name.c_str(), name.c_str());
    ASSERT_TRUE(settings.IsValid());
    SetBookletOff(&settings);
    SetBookletOn(&settings);
    settings.SetOption(2, 1);
    settings.CopyDevMode(devMode.data());
  }
  const std::string port = StoreDevMode(&devMode);
  ASSERT_FALSE(port.empty());
  fs::remove(port);

  LabelPrintOptions options;
  options.printer = name;
  options.booklet = true;
  options.copies = 2;
  std::string error;
  ASSERT_TRUE(PrintLabelJob(
      options, "booklet copies", 4,
      [](HDC dc, int index, std::string*) {
        const RECT page{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
        HBRUSH brush = CreateSolidBrush(kPageColours[static_cast<size_t>(index) + 1]);
        FillRect(dc, &page, brush);
        DeleteObject(brush);
        return true;
      },
      &error))
      << error;

  const PortData data = DecodePortData(ReadBytes(port));
  ASSERT_EQ(data.error, "");
  std::vector<std::array<int, 2>> sides;
  for (const PortSheet& sheet : data.sheets) {
    sides.push_back(
        {PageAt(sheet, sheet.width / 2, sheet.height / 4), PageAt(sheet, sheet.width / 2, sheet.height * 3 / 4)});
  }
  // Uncollated: the outer side twice, then, after the stack is turned, the
  // inner side twice, and the closing sheet.
  const std::vector<std::array<int, 2>> expected = {{4, 1}, {4, 1}, {3, 2}, {3, 2}, {0, 0}};
  EXPECT_EQ(sides, expected);
}
