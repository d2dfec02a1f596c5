// A built-in picture mark printed end to end: the first mark of the
// shipped D1's list that the stamp library holds is chosen in the printer's
// settings as the layout page chooses it, a blank page is printed as the
// designer prints it through the graphics driver, the spooler hook, job
// control and the output module into the port, and the stamp is found on
// the port's sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/output/PortDecoder.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/strings/WideString.h"
#include "platform/print/WinSpool.h"
#include "tools/print/LabelPrint.h"
#include "tools/printer-setup/tests/VariantPrinter.h"

namespace {

constexpr std::size_t kDevModeSize = 1016;
constexpr LONG kLibraryMark = 2;  // a mark kind: a picture of the stamp library

std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

class StampPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    printer = InstallVariantPrinter("stamp-driver", ShippedModelSource("discjet-d1"), &error);
    ASSERT_NE(printer, nullptr) << error;
  }
  void TearDown() override {
    if (printer) ClosePrinter(printer);
  }

  WString name = u"Ondix DiscJet D1";
  HANDLE printer = nullptr;
};

TEST_F(StampPrintTest, ABuiltInMarkFromTheStampLibraryIsPrintedOnTheSheet) {
  std::vector<BYTE> devMode(kDevModeSize, 0);
  {
    CDriverSettings settings(nullptr, printer, name.c_str(), name.c_str());
    ASSERT_TRUE(settings.IsValid());
    LONG total = 0, kind = -1, mark = -1;
    ASSERT_TRUE(settings.GetTotalCount(&total));
    for (LONG i = 0; i < total && mark < 0; ++i)
      if (settings.GetMarkKind(i, &kind) && kind == kLibraryMark) mark = i;
    ASSERT_GE(mark, 0) << "the shipped list has no mark of the stamp library";
    SelectWatermark(&settings, mark);
    SetWatermarkState(&settings, 1);
    ASSERT_TRUE(settings.IsWatermarkOn());
    settings.SetOption(2, 1);  // draft keeps the sheet small
    settings.CopyDevMode(devMode.data());
  }
  const std::string port = StorePrinterDevMode(printer, &devMode);
  ASSERT_FALSE(port.empty());
  std::filesystem::remove(port);

  LabelPrintOptions options;
  options.printer = name;
  std::string error;
  ASSERT_TRUE(PrintLabelJob(options, "stamp", 1, [](HDC, int, std::string*) { return true; }, &error)) << error;

  const PortData data = DecodePortData(ReadBytes(port));
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u);
  const PortSheet& sheet = data.sheets[0];
  ASSERT_EQ(sheet.channels, 3u);
  // The page is blank: every pixel that is not white is the stamp's (the
  // mark is faded, so its pixels are light).
  unsigned left = sheet.width, top = sheet.height, right = 0, bottom = 0;
  std::size_t inked = 0;
  for (unsigned y = 0; y < sheet.height; ++y) {
    for (unsigned x = 0; x < sheet.width; ++x) {
      const BYTE* p = &sheet.pixels[(static_cast<std::size_t>(y) * sheet.width + x) * 3];
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
      ++inked;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
  }
  ASSERT_GT(inked, 0u) << "no stamp on the sheet";
  // The mark's record puts the square stamp (240 x 240) in the middle of
  // the page at half its size: half the page's width, less the stamp's own
  // white rim. The page lies on the A4 sheet inside its margin frame: 42
  // at the left, top and right, 198 at the bottom, in 1/360 inch.
  const double w = right - left, h = bottom - top;
  const double across = sheet.resolution[0] / 360.0, down = sheet.resolution[1] / 360.0;
  EXPECT_NEAR((left + right) / 2.0, sheet.width / 2.0, 4 * across);
  EXPECT_NEAR((top + bottom) / 2.0, (42 * down + sheet.height - 198 * down) / 2, 4 * down);
  EXPECT_NEAR(w / h, 1.0, 0.02) << w << " x " << h;
  EXPECT_LE(w, sheet.width / 2.0 + 2);
  EXPECT_GE(w, sheet.width * 0.4);
  EXPECT_GT(static_cast<double>(inked), w * h / 4) << "the stamp's pixels fill its box";
}

}  // namespace
