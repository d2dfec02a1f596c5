// The questions the pages and the rules ask about sources, papers and
// mode rows, on a model whose sources carry the flags in question.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"

namespace {

// Sources by position: 0 code 7 plain; 1 code 4 roll (0x4000) with flag2
// 16; 2 code 259 roll cut sheet (0x4000 | 0x40000) with flag2 16 and 64;
// 3 code 5 edge (0x400000) with flag2 4; 4 code 2 with flag2 1, hidden
// (0x8000). Paper 9 on every source, paper 1 on the first two, 256 on
// source 0 only (its second bit: with output paper in use). The mode rows
// are the second group, the rows the searches walk.
const char* const kModel =
    "model ink_word=6 ink_mask=0x3F value12=0x0780AF1F\ncount k4=1 k5=2\ninkset codes=01\n"
    "source number=7 print_width=3060\n"
    "source number=4 flags=0x4000 flags2=0x10 print_width=3060\n"
    "source number=259 flags=0x44000 flags2=0x50 print_width=3060\n"
    "source number=5 flags=0x400000 flags2=0x4 print_width=3060\n"
    "source number=2 flags=0x8000 flags2=0x1 print_width=3060\n"
    "paper size=9 measure=1 width=2976 height=4209 sources=0x3FF\n"
    "paper size=1 measure=2 width=3060 height=3960 sources=0xF\n"
    "paper size=256 measure=3 sources=0x2\n"
    "media id=1 sources=0x3FF flags=0x20000000\n"
    "mode240 quality=2 media=1 sources=0x3FF colours=2 res_x=360 res_y=360\n"
    "mode group=2 code=0 preset=2 quality=2 media=1 colour=1 flags108=128 sources=0x003\n"
    "mode group=2 code=0 preset=2 quality=2 media=1 colour=1 sources=0x0C0\n"
    "mode group=2 code=0 preset=2 quality=2 media=1 colour=1 flags108=0x10000 sources=0x3FF\n"
    "mode group=2 code=0 preset=2 quality=2 media=1 colour=1 sources=0x003\n"
    "mode group=2 code=0 preset=2 quality=2 media=1 colour=1 sources=0x300\n";

class SourceQuestionsTest : public testing::Test {
 protected:
  void SetUp() override {
    UseMeasurementLocale("de_DE.UTF-8");
    printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), std::string(kModel));
    settings = printer->Create();
    ASSERT_TRUE(settings);
  }
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings;
};

TEST_F(SourceQuestionsTest, SourceMasksHaveNoBitsPastSixteenSources) {
  for (LONG index : {16, 17, 300, -1}) {
    settings->CDevModeFields::SetSourceIndex(index);
    EXPECT_EQ(settings->GetSourceMask(), 0u) << index;
    EXPECT_EQ(settings->GetSourceMaskForIndex(index), 0u) << index;
    EXPECT_EQ(settings->GetSourceBit(index), 0u) << index;
  }
  settings->CDevModeFields::SetSourceIndex(15);
  EXPECT_EQ(settings->GetSourceMask(), 0x40000000u);
  // The second bit unless the source prints without output paper (8192).
  EXPECT_EQ(settings->GetSourceBit(3), 0x80u);
}

TEST_F(SourceQuestionsTest, SourceTestsByCode) {
  struct Case {
    LONG code;
    bool flag2_16, flag4000, roll, special, specialNon4000;
  };
  const Case cases[] = {
      {7, false, false, false, false, false},  {4, true, true, true, false, false},
      {259, true, true, false, false, false},  {5, false, false, false, true, true},
      {99, false, false, false, false, false},  // no such source fails every test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(settings->SourceHasFlag2_16(c.code) != FALSE, c.flag2_16);
    EXPECT_EQ(settings->IsFlag4000SourceAny(c.code) != FALSE, c.flag4000);
    EXPECT_EQ(settings->SourceHasFlag4000Not40000(c.code) != FALSE, c.roll);
    EXPECT_EQ(settings->IsSpecialSource(c.code) != FALSE, c.special);
    EXPECT_EQ(settings->IsSpecialNon4000Source(c.code) != FALSE, c.specialNon4000);
  }
  // The user size takes source 0's second bit, which counts only while
  // output paper is in use.
  EXPECT_FALSE(settings->SourceAllowsUserSize(7));
  settings->CDevModeFields::SetOptionFlagsD(1);
  EXPECT_TRUE(settings->SourceAllowsUserSize(7));
  EXPECT_FALSE(settings->SourceAllowsUserSize(4));
  settings->CDevModeFields::SetOptionFlagsD(0);
  EXPECT_TRUE(settings->HasSourceCode4());
  EXPECT_EQ(settings->FindCurrentSourceIndex(), 0);
}

