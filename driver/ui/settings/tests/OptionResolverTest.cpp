// The option resolver on both shipped models: every change of the table
// starts from the model defaults, and the whole DEVMODE is compared with
// what the change must give.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "platform/base/types/ByteOrder.h"

namespace {

struct Change {
  std::size_t offset;
  int width;  // 2 or 4
  LONG value;
};

struct OptionCase {
  const char* name;
  LONG type, value;
  LONG sizeRow;  // the mode row SizeRow holds afterwards; -1: the defaults' row
  std::vector<Change> changes;
};

// Named offsets of the fields the cases change.
constexpr std::size_t kPrintQuality = 90, kYResolution = 96, kIcmMethod = 188, kMediaType = 196;
constexpr std::size_t kQualityCode = 334, kColourAdjustment = 344, kOption342 = 342, kOption346 = 346;
constexpr std::size_t kOption350 = 350, kOption352 = 352, kOption356 = 356, kOption364 = 364;
constexpr std::size_t kFlags428 = 428, kFlags432 = 432, kSettingsKind = 452;
constexpr std::size_t kResolutionX = 784, kResolutionY = 788;

// A print mode of another resolution: the resolution fields and the page
// geometry of A4 on the feeder (2976 x 4209 with margins 42, 42, 42, 198
// in 1/360 inch) at that resolution, worked out by hand. A 1440 x 720 mode
// draws the page at its own two resolutions: twice the dots across, and a
// scale of 100, so that the page keeps its size and shape.
std::vector<Change> Resolution(LONG x, LONG y) {
  struct Geometry {
    LONG extentX, extentY, marginX, marginTop, marginBottom, baseX, baseY, sizeX, sizeY, scale;
  };
  const Geometry g = x == 360   ? Geometry{2976, 4209, 42, 42, 198, 360, 360, 2892, 3969, 100}
                     : x == 1440 ? Geometry{11904, 8418, 168, 84, 396, 1440, 720, 11568, 7938, 100}
                                 : Geometry{5952, 8418, 84, 84, 396, 720, 720, 5784, 7938, 100};
  return {{kPrintQuality, 2, x},       {kYResolution, 2, y},         {kResolutionX, 4, x},
          {kResolutionY, 4, y},        {792, 4, g.sizeX},            {796, 4, g.sizeY},
          {800, 4, g.baseX},           {804, 4, g.baseY},            {808, 4, g.extentX},
          {812, 4, g.extentY},         {816, 4, g.marginX},          {820, 4, g.marginTop},
          {824, 4, g.marginX},         {828, 4, g.marginBottom},     {848, 4, g.extentX},
          {852, 4, g.extentY},         {856, 4, g.marginX},          {860, 4, g.marginTop},
          {864, 4, g.marginX},         {868, 4, g.marginBottom},     {892, 2, g.scale}};
}

std::vector<Change> Plus(std::vector<Change> a, const std::vector<Change>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void RunCases(const char* model, const std::vector<OptionCase>& cases) {
  UseMeasurementLocale("de_DE.UTF-8");
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel(model));
  for (const OptionCase& c : cases) {
    SettingsPtr settings = printer.Create();
    ASSERT_TRUE(settings);
    std::vector<BYTE> expected(1016);
    settings->CopyDevMode(expected.data());
    if (c.sizeRow >= 0) {
      ASSERT_TRUE(settings->CopyRow128(static_cast<UINT>(c.sizeRow), &expected[328], 128)) << c.name;
    }
    for (const Change& ch : c.changes) {
      if (ch.width == 2)
        StoreLE16(&expected[ch.offset], static_cast<WORD>(ch.value));
      else
        StoreLE32(&expected[ch.offset], static_cast<DWORD>(ch.value));
    }
    settings->SetOption(c.type, c.value);
    std::vector<BYTE> actual(1016);
    settings->CopyDevMode(actual.data());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_EQ(static_cast<int>(actual[i]), static_cast<int>(expected[i])) << model << ": " << c.name << ", byte " << i;
    }
  }
}

