// Source changes on the shipped models: the paper the new source offers,
// the fallback paper by the user's measurement system, and the source's
// couplings of collate and page order.

#include <gtest/gtest.h>

#include <string>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"

namespace {

struct SourceCase {
  const char* name;
  const char* model;
  const char* locale;
  LONG startSource, startPaper;  // the settings start from the defaults, on this source and paper
  LONG source, defaults;         // the change
  // Expected afterwards.
  LONG sourceIndex, paper, paperIndex, width, length;
  LONG collate;  // -1: the source has no collate rule
  bool reverse, toTheEdge;
};

// D1: sources 7 (feeder) and 4 (tray, which never collates); A4 on both,
// Letter and the postcard on the feeder only. D2: sources 7, 2 (rear feed,
// which always collates and prints in reverse order) and 4 (tray); A4 on
// all, Letter on the feeder and the rear feed, 13 x 18 cm on the rear feed
// only, the postcard on the feeder only.
const SourceCase kCases[] = {
    {"D1: A4 stays on the tray, which does not collate", "discjet-d1", "de_DE.UTF-8", 7, 9, 4, 0,
     1, 9, 0, 2100, 2970, 0, false, true},
    {"D1: Letter is not on the tray; no inch paper is, so the first paper", "discjet-d1", "en_US.UTF-8", 7, 1, 4, 1,
     1, 9, 0, 2100, 2970, 0, false, true},
    {"D1: the postcard is not on the tray; the metric fallback", "discjet-d1", "de_DE.UTF-8", 7, 43, 4, 0,
     1, 9, 0, 2100, 2970, 0, false, true},
    {"D1: back to the feeder keeps A4", "discjet-d1", "en_US.UTF-8", 4, 9, 7, 1,
     0, 9, 0, 2100, 2970, -1, false, false},
    {"D2: the rear feed collates and reverses even without its defaults", "discjet-d2", "de_DE.UTF-8", 7, 9, 2, 0,
     1, 9, 0, 2100, 2970, 1, true, false},
    {"D2: the postcard is not on the rear feed; inch locale: Letter, not the first row", "discjet-d2", "en_US.UTF-8", 7,
     43, 2, 0, 1, 1, 1, 2159, 2794, 1, true, false},
    {"D2: the same for a metric locale: A4", "discjet-d2", "de_DE.UTF-8", 7, 43, 2, 0,
     1, 9, 0, 2100, 2970, 1, true, false},
    {"D2: 13 x 18 cm is only on the rear feed", "discjet-d2", "de_DE.UTF-8", 2, 271, 7, 1,
     0, 9, 0, 2100, 2970, -1, true, false},
    {"D2: Letter is not on the tray; no inch paper is", "discjet-d2", "en_US.UTF-8", 2, 1, 4, 0,
     2, 9, 0, 2100, 2970, -1, true, true},
};

TEST(SourceChange, TheNewSourceTakesItsPaperAndCouplings) {
  for (const SourceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    UseMeasurementLocale(c.locale);
    SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel(c.model));
    SettingsPtr settings = printer.Create();
    ASSERT_TRUE(settings);
    settings->SetDefaultSource(c.startSource, 0);
    settings->SetPaperSize(c.startPaper);
    ASSERT_EQ(settings->GetPaperSize(), c.startPaper);
    if (c.collate >= 0) settings->SetCollate(1 - c.collate);  // the source's rule must decide
    settings->SetDefaultSource(c.source, c.defaults);
    EXPECT_EQ(settings->GetDefaultSource(), c.source);
    EXPECT_EQ(settings->GetSourceIndex(), c.sourceIndex);
    EXPECT_EQ(settings->GetPaperSize(), c.paper);
    EXPECT_EQ(settings->GetPaperIndex(), c.paperIndex);
    EXPECT_EQ(settings->GetPaperWidth(), c.width);
    EXPECT_EQ(settings->GetPaperLength(), c.length);
    EXPECT_EQ(settings->GetOutputPaperSize(), c.paper);
    if (c.collate >= 0) {
      EXPECT_EQ(settings->GetCollate(), c.collate);
    }
    EXPECT_EQ(settings->IsReverseOrder() != FALSE, c.reverse);
    EXPECT_EQ(settings->TestPrintFlags(4) != FALSE, c.toTheEdge);
  }
}