TEST_F(SourceQuestionsTest, CompatibleSourcesAndTheirReplacement) {
  // flag2 16 on both: compatible unless the first has flag2 64 or the
  // second has it.
  EXPECT_TRUE(settings->AreSourcesCompatible(1, 1));
  EXPECT_FALSE(settings->AreSourcesCompatible(2, 1));
  EXPECT_FALSE(settings->AreSourcesCompatible(1, 2));
  EXPECT_FALSE(settings->AreSourcesCompatible(0, 3));
  // A replacement must be compatible and of the other kind (special or
  // not): none of these sources has one, so each stays.
  EXPECT_EQ(settings->FindCompatibleEntry(1), 1);
  EXPECT_EQ(settings->FindCompatibleEntry(2), 2);
  EXPECT_EQ(settings->FindCompatibleEntry(4), 4);
}

TEST_F(SourceQuestionsTest, PartnerAndSpecialPaperCodes) {
  struct Case {
    LONG code, partner;
  };
  for (const Case& c : {Case{0, 12}, Case{2, 4}, Case{12, 0}, Case{35, 37}, Case{38, 36}, Case{51, 50}, Case{60, 60},
                        Case{41, 41}}) {
    EXPECT_EQ(settings->GetPartnerCode(c.code), c.partner) << c.code;
  }
  EXPECT_EQ(settings->MapSpecialPaperCode(7), 259);
  EXPECT_EQ(settings->MapSpecialPaperCode(256), 257);
  EXPECT_EQ(settings->MapSpecialPaperCode(257), 257);
}

TEST_F(SourceQuestionsTest, AUsableModeRowIsLookedForOnlyAsFarAsTheModeCodeAllows) {
  // Rows 0-4 of one colour mode and media; row 1 only on source 3 (code
  // 5), row 2 marked not to be chosen, row 3 only on source 0, row 4 only
  // on source 4 (code 2).
  struct Case {
    LONG modeCode, start, source;
    bool found;
    LONG row;
  };
  const Case cases[] = {
      {4, 0, 2, true, 4},    // four rows up
      {4, 1, 7, true, 3},    // row 2 is skipped
      {4, 3, 5, false, 3},   // never below the start
      {6, 4, 5, true, 1},    // four rows down
      {0, 0, 2, false, 0},   // two up: row 4 is too far
      {0, 4, 5, false, 4},   // two down: row 1 is too far
      {15, 4, 5, true, 1},   // as far down as the run's three usable rows
      {9, 0, 7, true, 0},    // any other code: the start row only
      {9, 1, 7, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.modeCode) + " from " + std::to_string(c.start));
    LONG row = c.start;
    EXPECT_EQ(settings->FindNearbyUsableRow(c.modeCode, &row, c.source) != FALSE, c.found);
    EXPECT_EQ(row, c.row);
  }
  LONG after = -1, before = -1;
  settings->CountNeighbourRows(&after, &before, 2);
  EXPECT_EQ(after, 2);
  EXPECT_EQ(before, 2);
  EXPECT_EQ(settings->FindFirstModeRowWithFlag128(), 0);
}

TEST_F(SourceQuestionsTest, FeatureMasksListsAndPaperLookups) {
  EXPECT_EQ(settings->GetSourceFeatureMask(0), 1u);           // no tested flag
  EXPECT_EQ(settings->GetSourceFeatureMask(1), 1u + 4u);      // flag2 16, roll
  EXPECT_EQ(settings->GetSourceFeatureMask(2), 256u + 8u);    // flag2 16 with 0x40000, roll cut sheet
  EXPECT_EQ(settings->GetSourceFeatureMask(3), 128u);         // flag2 4 on the edge source
  EXPECT_EQ(settings->GetSourceFeatureMask(4), 16u);
  // The hidden source is left out of the list.
  std::vector<WORD> codes(8);
  EXPECT_EQ(settings->ListSourceCodes(nullptr), 4);
  EXPECT_EQ(settings->ListSourceCodes(codes.data()), 4);
  EXPECT_EQ(codes[3], 5);
  // Papers of the default source: A4, Letter and the user size; their
  // sizes in 0.1 mm.
  EXPECT_EQ(settings->ListPapersForSource(nullptr), 2);
  std::vector<POINT> sizes(8);
  ASSERT_EQ(settings->ListPaperSizesForDefaultSource(sizes.data()), 2);
  EXPECT_EQ(sizes[0].x, 2100);
  EXPECT_EQ(sizes[1].y, 2794);
  settings->ChangeDialogFlags8(1);  // the second bit of the source: the user size as well
  EXPECT_EQ(settings->ListPapersForDefaultSource(codes.data()), 3);
  EXPECT_EQ(codes[2], 256);
  EXPECT_EQ(settings->FindPaperIndex(1), 1);
  EXPECT_EQ(settings->FindPaperIndex(77), 0);
}

TEST_F(SourceQuestionsTest, ASettingsRecordNamesWhatASourceDoesNotOffer) {
  SettingsCheckRecord record{};
  record.flags = 0x40;
  record.source = 0;
  EXPECT_EQ(settings->ValidateSettingsRecord(&record), 0u);
  record.source = 3;  // the edge source has the media and mode, not Letter
  settings->SetPaperSize(1);
  EXPECT_EQ(settings->ValidateSettingsRecord(&record), 4u);
  record.source = 20;  // a position without bits offers nothing
  EXPECT_EQ(settings->ValidateSettingsRecord(&record), 4u | 0x10u | 0x20u);
}

}  // namespace
