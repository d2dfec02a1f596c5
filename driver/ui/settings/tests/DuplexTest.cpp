// Duplex kinds, the binding edge and margin, and the margins of a paper
// with the binding's share.

#include <gtest/gtest.h>

#include <string>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"

namespace {

// Source 15 has a duplex unit. Paper 9 has the frame given; paper 300 is
// of class 3 (its bottom margin is the printer's paper end).
std::string DuplexModel(LONG frameLeft, LONG classBottom) {
  // The first frame belongs to paper 9 and the second to paper 300, through their frame=0 and
  // frame=1. So frameLeft moves only the left margin of paper 9, and classBottom only the bottom
  // of paper 300. The mode prints at 360 x 360, so one dot equals one unit of the frames, 1/360
  // inch.
  return "model ink_word=6 ink_mask=0x3F value12=0x0780AF1F\ncount k4=1 k5=2\ninkset codes=01\n"
         "source number=15 flags=0x100000 print_width=30000\n"
         "paper size=9 measure=1 width=2976 height=4209 sources=0x3 frame=0\n"
         "paper size=300 measure=1 class=3 width=2976 height=4209 sources=0x3 frame=1\n"
         "frame left=" + std::to_string(frameLeft) + " top=42 right=42 bottom=198\n"
         "frame left=20 top=30 right=20 bottom=" + std::to_string(classBottom) + "\n"
         "media id=1 sources=0x3 flags=0x20000000\n"
         "mode240 quality=2 media=1 sources=0x3 colours=2 res_x=360 res_y=360\n"
         "mode group=1 code=0 preset=2 quality=2 media=1 colour=1 flags108=128 sources=0x3\n";
}

// The locale has to be in place before Create, since the new settings take their units from it.
// The printer is handed back to the caller because it must outlive the settings; callers declare
// it before the settings so that it is destroyed after them.
SettingsPtr Make(std::unique_ptr<SettingsTestPrinter>& printer, const std::string& model, const char* locale) {
  UseMeasurementLocale(locale);
  printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), model);
  return printer->Create();
}

TEST(Duplex, TheBindingMarginRangeComesFromThePaperOnlyForBookletDuplex) {
  struct Case {
    const char* name;
    LONG frameLeft;
    const char* locale;
    bool booklet;
    LONG low, high;
  };
  // The left margin is in 1/360 inch: 100 is 7.06 mm, rounded to 71, or 0.278 inch, rounded to 28.
  // A margin of 42 is 2.96 mm and gives the usual minimum of 30. At 500 the paper needs 35.3 mm,
  // more than the usual maximum of 300, so both ends become 353 (139 in inch).
  const Case cases[] = {
      {"plain duplex, metric", 400, "de_DE.UTF-8", false, 30, 300},
      {"plain duplex, inch", 400, "en_US.UTF-8", false, 12, 118},
      {"booklet, margin of 3 mm", 42, "de_DE.UTF-8", true, 30, 300},
      {"booklet, margin of 7.1 mm", 100, "de_DE.UTF-8", true, 71, 300},
      {"booklet, margin of 7.1 mm in inch", 100, "en_US.UTF-8", true, 28, 118},
      {"booklet, margin past 30 mm", 500, "de_DE.UTF-8", true, 353, 353},
      {"booklet, margin past 30 mm in inch", 500, "en_US.UTF-8", true, 139, 139},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SettingsTestPrinter> printer;
    SettingsPtr settings = Make(printer, DuplexModel(c.frameLeft, 198), c.locale);
    ASSERT_TRUE(settings);
    const bool metric = std::string(c.locale) == "de_DE.UTF-8";
    // The minimum is in the low 16 bits and the maximum in the high 16. With duplex still off, the
    // frame has no say, even at a left margin of 500.
    EXPECT_EQ(settings->GetBindingMarginRange(), metric ? (30 | 300 << 16) : (12 | 118 << 16));
    settings->SetDuplexKind(3);
    ASSERT_EQ(settings->GetDuplex(), 3);
    if (c.booklet) settings->SetBookletDuplex();
    EXPECT_EQ(settings->IsBookletDuplex() != FALSE, c.booklet);
    // Edge 0 binds at the left here, which is why the frame's left margin is the one that sets the
    // minimum.
    EXPECT_EQ(settings->GetBindingEdge(), 0);
    EXPECT_EQ(settings->GetBindingMarginRange(), c.low | c.high << 16);
    // The margin is kept inside the range.
    settings->SetBindingMarginClamped(0);
    EXPECT_EQ(settings->GetBindingMargin(), c.low);
    settings->SetBindingMarginClamped(1000);
    // Where the range has shrunk to one value, 0 and 1000 both end on it, for example 353.
    EXPECT_EQ(settings->GetBindingMargin(), c.high);
  }
}

