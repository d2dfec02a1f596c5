// Pages rendered through the real imaging module into bands, written as
// PWG Raster by the real output library and decoded again.

#include <gtest/gtest.h>

#include "driver/jobctl/job/JcOutputModule.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"

namespace {

// Banded, the page is drawn from its display list band by band; as a whole
// page without colour management it is drawn record by record.
class JcPrintPathTest : public ::testing::TestWithParam<bool> {};

TEST_P(JcPrintPathTest, ASyntheticPageBecomesOnePwgSheetWithItsShapes) {
  const std::string folder = TestFolder(GetParam() ? "synthetic" : "synthetic-whole");
  TestJob test(600, 400, 360);
  if (!GetParam()) JcClearJobFlags(test.Job(), kJobBanding);
  ASSERT_TRUE(test.UseModules(folder));
  WritePageFile(folder + "/DSP1.tmp",
                Records({rec::PageStart(), rec::SolidBrush(0x0000FF), rec::FilledRect(10, 10, 110, 60),
                         rec::Pen(0xFF0000), rec::Line(10, 100, 300, 100), rec::PageEnd()}));
  test.AddPage(folder + "/DSP1.tmp");
  ASSERT_TRUE(test.SelectOutputModule());
  ASSERT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
  const PortData data = DecodePortData(test.PortBytes());
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u);
  const PortSheet& sheet = data.sheets[0];
  EXPECT_EQ(sheet.width, 600u);
  EXPECT_EQ(sheet.height, 400u);
  const std::vector<uint32_t> words = SheetWords(sheet);
  WriteTestPng(folder + "/sheet.png", words, sheet.width, sheet.height);
  EXPECT_EQ(words[30 * 600 + 50], 0xFF0000u);
  EXPECT_EQ(words[200 * 600 + 200], 0xFFFFFFu);
  EXPECT_EQ(words[100 * 600 + 200], 0x0000FFu);
  EXPECT_EQ(test.DriverUi()->infosHeld, 0);
  EXPECT_EQ(test.DriverUi()->structsHeld, 0);
  EXPECT_EQ(test.Job()->pageSlots[0], nullptr);  // released after its last band
}

TEST_P(JcPrintPathTest, AClipPathTakesOverFromARectangleClipThatMissedThePage) {
  const std::string folder = TestFolder(GetParam() ? "clip-path" : "clip-path-whole");
  TestJob test(600, 400, 360);
  if (!GetParam()) JcClearJobFlags(test.Job(), kJobBanding);
  ASSERT_TRUE(test.UseModules(folder));
  WritePageFile(folder + "/DSP1.tmp",
                Records({rec::PageStart(), rec::SolidBrush(0xFF0000), rec::ClipRect(700, 500, 800, 600),
                         rec::FilledRect(0, 0, 300, 200), rec::PathStart(0x40, 10, 10, 110, 60),
                         rec::SubPath(0x13, 18, {10, 10, 110, 10, 110, 60, 10, 60}), rec::PathEnd(0x01),
                         rec::ClipToPath(), rec::FilledRect(0, 0, 300, 200), rec::PageEnd()}));
  test.AddPage(folder + "/DSP1.tmp");
  ASSERT_TRUE(test.SelectOutputModule());
  ASSERT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
  const PortData data = DecodePortData(test.PortBytes());
  ASSERT_EQ(data.sheets.size(), 1u) << data.error;
  const std::vector<uint32_t> words = SheetWords(data.sheets[0]);
  WriteTestPng(folder + "/sheet.png", words, data.sheets[0].width, data.sheets[0].height);
  EXPECT_EQ(words[30 * 600 + 50], 0x0000FFu);   // inside the clip path
  EXPECT_EQ(words[100 * 600 + 200], 0xFFFFFFu);  // filled, but outside it
}

// On a page with margins the driver's printable extent is the whole page;
// the port's sheet is still the one the job draws, with a shape drawn past
// its bottom in place and nothing sent below it.
TEST_P(JcPrintPathTest, ASheetOnAPageWithMarginsEndsAtItsOwnBottom) {
  const std::string folder = TestFolder(GetParam() ? "page-margins" : "page-margins-whole");
  TestJob test(600, 400, 360);
  if (!GetParam()) JcClearJobFlags(test.Job(), kJobBanding);
  ASSERT_TRUE(test.UseModules(folder));
  test.DriverUi()->page.pageWidth = 640;
  test.DriverUi()->page.pageHeight = 460;
  WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), rec::SolidBrush(0xFF0000),
                                               rec::FilledRect(10, 380, 110, 440), rec::PageEnd()}));
  test.AddPage(folder + "/DSP1.tmp");
  ASSERT_TRUE(test.SelectOutputModule());
  ASSERT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
  const PortData data = DecodePortData(test.PortBytes());
  ASSERT_EQ(data.sheets.size(), 1u) << data.error;
  const PortSheet& sheet = data.sheets[0];
  EXPECT_EQ(sheet.width, 600u);
  EXPECT_EQ(sheet.height, 400u);
  const std::vector<uint32_t> words = SheetWords(sheet);
  WriteTestPng(folder + "/sheet.png", words, sheet.width, sheet.height);
  ASSERT_EQ(words.size(), 600u * 400u);
  EXPECT_EQ(words[370 * 600 + 50], 0xFFFFFFu);
  EXPECT_EQ(words[390 * 600 + 50], 0x0000FFu);
}

INSTANTIATE_TEST_SUITE_P(Modes, JcPrintPathTest, ::testing::Values(true, false));

}  // namespace
