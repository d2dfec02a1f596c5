// The paper, source, scaling and duplex rules the model defaults and the
// option resolver run.

#include <gtest/gtest.h>

#include <string>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"

namespace {

// Sources 7 (the feeder), 15 (with a duplex unit) and 20; paper 300 is a
// banner too long for the 16-bit public fields.
const char* const kModel =
    "model ink_word=6 ink_mask=0x3F value12=0x0780AF1F\ncount k4=1 k5=2\ninkset codes=01\n"
    "source number=7 print_width=3060\nsource number=15 flags=0x100000 print_width=3060\nsource number=20 print_width=3060\n"
    "paper size=9 measure=1 width=2976 height=4209 sources=0x3F\n"
    "paper size=1 measure=2 width=3060 height=3960 sources=0x3F\n"
    "paper size=300 measure=1 width=50000 height=4209 sources=0x3F\n"
    "paper size=256 measure=3 sources=0x3F\n"
    "media id=1 sources=0x3F flags=0x20000000\n"
    "mode240 quality=2 media=1 sources=0x3F colours=2 res_x=720 res_y=720\n"
    "mode group=1 code=0 preset=2 quality=2 media=1 colour=1 flags108=128 sources=0x3F\n";

// Every test starts from a new printer and a new settings object on kModel, so what one test
// changes does not reach the next.
class PaperSourceRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    UseMeasurementLocale("de_DE.UTF-8");
    printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), std::string(kModel));
    settings = printer->Create();
    ASSERT_TRUE(settings);
  }
  // Declared before settings and so destroyed after it: the settings object is made on this
  // printer's handle and must be freed first.
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings;
};

TEST_F(PaperSourceRulesTest, SourceMasksHaveTwoBitsPerSource) {
  // The qualified call picks the one-argument base setter, which writes a position the model does
  // not have (its sources are 0 to 2). The mask is plain arithmetic on it: 1 << (2 * 3) is 64, and
  // the second bit of the pair is 128.
  settings->CDevModeFields::SetSourceIndex(3);
  EXPECT_EQ(settings->GetSourceMask(), 64u);
  EXPECT_EQ(settings->GetSourceMaskForIndex(3), 64u);
  settings->CDevModeFields::SetOptionFlagsD(1);  // output paper in use: the second bit
  EXPECT_EQ(settings->GetSourceMaskForIndex(3), 128u);
  EXPECT_EQ(settings->GetSourceMaskForCode(15), 8u);
  EXPECT_EQ(settings->GetSourceMaskForCode(99), 128u);  // no such source: the position past the rows
  EXPECT_EQ(settings->FindSourceIndex(20), 2);
  // An unknown code gives position 0, the same answer as for the first source, so a caller cannot
  // tell the two apart by the result.
  EXPECT_EQ(settings->FindSourceIndex(99), 0);
}

TEST_F(PaperSourceRulesTest, ASourceChangeKeepsCodeAndPositionTogether) {
  settings->SetDefaultSource(15, 1);
  EXPECT_EQ(settings->GetSourceIndex(), 1);
  // A change by position must rewrite the code as well, just as the change by code above moved the
  // position.
  settings->SetSourceIndex(2, 0);
  EXPECT_EQ(settings->GetDefaultSource(), 20);
  settings->SetDefaultSource(99, 1);  // not the model's: the first source that takes the media and mode
  EXPECT_EQ(settings->GetDefaultSource(), 7);
}

