// The best print-mode search, the print-mode and mode-row lookups and the
// colour rules, on a model made to show each rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// One source (7), media 1 and 2. Print modes, by quality code: 10 hidden
// and forced, 11 only in another source, 12 monochrome only, 13 media 2,
// 14 level 0, 15 second code 5, 16 with both bits of one option group, 17
// fine, 2 fine
// and the quality the settings start with. The colour block of mode 2
// offers choices 0 and 3, switches (0, 2), mode option 0, adjustment
// values 5 (method 0) and 6 (method 1).
const char* const kSearchModel =
    "model ink_word=6 ink_mask=0x3F flags24=0x400\ncount k4=2 k5=2\ninkset codes=01\n"
    "source number=7\npaper size=9 sources=0x3 measure=1\n"
    "media id=1 code=3 sources=0x3 flags=0x20000000 flags12=0x4\nmedia id=2 code=4 sources=0x3 flags12=0x8\n"
    "mode240 quality=10 quality_row=1 media=1 sources=0x1 colours=2 flags=0x480 flags20=0x40\n"
    "mode240 quality=11 quality_row=1 media=1 sources=0x4 colours=2\n"
    "mode240 quality=12 quality_row=1 media=1 sources=0x1 colours=1\n"
    "mode240 quality=13 quality_row=2 media=2 sources=0x1 colours=2\n"
    "mode240 quality=14 quality_row=0 media=1 sources=0x1 colours=2\n"
    "mode240 quality=15 quality_row=1 code2=5 media=1 sources=0x1 colours=2\n"
    "mode240 quality=16 quality_row=1 media=1 sources=0x1 colours=2 flags20=0x03 quality_colour=16\n"
    "mode240 quality=17 quality_row=1 media=1 sources=0x1 colours=2 flags20=0x40 quality_colour=17\n"
    "mode240 quality=2 quality_row=1 media=1 sources=0x1 colours=3 flags20=0x40 quality_colour=2 quality_mono=2 "
    "i16@30=17 c_choices=0x9 c_pair1=2 c_value0=5 c_value1=6 c_choice_word=0x46 res_x=720 res_y=720\n"
    "mode group=1 code=0 preset=2 quality=2 media=1 colour=1 kind=0 flags108=128 sources=0x3\n"
    "mode group=1 code=0 preset=3 quality=13 media=2 colour=1 kind=0 sources=0x3\n"
    "mode group=2 code=0 preset=2 quality=2 media=1 colour=1 kind=1 sources=0x3\n"
    "mode group=3 code=0 preset=2 quality=13 media=2 colour=1 kind=4 sources=0x3\n";

class ModeSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    UseMeasurementLocale("de_DE.UTF-8");
    printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), std::string(kSearchModel));
    settings = printer->Create();
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->GetQualityCode(), 2);
  }
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings;
};