// D1: group 1 holds mode rows 0-10, group 2 rows 11-21, group 3 rows 22-24.
// The defaults are plain paper, normal quality, colour: mode row 1.
TEST(OptionResolver, ChangesOnTheFirstModel) {
  RunCases("discjet-d1",
           {
               {"colour mode unchanged", 1, 1, -1, {}},
               {"monochrome: the preset of the individual selection", 1, 0, 15, {}},
               {"preset level 3", 2, 3, 2, Resolution(1440, 720)},
               {"a preset level past 3 is level 1", 2, 7, 0, Resolution(360, 360)},
               {"photo paper", 5, 1, 16, {{kMediaType, 4, 2}}},
               {"glossy discs", 5, 3, 20, {{kMediaType, 4, 335}}},
               {"re-resolution marks the settings changed", 4, 0, -1, {{kSettingsKind, 2, 5}}},
               {"system colour management", 7, 1, -1, {{kColourAdjustment, 2, 1}, {kIcmMethod, 4, 2}}},
               {"adjustment method 2", 7, 2, -1, {{kColourAdjustment, 2, 2}}},
               {"option 342", 8, 2, -1, {{kOption342, 2, 2}}},
               {"option 352 is sign-extended", 9, -5, -1, {{kOption352, 4, -5}}},
               {"option 356", 10, 7, -1, {{kOption356, 4, 7}}},
               {"option 364 takes 0 to 2", 11, 2, -1, {{kOption364, 4, 2}}},
               {"option 364 refuses 3", 11, 3, -1, {}},
               {"option 346", 12, 4, -1, {{kOption346, 2, 4}}},
               {"correction index 1", 13, 1, -1, {{kOption350, 2, 180}}},
               {"correction index outside the table", 13, 3, -1, {}},
               {"mode option A on", 14, 1, -1, {{kFlags428, 4, 1}, {kFlags432, 4, 1}}},
               {"option 18 on", 18, 1, -1, {{kFlags428, 4, 8}}},
               {"option 19 on", 19, 1, -1, {{kFlags428, 4, 256}}},
               {"mode group 1", 20, 1, -1, {{kFlags428, 4, 1024}}},
               {"mode group outside 0-2 clears all", 20, 5, -1, {}},
               {"types 3, 6 and unknown ones change nothing", 3, 1, -1, {}},
               {"type 6", 6, 1, -1, {}},
               {"type 99", 99, 1, -1, {}},
           });
}

// D2: group 1 holds mode rows 0-24, group 2 rows 25-49. The defaults are
// plain paper, normal quality (print mode 2, fast), colour: mode row 1.
TEST(OptionResolver, ChangesOnTheSecondModel) {
  RunCases("discjet-d2",
           {
               {"matte paper: the same preset", 5, 1, 31, {{kMediaType, 4, 3}}},
               {"premium glossy has no normal preset: the first row of the media", 5, 3, 14,
                Plus({{kMediaType, 4, 5}, {kSettingsKind, 2, 5}}, Resolution(1440, 720))},
               {"the third colour mode plain paper lacks: restored, with its option refreshed", 1, 2, -1,
                {{kOption346, 2, 1}}},
               {"preset level 3", 2, 3, 2, Resolution(1440, 720)},
               {"mode option A on finds the fine-detail mode of the level", 14, 1, -1,
                {{kQualityCode, 2, 6}, {kFlags428, 4, 1}, {kFlags432, 4, 1}}},
               {"mode option B off finds the mode without high speed", 15, 0, -1, {{kQualityCode, 2, 6}}},
               {"mode option C on finds the smoothing mode", 16, 1, -1,
                {{kQualityCode, 2, 6}, {kFlags428, 4, 2}, {kFlags432, 4, 2}}},
               {"mode option D on: no mode of that second code, the best rung stays", 17, 1, -1, {}},
               {"adjustment method 6", 7, 6, -1, {{kColourAdjustment, 2, 6}}},
           });
}