TEST_F(PaperSourceRulesTest, TheTrayOfTheShippedModelPrintsToTheEdge) {
  SettingsTestPrinter d1(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
  SettingsPtr s = d1.Create();
  ASSERT_TRUE(s);
  s->SetDefaultSource(4, 1);
  EXPECT_EQ(s->GetSourceIndex(), 1);
  EXPECT_TRUE(s->TestPrintFlags(4));
  EXPECT_EQ(s->GetPaperSize(), 9);  // A4 is the disc sheet as well
  s->SetDefaultSource(7, 1);
  EXPECT_FALSE(s->TestPrintFlags(4));
}

TEST_F(PaperSourceRulesTest, APaperTooLongForThePublicFieldsLeavesThemOut) {
  // A4's 2976 by 4209 are 210 by 297 mm at 360 dots per inch. On that scale a width of 50000 is
  // about 35278 tenths of a millimetre, above the signed 16-bit limit of 32767. The length would
  // fit, but both fields and both of their bits in 0xC are dropped together.
  settings->SetPaperSize(300);
  EXPECT_EQ(settings->GetPaperIndex(), 2);
  EXPECT_EQ(settings->GetPaperWidth(), 0);
  EXPECT_EQ(settings->GetPaperLength(), 0);
  EXPECT_EQ(settings->GetFields() & 0xC, 0);
  settings->SetPaperIndex(0);
  EXPECT_EQ(settings->GetPaperSize(), 9);
  EXPECT_EQ(settings->GetPaperWidth(), 2100);
  EXPECT_EQ(settings->GetPaperLength(), 2970);
  EXPECT_EQ(settings->GetFields() & 0xC, 0xC);
  EXPECT_EQ(settings->GetOutputPaperSize(), 9);
}

TEST_F(PaperSourceRulesTest, TheUserSizeIsConvertedWithItsUnit) {
  // Only the unit is set here, so 850 by 1100 is then stored as hundredths of an inch. The later
  // unit changes convert the stored numbers: 850 * 2.54 = 2159 and 1100 * 2.54 = 2794, and back
  // without loss.
  settings->CDevModeFields::SetUserPaperUnit(2);
  settings->SetUserPaperSize(850, 1100);
  settings->SetUserPaperUnit(1);
  EXPECT_EQ(settings->GetUserPaperWidth(), 2159);
  EXPECT_EQ(settings->GetUserPaperLength(), 2794);
  settings->SetUserPaperUnit(2);
  EXPECT_EQ(settings->GetUserPaperWidth(), 850);
  EXPECT_EQ(settings->GetUserPaperLength(), 1100);
}

TEST_F(PaperSourceRulesTest, DuplexNeedsASourceWithADuplexUnit) {
  // The default source 7 lacks flag 0x100000, so the request leaves duplex at 1, one-sided.
  settings->SetDuplexKind(2);
  EXPECT_EQ(settings->GetDuplex(), 1);
  settings->SetDefaultSource(15, 1);
  // Margin and unit flag 16 are cleared first, so the values expected below can only come from
  // SetDuplexKind.
  settings->SetBindingMargin(0);
  settings->ChangeUnitFlags(16, 0);
  settings->SetDuplexKind(2);
  EXPECT_EQ(settings->GetDuplex(), 2);
  EXPECT_EQ(settings->GetCollate(), 1);
  EXPECT_EQ(settings->GetBindingEdge(), 2);
  EXPECT_EQ(settings->GetBindingMargin(), 12);  // the inch range's low end, then metric by the locale
  EXPECT_TRUE(settings->TestUnitFlags(16));
  settings->SetCollate(0);
  settings->SetDuplexKind(2);  // the same kind: collate only
  EXPECT_EQ(settings->GetCollate(), 1);
  settings->SetDuplexKind(3);
  EXPECT_EQ(settings->GetBindingEdge(), 0);
  settings->SetDuplexKind(1);
  EXPECT_EQ(settings->GetDuplex(), 1);
  EXPECT_EQ(settings->GetCollate(), 0);
}

TEST_F(PaperSourceRulesTest, ScalingTakesTheOutputPaperAndResetsToFullSize) {
  settings->SetScalePercent(250);
  settings->SetOptionFlagsD(8);
  EXPECT_EQ(settings->GetOptionFlagsD(), 9);
  EXPECT_EQ(settings->GetOutputPaperSize(), settings->GetPaperSize());
  // The flags are replaced, not added to: 8 from the call before is gone, and asking for 2 brings
  // in 1 and 4.
  settings->SetOptionFlagsD(2);
  EXPECT_EQ(settings->GetOptionFlagsD(), 1 | 2 | 4);
  settings->SetOptionFlagsD(0);
  EXPECT_EQ(settings->GetOptionFlagsD(), 0);
  EXPECT_EQ(settings->GetScalePercent(), 100);
}

TEST_F(PaperSourceRulesTest, TheLayoutCodeSumsTheLayoutOptions) {
  struct Case {
    LONG optionFlagsD, layout, duplex, unitFlags;
    LONG code;
  };
  // Flags 1 add 2, but flags 3 give 1 instead of a sum. Layout 2 adds 4 and layout -1 adds 8;
  // duplex 2 adds 16 and duplex 3 adds 32. Unit flag 4 adds 0x2000 to duplex 2, while unit flag 1
  // adds nothing to duplex 3.
  const Case cases[] = {
      {0, 1, 1, 0, 0},  {1, 1, 1, 0, 2},  {3, 1, 1, 0, 1},        {0, 2, 1, 0, 4},
      {0, -1, 1, 0, 8}, {0, 1, 2, 0, 16}, {0, 1, 2, 4, 16 + 0x2000}, {0, 1, 3, 1, 32},
  };
  for (const Case& c : cases) {
    // All four inputs are written for each case because the cases share one settings object. The
    // base setters store flags and layout as given, without the couplings that SetOptionFlagsD
    // adds.
    settings->CDevModeFields::SetOptionFlagsD(c.optionFlagsD);
    settings->CDevModeFields::SetLayoutMode(c.layout);
    settings->SetDuplex(c.duplex);
    settings->SetUnitFlags(c.unitFlags);
    EXPECT_EQ(settings->GetLayoutCode(), c.code);
  }
}

}  // namespace
