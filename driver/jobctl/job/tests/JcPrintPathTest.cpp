// Pages rendered through the real imaging module into bands, written as
// PWG Raster by the real output library and decoded again.

#include <gtest/gtest.h>

#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcSettingsFields.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"

namespace {

// Prints `records` as the job's one page through the real modules set up in
// `folder`, and answers the port's one sheet and its pixels (kept there as
// sheet.png).
void PrintOnePage(TestJob& test, const std::string& folder, const std::vector<BYTE>& records, PortSheet* sheet,
                  std::vector<uint32_t>* words) {
  WritePageFile(folder + "/DSP1.tmp", records);
  test.AddPage(folder + "/DSP1.tmp");
  ASSERT_TRUE(test.SelectOutputModule());
  ASSERT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
  const PortData data = DecodePortData(test.PortBytes());
  ASSERT_EQ(data.sheets.size(), 1u) << data.error;
  *sheet = data.sheets[0];
  *words = SheetWords(*sheet);
  WriteTestPng(folder + "/sheet.png", *words, sheet->width, sheet->height);
}

// Banded, the page is drawn from its display list band by band; as a whole
// page without colour management it is drawn record by record.
class JcPrintPathTest : public ::testing::TestWithParam<bool> {};

TEST_P(JcPrintPathTest, ASyntheticPageBecomesOnePwgSheetWithItsShapes) {
  const std::string folder = TestFolder(GetParam() ? "synthetic" : "synthetic-whole");
  TestJob test(600, 400, 360);
  if (!GetParam()) JcClearJobFlags(test.Job(), kJobBanding);
  ASSERT_TRUE(test.UseModules(folder));
  PortSheet sheet;
  std::vector<uint32_t> words;
  ASSERT_NO_FATAL_FAILURE(PrintOnePage(test, folder,
                                       Records({rec::PageStart(), rec::SolidBrush(0x0000FF),
                                                rec::FilledRect(10, 10, 110, 60), rec::Pen(0xFF0000),
                                                rec::Line(10, 100, 300, 100), rec::PageEnd()}),
                                       &sheet, &words));
  EXPECT_EQ(sheet.width, 600u);
  EXPECT_EQ(sheet.height, 400u);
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
  PortSheet sheet;
  std::vector<uint32_t> words;
  ASSERT_NO_FATAL_FAILURE(PrintOnePage(
      test, folder,
      Records({rec::PageStart(), rec::SolidBrush(0xFF0000), rec::ClipRect(700, 500, 800, 600),
               rec::FilledRect(0, 0, 300, 200), rec::PathStart(0x40, 10, 10, 110, 60),
               rec::SubPath(0x13, 18, {10, 10, 110, 10, 110, 60, 10, 60}), rec::PathEnd(0x01), rec::ClipToPath(),
               rec::FilledRect(0, 0, 300, 200), rec::PageEnd()}),
      &sheet, &words));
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
  PortSheet sheet;
  std::vector<uint32_t> words;
  ASSERT_NO_FATAL_FAILURE(PrintOnePage(
      test, folder,
      Records({rec::PageStart(), rec::SolidBrush(0xFF0000), rec::FilledRect(10, 380, 110, 440), rec::PageEnd()}),
      &sheet, &words));
  EXPECT_EQ(sheet.width, 600u);
  EXPECT_EQ(sheet.height, 400u);
  ASSERT_EQ(words.size(), 600u * 400u);
  EXPECT_EQ(words[370 * 600 + 50], 0xFFFFFFu);
  EXPECT_EQ(words[390 * 600 + 50], 0x0000FFu);
}

INSTANTIATE_TEST_SUITE_P(Modes, JcPrintPathTest, ::testing::Values(true, false));

// How many pixels of a sheet's row (or column) are black.
int BlackAlong(const std::vector<uint32_t>& words, unsigned width, unsigned x0, unsigned y0, bool down,
               unsigned length) {
  int black = 0;
  for (unsigned i = 0; i < length; ++i) {
    black += words[static_cast<std::size_t>(y0 + (down ? i : 0)) * width + x0 + (down ? 0 : i)] == 0;
  }
  return black;
}

// At 720 x 360 dpi a pen 20 pixels wide across the page is 10 high: round
// on paper, so a line across the page is as thick as a line down it. A page
// turned a quarter onto the sheet has its axes the other way round: its
// pixels across are the sheet's pixels down, at 360 dpi, so the same pen is
// 20 sheet pixels down and 40 across.
TEST(JcPrintPath, AWidePenIsRoundOnPaperWhereTheTwoResolutionsDiffer) {
  struct Scan {
    unsigned x, y;
    bool down;  // down a column, else along a row
    int black;  // the line's thickness met on the way, in sheet pixels
  };
  struct Case {
    const char* name;
    WORD orientation;
    // Across the line drawn across the page, and across the line drawn down it.
    Scan acrossLine, downLine;
  };
  const Case cases[] = {
      {"upright", 1, {200, 50, true, 10}, {250, 350, false, 20}},
      {"turned", 2, {50, 300, false, 40}, {350, 250, true, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = TestFolder(std::string("wide-pen-") + c.name);
    TestJob test(600, 600, 720);
    test.Settings().SetU16(jcs::kResolutionY, 360);
    test.Settings().SetU16(jcs::kOrientation, c.orientation);
    ASSERT_TRUE(test.UseModules(folder));
    PortSheet sheet;
    std::vector<uint32_t> words;
    ASSERT_NO_FATAL_FAILURE(PrintOnePage(test, folder,
                                         Records({rec::PageStart(), rec::Pen(0x000000, 20),
                                                  rec::Line(100, 100, 500, 100), rec::Line(300, 200, 300, 500),
                                                  rec::PageEnd()}),
                                         &sheet, &words));
    ASSERT_EQ(sheet.width, 600u);
    ASSERT_EQ(sheet.height, 600u);
    for (const Scan& scan : {c.acrossLine, c.downLine}) {
      EXPECT_EQ(BlackAlong(words, sheet.width, scan.x, scan.y, scan.down, 100), scan.black)
          << "from (" << scan.x << ", " << scan.y << ")";
    }
  }
}

}  // namespace