class ColourModeTest : public testing::Test {
 protected:
  void SetUp() override { UseMeasurementLocale("de_DE.UTF-8"); }
  static std::vector<BYTE> Bytes(CDriverSettings& s) {
    std::vector<BYTE> bytes(1016);
    s.CopyDevMode(bytes.data());
    return bytes;
  }
};

TEST_F(ColourModeTest, AColourModeTheMediaLacksIsRefusedWithDmColor) {
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
  for (LONG settingsMode : {0, 1}) {
    SettingsPtr settings = printer.Create();
    ASSERT_TRUE(settings);
    settings->SetSettingsMode(settingsMode);
    settings->SetOption(5, 1);  // photo paper: colour only
    ASSERT_EQ(settings->GetMediaId(), 2);
    const std::vector<BYTE> before = Bytes(*settings);
    settings->SetColourMode(0);
    EXPECT_EQ(Bytes(*settings), before) << "settings mode " << settingsMode;
    settings->CDevModeFields::SetColor(1);
    settings->SetOption(1, 0);
    EXPECT_EQ(settings->GetColor(), 2);
    EXPECT_EQ(settings->GetColourMode(), 1);
  }
}

TEST_F(ColourModeTest, TheThirdColourModeTakesItsOwnAdjustmentAndCorrectionTable) {
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d2"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  settings->SetOption(5, 3);  // premium glossy, which has the third colour mode
  settings->SetColourMode(2);
  EXPECT_EQ(settings->GetColourMode(), 2);
  EXPECT_EQ(settings->GetColor(), 2);
  EXPECT_EQ(settings->GetColourAdjustment(), 7);
  EXPECT_EQ(settings->GetSizeRowWord346(), 9);  // the block's value for method 7
  EXPECT_TRUE(settings->IsSettingsChanged());
  // With the model's wide table the method-7 corrections are 160 to 240.
  settings->SetOption(13, 3);
  EXPECT_EQ(settings->GetSizeRowWord350(), 220);
  settings->SetOption(13, 5);
  EXPECT_EQ(settings->GetSizeRowWord350(), 220);
  // Monochrome is not offered on this paper.
  settings->SetColourMode(0);
  EXPECT_EQ(settings->GetColourMode(), 2);
}

TEST_F(ColourModeTest, InPresetSelectionAMediaOfAnotherColourModeBringsItsColourMode) {
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d2"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  settings->SetSettingsMode(1);
  settings->SetColourMode(0);
  ASSERT_EQ(settings->GetColourMode(), 0);
  ASSERT_EQ(settings->GetColor(), 1);
  settings->SetOption(5, 3);  // premium glossy: no monochrome
  EXPECT_EQ(settings->GetMediaId(), 5);
  EXPECT_EQ(settings->GetColourMode(), 1);
  EXPECT_EQ(settings->GetColor(), 2);
}

TEST(OptionResolverMedia, EveryMediaResolvesToAConsistentPrintModeInEverySettingsMode) {
  UseMeasurementLocale("de_DE.UTF-8");
  for (const char* model : {"discjet-d1", "discjet-d2"}) {
    SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel(model));
    SettingsPtr probe = printer.Create();
    ASSERT_TRUE(probe);
    const LONG media = probe->ListMediaIds(nullptr);
    for (LONG settingsMode : {0, 1, 2}) {
      for (LONG colour : {0, 1}) {
        for (LONG m = 0; m < media; ++m) {
          SettingsPtr settings = printer.Create();
          settings->SetSettingsMode(settingsMode);
          settings->SetColourMode(colour);
          settings->SetOption(5, m);
          const std::string context = std::string(model) + ", settings mode " + std::to_string(settingsMode) +
                                      ", colour " + std::to_string(colour) + ", media " + std::to_string(m);
          LONG id = 0, mode = settings->GetModeIndex(), rowMedia = 0, rowQuality = 0;
          settings->GetRow48Dword0(static_cast<UINT>(m), &id);
          settings->GetRow240Dword12(static_cast<UINT>(mode), &rowMedia);
          settings->GetRow240Word0(static_cast<UINT>(mode), &rowQuality);
          EXPECT_EQ(settings->GetMediaId(), id) << context;
          EXPECT_EQ(rowMedia, id) << context;
          EXPECT_EQ(rowQuality, settings->GetQualityCode()) << context;
          EXPECT_EQ(settings->GetMediaType(), id) << context;
          const DWORD support = settings->GetColourMode() == 0 ? 1 : settings->GetColourMode() == 2 ? 8 : 2;
          EXPECT_TRUE(settings->TestRow240Flags40(static_cast<UINT>(mode), support)) << context;
          EXPECT_EQ(settings->GetColor(), settings->GetColourMode() == 0 ? 1 : 2) << context;
        }
      }
    }
  }
}

