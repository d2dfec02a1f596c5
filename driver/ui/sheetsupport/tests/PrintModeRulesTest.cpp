// The print-mode search and the changed-settings mask.

#include <gtest/gtest.h>

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"

// The model's print modes (group 1): colour rows of plain paper (media 1)
// at qualities 1 to 3, monochrome ones at 1 and 2, photo paper (media 2)
// at 2 and 3 and disc media at 2 and 3. The test model also has photo
// paper at quality 1 without a print mode, and a quality of code 13 for
// plain paper without one.
TEST(PrintModeRules, BestPrintModeEntry) {
  const std::string source = SheetTestContext::ModelSource(
      "discjet-d1", "",
      "quality code=13\n"
      "mode240 quality=1 quality_row=0 media=2 sources=0x3 colours=2 quality_colour=1 quality_mono=1 "
      "quality_third=1 res_x=360 res_y=360 c_choices=0xF c_adjust_flags=0x6 c_value0=1\n"
      "mode240 quality=13 quality_row=3 media=1 sources=0x3 colours=3 quality_colour=13 quality_mono=13 "
      "quality_third=13 res_x=720 res_y=720 c_choices=0xF c_adjust_flags=0x6 c_value0=1");
  SheetTestContext sheet("", source);
  CDriverSettings* s = sheet.Settings();
  struct {
    const char* what;
    LONG colour, media, quality;
    WORD code;
  } cases[] = {
      {"colour plain normal", 1, 1, 2, 0},
      {"colour plain fine", 1, 1, 3, 4},
      {"colour plain draft", 1, 1, 1, 1},
      {"monochrome plain fine: the next lower level", 0, 1, 3, 0},
      {"colour photo draft: the next higher level", 1, 2, 1, 0},
      {"quality 13 without a mode: code 6", 1, 1, 13, 6},
      {"no mode fits at all: the last entry's code", 0, 283, 2, 4},
  };
  for (const auto& c : cases) {
    s->CDevModeFields::SetColourMode(c.colour);
    s->CDevModeFields::SetMediaId(c.media);
    s->CDevModeFields::SetQualityCode(c.quality);
    EXPECT_EQ(FindBestPrintModeEntry(sheet.Context()), c.code) << c.what;
  }
}

TEST(PrintModeRules, ChangedColourAdjustments) {
  SheetTestContext sheet;
  CDriverSettings* s = sheet.Settings();
  auto mask = [&] {
    ComputeChangedSettingsMask(sheet.Context());
    return sheet.State()->changedSettingsMask & 0x18u;
  };
  s->CDevModeFields::SetColourAdjustment(0);
  s->SetSizeRowWord350(150);
  ASSERT_FALSE(AreColorAdjustmentsChanged(sheet.Context()));
  EXPECT_EQ(mask(), 0u);
  s->SetSizeRowWord350(160);
  EXPECT_EQ(mask(), 0x18u) << "the adjustment value left its reference";
  s->SetSizeRowWord350(150);
  s->SetSizeRowWord372(5);
  EXPECT_EQ(mask(), 0x18u) << "slider 0 moved";
  s->SetSizeRowWord372(0);
  for (LONG method : {1, 4}) {
    s->CDevModeFields::SetColourAdjustment(method);
    EXPECT_EQ(mask(), 0x08u) << method;
  }
  // Photo enhancement changes the colour only when its values leave the
  // print mode's defaults.
  s->CDevModeFields::SetColourAdjustment(2);
  const bool atDefaults = !IsCorrectionChanged(sheet.Context());
  EXPECT_EQ(mask(), atDefaults ? 0u : 0x08u);
  s->SetSizeRowDword352(s->GetSizeRowDword352() + 1);
  EXPECT_TRUE(IsCorrectionChanged(sheet.Context()));
  EXPECT_EQ(mask(), 0x08u);
}