TEST_F(ModeSearchTest, TheBestModeClimbsTheLadderOfRungs) {
  struct Case {
    const char* name;
    DWORD mask, wanted;
    LONG media, level, code2, fallback;
    LONG score, quality;
  };
  const Case cases[] = {
      // Mode 12 lacks colour (1), 13 the media (2), 14 the level (3), 15
      // the second code (4), 16 is no fine mode (6), 17 is (7) but not the
      // quality of the settings; mode 2 reaches 7 with it and ends the search.
      {"every rung", 0xF3, 0, 0, 1, 0, 0, 7, 2},
      {"any level: the first row of rung 6 ends the search", 0xF3, 0, 0, -1, 0, 0, 6, 14},
      {"any second code", 0xF3, 0, 0, 1, -1, 0, 7, 2},
      {"another media: rung 3 at best", 0xF3, 0, 1, 1, 0, 0, 3, 13},
      {"wanted bits keep only the rows with them", 0xC0, 64, 0, 1, 0, 4, 7, 2},
      {"a wanted group must match whole", 0x03, 1, 0, 1, 0, 4, 5, 16},
      {"no row has the wanted bits: the fallback", 0xC0, 128, 0, 1, 0, 4, 0, 14},
      {"a hidden fallback is refused", 0xC0, 128, 0, 1, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    settings->SetMediaId(1);
    settings->SetQualityCode(2);
    EXPECT_EQ(settings->FindBestMode(c.mask, c.wanted, c.media, c.level, c.code2, c.fallback), c.score) << c.name;
    EXPECT_EQ(settings->GetQualityCode(), c.quality) << c.name;
  }
}

TEST_F(ModeSearchTest, HiddenModesTakePartOnlyOnceAForcedModeIsSelected) {
  EXPECT_EQ(settings->FindModeIndex(1, 10), 0);  // the hidden row is passed over: "none"
  EXPECT_EQ(settings->FindModeQuality(10), 11);   // the first visible mode of the media
  EXPECT_TRUE(settings->SelectEntryForCurrentValue());
  EXPECT_EQ(settings->GetQualityCode(), 10);
  EXPECT_EQ(settings->GetModeIndex(), 0);
  EXPECT_EQ(settings->FindBestMode(0xC0, 64, 0, 1, 0, 4), 7);
  EXPECT_EQ(settings->GetQualityCode(), 10);
  // The pair of mode 2 is mode 17; the pair selection starts without the
  // hidden modes.
  settings->SetQualityCode(2);
  EXPECT_TRUE(settings->SelectEntryForCurrentPair());
  EXPECT_EQ(settings->GetQualityCode(), 17);
  settings->SetMediaId(2);
  EXPECT_FALSE(settings->SelectEntryForCurrentValue());
}

TEST_F(ModeSearchTest, LookupsOfAnUnknownValueAnswerTheFirstRow) {
  settings->SetMediaId(999);
  EXPECT_EQ(settings->FindCurrentInModelList(), 0);
  EXPECT_EQ(settings->GetMediaCode(), 3);
  EXPECT_FALSE(settings->HasMedia(999));
  EXPECT_TRUE(settings->HasMedia(2));
  EXPECT_EQ(settings->FindMediaIndex(2), 1);
  EXPECT_EQ(settings->GetDefaultMediaId(1), 1);
  EXPECT_EQ(settings->GetDefaultMediaId(2), 2);
  EXPECT_EQ(settings->GetDefaultMediaId(7), 1);
  LONG ids[2] = {};
  EXPECT_EQ(settings->ListMediaIds(ids), 2);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(settings->GetModeRowLevelMask(1), 4);  // level 2
  EXPECT_EQ(settings->GetModeRowLevelMask(3), 0);
}

TEST_F(ModeSearchTest, ModeRowsAreFoundByGroupAndByCode) {
  LONG row = 77;
  for (LONG kind : {2, 3, 5}) {
    EXPECT_FALSE(settings->FindModeRowBySizeRow(kind, &row));
    EXPECT_EQ(row, 77);
  }
  EXPECT_TRUE(settings->FindModeRowBySizeRow(0, &row));
  EXPECT_EQ(row, 0);
  EXPECT_TRUE(settings->FindModeRowBySizeRow(6, &row));
  EXPECT_FALSE(settings->FindModeRowBySizeRow(1, &row));  // the second group's row differs in its kind
  EXPECT_EQ(row, 0);
  EXPECT_EQ(settings->FindCurrentModeRow(), 0);
  EXPECT_EQ(settings->FindQualityInFirstGroup(99), 2);
  EXPECT_EQ(settings->FindQualityInThirdGroup(99), 0);  // no row of media 1 there
  // A row the model does not have leaves SizeRow as it is.
  std::vector<BYTE> before(1016), after(1016);
  settings->CopyDevMode(before.data());
  settings->SelectModeRow(4);
  settings->SelectModeRow(-1);
  settings->CopyDevMode(after.data());
  EXPECT_EQ(after, before);
  EXPECT_EQ(settings->SetModeRowParameter(12, 5), 12);
  EXPECT_EQ(settings->GetModeRowParameter(12), 0);
  EXPECT_EQ(settings->SetModeRowParameter(9, 5), 9);
  EXPECT_EQ(LoadLE16(reinterpret_cast<BYTE*>(settings->GetDevMode()) + 386), 5);
}

TEST_F(ModeSearchTest, TheModeChoiceMovesToTheFirstOfferedInItsOrder) {
  // Mode 2 offers choices 0 and 3 (bits 8 and 1).
  struct Case {
    LONG current, chosen;
  };
  for (const Case& c : {Case{2, 3}, Case{1, 3}, Case{0, 0}, Case{3, 3}, Case{7, 7}}) {
    settings->SetSizeRowWord342(c.current);
    settings->SelectModeChoice();
    EXPECT_EQ(settings->GetSizeRowWord342(), c.chosen) << c.current;
  }
}

TEST_F(ModeSearchTest, TheOptionSwitchesFollowTheModeBlock) {
  // Block switches h = 0 and r = 2: type 1 sets bit 1 and clears bit 2 of
  // both flag words.
  settings->SetSizeRowDword428(2);
  settings->SetSizeRowDword432(2);
  settings->ApplyModeOptionSwitches(1);
  EXPECT_EQ(settings->GetSizeRowDword428(), 1);
  EXPECT_EQ(settings->GetSizeRowDword432(), 1);
  // The block's mode option 0 with keep leaves bit 4, without it sets it.
  settings->ApplyModeOptionBit4(1);
  EXPECT_EQ(settings->GetSizeRowDword428() & 4, 0);
  settings->ApplyModeOptionBit4(0);
  EXPECT_EQ(settings->GetSizeRowDword428() & 4, 4);
  EXPECT_TRUE(settings->IsModeOptionSwitchFree());
}

TEST_F(ModeSearchTest, AdjustmentValuesAndCorrectionsComeFromTheirTables) {
  struct Case {
    LONG adjustment, value;
  };
  for (const Case& c : {Case{0, 5}, Case{1, 6}, Case{4, 3}, Case{5, 0}}) {
    settings->SetColourAdjustment(c.adjustment);
    EXPECT_EQ(settings->GetAdjustmentOptionValue(), c.value) << c.adjustment;
  }
  // Without the model's wide table: 150, 180, 220 whatever the method.
  settings->SetColourAdjustment(7);
  settings->SetCorrectionValueByIndex(1);
  EXPECT_EQ(settings->GetSizeRowWord350(), 180);
  settings->SetCorrectionValueByIndex(3);
  EXPECT_EQ(settings->GetSizeRowWord350(), 180);
  settings->SetCorrectionValueByIndex(-1);
  EXPECT_EQ(settings->GetSizeRowWord350(), 180);
}

TEST_F(ModeSearchTest, ColourProcessingAnswersFollowTheColourFields) {
  struct Case {
    LONG colourMode, adjustment, option346, icmMethod;
    LONG code, adjustmentClass;
  };
  const Case cases[] = {
      {1, 0, 0, 3, 6 + 256, 1},  {1, 0, 0, 2, 6, 1},      {0, 0, 0, 3, 3, 1},  {1, 2, 8, 3, 6 + 256, 2},
      {1, 0, 6, 3, 6, 0},        {1, 6, 0, 3, 6, 2},      {1, 3, 0, 3, 6, 1},  {2, 7, 9, 3, 6, 1},
  };
  for (const Case& c : cases) {
    settings->CDevModeFields::SetColourMode(c.colourMode);
    settings->SetColourAdjustment(c.adjustment);
    settings->SetSizeRowWord346(c.option346);
    settings->SetICMMethod(c.icmMethod);
    EXPECT_EQ(settings->GetColourProcessingCode(), c.code);
    EXPECT_EQ(settings->GetColourAdjustmentClass(), c.adjustmentClass);
  }
}

TEST_F(ModeSearchTest, ModeOptionChoicesComeFromTheChoiceWord) {
  // The choice word 0x46 offers values 1 and 2, with 2 as the default.
  LONG value = 0, flags = 0;
  EXPECT_EQ(settings->GetModeOptionChoices(0, &value, &flags), 2);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(flags, 0x46);
  EXPECT_EQ(settings->GetModeOptionChoices(32 | 64, &value, nullptr), 2);
  EXPECT_EQ(value, 2);  // the last value asked for wins
  EXPECT_EQ(settings->GetModeOptionChoices(32, &value, nullptr), 2);
  EXPECT_EQ(value, 1);
}

TEST_F(ModeSearchTest, ASelectedSavedSettingIsChangedByItsPublicFieldsOnly) {
  std::vector<BYTE> record(2064, 0);
  settings->CopyDevMode(record.data());
  LONG id = 0;
  ASSERT_EQ(settings->StoreSaved(u"Saved", nullptr, record.data(), &id, 0), 1);
  ASSERT_TRUE(settings->LoadSavedSetting(0));
  settings->SetScale(50);
  settings->SetPrintQuality(360);
  settings->CheckSavedSettingUnchanged();
  EXPECT_TRUE(settings->IsSavedSettingSelected());
  settings->SetCopies(2);
  settings->CheckSavedSettingUnchanged();
  EXPECT_TRUE(settings->IsSettingsChanged());
}

}  // namespace