// The searches by colour, media and level walk the first k2 mode rows from
// row 0, whatever the groups: here group 1 has three rows and group 2 two,
// so the third row of group 1 lies outside them.
TEST(OptionResolverMedia, SearchesByColourMediaAndLevelCoverTheFirstK2Rows) {
  UseMeasurementLocale("de_DE.UTF-8");
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(),
                              std::string("model ink_word=6 ink_mask=0x3F\ncount k4=1 k5=1\ninkset codes=01\n"
                                          "source number=7\npaper size=9 sources=0x3 measure=1\n"
                                          "media id=1 sources=0x3 flags=0x20000000\nmedia id=2 sources=0x3\n"
                                          "media id=3 sources=0x3\n"
                                          "mode240 quality=2 media=1 sources=0x3 colours=2\n"
                                          "mode240 quality=2 media=2 sources=0x3 colours=2\n"
                                          "mode240 quality=2 media=3 sources=0x3 colours=2\n"
                                          "mode group=1 code=0 preset=2 quality=2 media=1 colour=1 kind=0 flags108=128\n"
                                          "mode group=1 code=0 preset=2 quality=2 media=2 colour=1 kind=0\n"
                                          "mode group=1 code=0 preset=2 quality=2 media=3 colour=1 kind=0\n"
                                          "mode group=2 code=0 preset=2 quality=2 media=1 colour=1 kind=1\n"
                                          "mode group=2 code=0 preset=2 quality=2 media=3 colour=1 kind=1\n"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  settings->SetSettingsMode(1);
  settings->SetOption(5, 1);
  EXPECT_EQ(settings->GetMediaId(), 2);  // row 1: inside
  settings->SetOption(5, 2);
  EXPECT_EQ(settings->GetMediaId(), 2);  // row 2: outside, nothing selected
}

TEST(OptionResolverMedia, SettingsModeChangesReResolveTheModeRow) {
  UseMeasurementLocale("de_DE.UTF-8");
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  // Preset selection takes the first row of the colour mode and media.
  settings->SetSettingsMode(1);
  EXPECT_EQ(settings->GetSettingsMode(), 1);
  EXPECT_TRUE(settings->CompareRow128(0, reinterpret_cast<BYTE*>(settings->GetDevMode()) + 328, 128));
  EXPECT_EQ(settings->GetPrintQuality(), 360);
  // The disc presets: plain paper has none, so the media's first row.
  settings->SetSettingsMode(2);
  EXPECT_EQ(settings->GetMediaId(), 1);
  settings->SetOption(5, 2);
  EXPECT_TRUE(settings->CompareRow128(22, reinterpret_cast<BYTE*>(settings->GetDevMode()) + 328, 128));
  // The third group keeps the preset code: normal glossy discs.
  settings->SetOption(5, 3);
  EXPECT_EQ(settings->GetMediaId(), 335);
  settings->SetSettingsMode(0);
  EXPECT_TRUE(settings->IsSettingsChanged());
}

}  // namespace