TEST(SourceChange, SettingTheSameSourceIndexDoesNothing) {
  UseMeasurementLocale("de_DE.UTF-8");
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d2"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  settings->SetSourceIndex(1, 1);
  ASSERT_EQ(settings->GetDefaultSource(), 2);
  settings->SetCollate(0);
  settings->ChangePrintFlags(128, 0);
  settings->SetSourceIndex(1, 1);
  EXPECT_EQ(settings->GetCollate(), 0);
  EXPECT_FALSE(settings->IsReverseOrder());
}

// A model whose sources show the couplings that depend on "defaults" and
// the rules that depend on flags no shipped source has.
const char* const kCouplingModel =
    "model ink_word=6 ink_mask=0x3F value12=0x0780AF1F\ncount k4=1 k5=2\ninkset codes=01\n"
    "source number=7 print_width=3060\n"
    "source number=8 flags=0x111 print_width=3060\n"                     // collate, order and option when asked
    "source number=9 flags=0x422 print_width=3060\n"                     // clear them when asked; option off always
    "source number=10 flags=0x32000 print_width=3060 flags2=0x100\n"     // no output paper; option kind 2
    "paper size=9 measure=1 width=2976 height=4209 sources=0xFF\n"
    "paper size=1 measure=2 width=3060 height=3960 sources=0xFF\n"
    "paper size=256 measure=3 sources=0xFF\n"
    "media id=1 sources=0xFF flags=0x20000000\n"
    "mode240 quality=2 media=1 sources=0xFF colours=2 res_x=360 res_y=360\n"
    "mode group=1 code=0 preset=2 quality=2 media=1 colour=1 flags108=128 sources=0xFF\n";

TEST(SourceChange, CouplingsOfTheSourceFollowTheDefaultsAskedFor) {
  UseMeasurementLocale("de_DE.UTF-8");
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), std::string(kCouplingModel));
  struct Case {
    LONG source, defaults;
    LONG startCollate;
    bool startFlags;  // reverse order and option bit 1 before
    LONG collate;
    bool reverse, option1;
  };
  const Case cases[] = {
      {8, 1, 0, false, 1, true, true},  {8, 0, 0, false, 0, false, false},
      {9, 1, 1, true, 0, false, false}, {9, 0, 1, true, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " defaults " + std::to_string(c.defaults));
    SettingsPtr settings = printer.Create();
    ASSERT_TRUE(settings);
    settings->SetCollate(c.startCollate);
    settings->ChangePrintFlags(128, c.startFlags ? 1 : 0);
    settings->ChangeOptionFlagsC(1, c.startFlags ? 1 : 0);
    settings->SetDefaultSource(c.source, c.defaults);
    EXPECT_EQ(settings->GetCollate(), c.collate);
    EXPECT_EQ(settings->IsReverseOrder() != FALSE, c.reverse);
    EXPECT_EQ(settings->TestOptionFlagsC(1) != FALSE, c.option1);
  }
  // Source 10: no output paper (8192) ends scaling; 0x20000 clears option
  // bit 2 whatever the kind rule set.
  SettingsPtr settings = printer.Create();
  settings->SetOptionFlagsD(8);
  settings->ChangeOptionFlagsC(2, 1);
  ASSERT_TRUE(settings->TestOptionFlagsD(1));
  settings->SetDefaultSource(10, 1);
  EXPECT_EQ(settings->GetOptionFlagsD(), 0);
  EXPECT_EQ(settings->GetScalePercent(), 100);
  EXPECT_FALSE(settings->TestOptionFlagsC(2));
}

}  // namespace