// Modes 1 to 3 all ask for duplex kind 2 and are told apart by unit flags 4 and 32: neither for
// mode 1, 4 for mode 2, 32 for mode 3. GetDuplexMode has to find the mode again from these two
// fields.
TEST(Duplex, DuplexModesAskForOneKindAndDifferInTheirUnitFlag) {
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings = Make(printer, DuplexModel(42, 198), "de_DE.UTF-8");
  ASSERT_TRUE(settings);
  struct Case {
    LONG mode, duplex, unitFlags, duplexMode;
  };
  // The order matters, because one settings object runs through all cases: mode 3 must drop the 4
  // left by mode 2, and mode 0 the 32 left by mode 3. The unknown mode 7 counts as off and reads
  // back as 0.
  for (const Case& c : {Case{1, 2, 0, 1}, Case{2, 2, 4, 2}, Case{3, 2, 32, 3}, Case{0, 1, 0, 0}, Case{7, 1, 0, 0}}) {
    SCOPED_TRACE(c.mode);
    settings->SetDuplexMode(c.mode);
    EXPECT_EQ(settings->GetDuplex(), c.duplex);
    EXPECT_EQ(settings->GetUnitFlags() & (4 | 32), c.unitFlags);
    EXPECT_EQ(settings->GetDuplexMode(), c.duplexMode);
  }
  // A sub-mode needs duplex kind 3.
  EXPECT_FALSE(settings->SetDuplexSubMode(2));
  // The loop ended with duplex off, so the refused call must also leave its flag bit untouched.
  EXPECT_EQ(settings->GetUnitFlags() & 64, 0);
  settings->SetDuplexMode(3);
  EXPECT_TRUE(settings->SetDuplexSubMode(2));
  EXPECT_EQ(settings->GetDuplexSubMode(), 2);
  EXPECT_TRUE(settings->SetDuplexSubMode(1));
  EXPECT_EQ(settings->GetDuplexSubMode(), 1);
  // Sub-mode 3 is refused even where 1 and 2 are accepted.
  EXPECT_FALSE(settings->SetDuplexSubMode(3));
}

// Clearing the booklet state on settings that print on one side must leave duplex at 1. The second
// half starts from a real booklet, so the model reset has both a duplex kind and a booklet state
// to undo.
TEST(Duplex, ClearingBookletDuplexNeverSwitchesDuplexOn) {
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings = Make(printer, DuplexModel(42, 198), "de_DE.UTF-8");
  ASSERT_TRUE(settings);
  settings->ClearBookletDuplex();
  EXPECT_EQ(settings->GetDuplex(), 1);
  settings->SetDuplexKind(2);
  settings->SetBookletDuplex();
  ASSERT_TRUE(settings->IsBookletDuplex());
  settings->ResetDuplexForModel();
  EXPECT_EQ(settings->GetDuplex(), 1);
  EXPECT_FALSE(settings->TestUnitFlags(1));
  EXPECT_EQ(settings->GetCollate(), 0);
}

// Frame 1 starts with a top of 30. A bottom of 50 stays and lifts the top to 38; with a bottom of
// 40 the top stays at 30 and the bottom is answered as 30.
TEST(Duplex, AClassThreePaperKeepsItsBottomAndRaisesItsTop) {
  struct Case {
    LONG bottom;
    LONG top, newBottom, raised;
  };
  for (const Case& c : {Case{50, 38, 50, 0}, Case{40, 30, 30, 0}}) {
    std::unique_ptr<SettingsTestPrinter> printer;
    SettingsPtr settings = Make(printer, DuplexModel(42, c.bottom), "de_DE.UTF-8");
    ASSERT_TRUE(settings);
    settings->ChangeOptionFlagsC(1, 1);
    RECT margins{};
    EXPECT_EQ(settings->GetMarginsWithBinding(&margins, 300, 0), c.raised) << c.bottom;
    EXPECT_EQ(margins.top, c.top) << c.bottom;
    EXPECT_EQ(margins.bottom, c.newBottom) << c.bottom;
    EXPECT_EQ(margins.left, 20);
    // Another paper takes the larger of each pair.
    EXPECT_EQ(settings->GetMarginsWithBinding(&margins, 9, 0), 0);
    // Paper 9 has a top of 42 and a bottom of 198, so the top becomes 198.
    EXPECT_EQ(margins.top, 198);
  }
}

// Area A holds the full margins and area B just the share that the binding adds, so A less B gives
// the paper's own margin.
TEST(Duplex, PlainDuplexWidensTheMarginOnTheBindingSide) {
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings = Make(printer, DuplexModel(42, 198), "de_DE.UTF-8");
  ASSERT_TRUE(settings);
  settings->SetDuplexKind(3);
  settings->SetBindingMargin(100);  // 10 mm: 141/360 inch, wider than the left margin of 42
  // The areas are read after a refresh, here and after the change of edge below, as the refresh
  // works them out from the binding fields.
  settings->RefreshPageGeometry();
  RECT a{}, b{};
  settings->GetAreaRectA(&a);
  settings->GetAreaRectB(&b);
  EXPECT_EQ(a.left, 141);
  // The binding asks for 141 and the paper already leaves 42, so the added share is 141 - 42 = 99.
  // The other three sides get none.
  EXPECT_EQ(b.left, 99);
  EXPECT_EQ(b.top + b.right + b.bottom, 0);
  // Short-edge binding (edge 2) on a portrait page binds at the top.
  settings->SetBindingEdge2();
  settings->RefreshPageGeometry();
  settings->GetAreaRectA(&a);
  settings->GetAreaRectB(&b);
  EXPECT_EQ(a.top, 141);
  EXPECT_EQ(b.top, 99);
  // The left side falls back to the paper's own 42 once the binding has moved to the top.
  EXPECT_EQ(a.left, 42);
}

}  // namespace
