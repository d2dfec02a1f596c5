// The page-layout child: the percentage and copies fields as a user types
// into them and leaves them, the layout modes chosen with the check, the
// radios and the up-downs, and the permission rule at every paint.

#include <gtest/gtest.h>

#include "driver/ui/pages/layout/LayoutChild.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/SheetSession.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/testing/Driver.h"

namespace {

class LayoutChildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the child is created, so that its initialisation and the first refresh both see
    // it.
    sheet.State()->statusMonitorUsable = 1;
    page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
    child = sheet.Context()->resources->CreateDialog(CLayoutChild::kTemplate, page, &CLayoutChild::Proc,
                                                     reinterpret_cast<LPARAM>(sheet.Context()));
    // A fatal failure in SetUp skips the test body, so the tests can use child without checking
    // it. TearDown still runs.
    ASSERT_NE(child, nullptr);
    SendMessageW(child, WM_USER, 0, CLayoutChild::kRequestRefresh);
  }
  // Destroying the page destroys the child with it.
  void TearDown() override { DestroyWindow(page); }

  // Acts as a user who types and moves on: setting the text alone does not leave the field, so the
  // focus notification is sent by hand.
  void Leave(int id, const char* text) {
    SetDlgItemTextW(child, id, Utf8ToUtf16(text).c_str());
    SendMessageW(child, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(child, id)));
  }
  // Flips the button's check mark and then reports the click, the order in which an automatic
  // check box does it. It changes no other radio of the group, and as the message goes straight to
  // the child, a disabled control is no obstacle.
  void Click(int id) {
    HWND control = GetDlgItem(child, id);
    const bool check = IsDlgButtonChecked(child, id) != BST_CHECKED;
    if (check != (IsDlgButtonChecked(child, id) == BST_CHECKED)) CheckDlgButton(child, id, check);
    SendMessageW(child, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  }
  // Sends what an up-down sends its parent, with the position in the high word. The control's own
  // position is not set here, so a test that reads it back sees what the child or the control put
  // there.
  void Spin(int id, int position) {
    SendMessageW(child, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                 reinterpret_cast<LPARAM>(GetDlgItem(child, id)));
  }
  std::string Text(int id) { return ui::testing::Driver::Text(GetDlgItem(child, id)); }
  // Poster layouts are negative modes in a 16-bit word; without the cast to SHORT, a word of
  // 0xFFFF could read as 65535 instead of -1.
  LONG Mode() { return static_cast<SHORT>(sheet.Settings()->GetLayoutMode()); }

  SheetTestContext sheet;
  ui::testing::Driver driver;
  HWND page = nullptr;
  HWND child = nullptr;
};

}  // namespace

TEST_F(LayoutChildTest, PercentageFieldIsCorrectedWithAMessage) {
  // Zero goes back to 100, while other values move to the nearer limit: 5 to 10 and 401 to 400. A
  // minus sign does not make a value small: -5 ends at 400.
  struct Case {
    const char* typed;
    const char* shown;
    LONG stored;
    bool message;
  } cases[] = {
      {"0", "100", 100, true}, {"5", "10", 10, true},      {"401", "400", 400, true},
      {"-5", "400", 400, true}, {"250", "250", 250, false}, {"10", "10", 10, false},
  };
  SetScaleKind(sheet.Settings(), 8);
  for (const Case& c : cases) {
    // Starting from 100 keeps one case from passing on the result of another, as both 401 and -5
    // end at 400.
    sheet.Settings()->SetScalePercent(100);
    const size_t boxes = driver.MessageBoxTexts().size();
    // Queued before Leave, which does not return while the message box is open. The count is taken
    // first because the texts add up over the cases.
    if (c.message) driver.AnswerMessageBox(IDOK);
    Leave(3261, c.typed);
    EXPECT_EQ(Text(3261), c.shown) << c.typed;
    EXPECT_EQ(sheet.Settings()->GetScalePercent(), c.stored) << c.typed;
    ASSERT_EQ(driver.MessageBoxTexts().size(), boxes + (c.message ? 1 : 0)) << c.typed;
    if (c.message) {
      EXPECT_NE(driver.MessageBoxTexts().back().find("10 to 400"), std::string::npos);
    }
  }
}

// A digit that would take a field past its length is refused, wherever
// it is typed, and the field keeps what it held.
TEST_F(LayoutChildTest, ADigitPastAFieldsLengthIsRefused) {
  SetScaleKind(sheet.Settings(), 8);
  // The percentage holds three digits and the copies four. The typed texts put the extra digit
  // inside (150 to 1570), in front (7150) and at the end (12345).
  const struct {
    int id;
    const char16_t* held;
    const char* typed;
  } cases[] = {{3261, u"150", "1570"}, {3261, u"150", "7150"}, {3266, u"1234", "12345"}};
  for (const auto& c : cases) {
    SetDlgItemTextW(child, c.id, c.held);
    EXPECT_FALSE(driver.SetText(GetDlgItem(child, c.id), c.typed)) << c.typed;
    EXPECT_EQ(Text(c.id), Utf16ToUtf8(c.held)) << c.typed;
  }
}

// The copies field left past its range is corrected without a message, and
// says so in the note under it, where it changed without a word.
TEST_F(LayoutChildTest, CopiesFieldIsCorrectedAndToldAtTheField) {
  struct Case {
    const char* typed;
    const char* shown;
    LONG stored;
    bool told;
  } cases[] = {{"0", "1", 1, true}, {"10000", "9999", 9999, true}, {"-3", "9999", 9999, true}, {"12", "12", 12, false}};
  const HWND field = GetDlgItem(child, 3266);
  for (const Case& c : cases) {
    // Takes away the note of the case before, which would otherwise still be found for 12, where
    // none is expected.
    SendMessageW(field, EM_HIDEBALLOONTIP, 0, 0);
    Leave(3266, c.typed);
    EXPECT_EQ(Text(3266), c.shown) << c.typed;
    EXPECT_EQ(sheet.Settings()->GetCopies(), c.stored) << c.typed;
    EXPECT_EQ(ui::testing::Driver::Text(ui::testing::Driver::NoteUnder(field)),
              c.told ? "Enter a number from 1 to 9999." : "")
        << c.typed;
  }
  EXPECT_TRUE(driver.MessageBoxTexts().empty());
}

TEST_F(LayoutChildTest, LayoutModesFollowTheCheckRadiosAndUpDowns) {
  // The steps below build on one another and on this start with one page per sheet.
  ASSERT_EQ(Mode(), 1);
  Click(3292);
  EXPECT_EQ(Mode(), 2) << "the multi-page check starts with two pages per sheet";
  EXPECT_EQ(Text(3273), "Two pages per sheet");
  // For pages per sheet the mode is the position plus one: 2 gives mode 3 and 1 gives mode 2.
  Spin(3274, 2);
  EXPECT_EQ(Mode(), 3);
  Spin(3274, 1);
  EXPECT_EQ(Mode(), 2);
  Click(3278);
  EXPECT_EQ(Mode(), -1) << "the poster radio starts with 2 x 2";
  EXPECT_EQ(Text(3279), "Poster 2 x 2");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, 3275))) << "no page frames on a poster";
  // For these posters the mode is one minus the position: 3 gives -2 and 4 gives -3. Position 1
  // breaks the pattern and has its own test.
  for (auto [position, mode] : {std::pair{3, -2}, {4, -3}, {2, -1}}) {
    Spin(3280, position);
    EXPECT_EQ(Mode(), mode) << position;
  }
  // The second click on the multi-page check leaves the poster too and returns to one page per
  // sheet.
  Click(3292);
  EXPECT_EQ(Mode(), 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, 3272)));
}

TEST_F(LayoutChildTest, TwoSheetPositionNeedsAPaperUnderTwiceAsLong) {
  Click(3292);
  Click(3278);
  Spin(3280, 1);
  // The current paper decides which result is right, so the expectation is taken from the
  // settings. On a paper too long for two sheets, position 1 falls back to the 2 x 2 poster, and
  // the up-down must then stand at 2 again.
  const LONG expected = sheet.Settings()->IsAspectBelowDouble() == 1 ? -4 : -1;
  EXPECT_EQ(Mode(), expected);
  if (expected == -1) {
    EXPECT_EQ(LOWORD(SendDlgItemMessageW(child, 3280, UDM_GETPOS, 0, 0)), 2);
  }
}

TEST_F(LayoutChildTest, ScalingSwitchesKindsAndOff) {
  Click(3257);
  // The mask 0xA keeps the two bits of the scaling kind: 2 for fitting to the paper, 8 for a typed
  // percentage. With neither set, scaling is off.
  EXPECT_EQ(GetScaleFlags(sheet.Settings()) & 0xA, 2u) << "the check starts with fitting to the paper";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, 3261)));
  // Click would flip just one radio, so both are set by hand before the notification, as a real
  // radio group would leave them.
  CheckDlgButton(child, 3258, BST_UNCHECKED);
  CheckDlgButton(child, 3260, BST_CHECKED);
  SendMessageW(child, WM_COMMAND, MAKEWPARAM(3260, BN_CLICKED), 0);
  EXPECT_EQ(GetScaleFlags(sheet.Settings()) & 0xA, 8u);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(child, 3261)));
  Click(3257);
  EXPECT_EQ(GetScaleFlags(sheet.Settings()) & 0xA, 0u);
  // Switching scaling off blanks the field, but the stored percentage is 100 and not empty.
  EXPECT_EQ(Text(3261), "");
  EXPECT_EQ(sheet.Settings()->GetScalePercent(), 100);
}

TEST_F(LayoutChildTest, WithoutPermissionEveryPaintDisablesTheControls) {
  SheetSession session{};
  session.permission = 0;
  sheet.Context()->session = &session;
  // Two controls are opened by hand, so finding them closed afterwards shows that the paint closed
  // them.
  EnableWindow(GetDlgItem(child, 3257), 1);
  EnableWindow(GetDlgItem(child, 3266), 1);
  SendMessageW(child, WM_PAINT, 0, 0);
  for (int id : {3252, 3257, 3266, 3268, 3276, 3285, 3289, 3292})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, id))) << id;
  // The session is a local of this test, and TearDown destroys the windows after it is gone, so
  // the context must let go of it here.
  sheet.Context()->session = nullptr;
}

TEST_F(LayoutChildTest, OnePageKindPapersOfferNoMultiPageLayout) {
  // The postcard is a paper of kind 2: one page per sheet only.
  sheet.Settings()->SetPaperSize(43);
  ASSERT_EQ(sheet.Settings()->GetPaperClass(), 2);
  // The paper was changed in the settings, not through the child, so the child has to be told to
  // read them again.
  SendMessageW(child, WM_USER, 0, CLayoutChild::kRequestRefresh);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, 3292)));
  EXPECT_NE(IsDlgButtonChecked(child, 3292), BST_CHECKED);
  EXPECT_EQ(Mode(), 1);
  // Click reaches the child although the check is disabled, so this tests the child's own refusal
  // and not the one of the window system.
  Click(3292);
  EXPECT_EQ(Mode(), 1) << "a click on the disabled check changes nothing";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, 3292)));

  sheet.Settings()->SetPaperSize(9);
  ASSERT_EQ(sheet.Settings()->GetPaperClass(), 0);
  SendMessageW(child, WM_USER, 0, CLayoutChild::kRequestRefresh);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(child, 3292)));
  Click(3292);
  EXPECT_EQ(Mode(), 2);
}

namespace {

// Reads the control's own style bit. The page is created without WS_VISIBLE, so IsWindowVisible
// would be false for all its controls.
bool HasVisibleStyle(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The layout child of a sheet on its own page, refreshed as the page does.
HWND MakeLayoutChild(SheetTestContext& sheet, HWND page) {
  HWND child = sheet.Context()->resources->CreateDialog(CLayoutChild::kTemplate, page, &CLayoutChild::Proc,
                                                        reinterpret_cast<LPARAM>(sheet.Context()));
  // The refresh is skipped when creation fails; the caller gets null and has to check it.
  if (child) SendMessageW(child, WM_USER, 0, CLayoutChild::kRequestRefresh);
  return child;
}

}  // namespace

// The shipped D2 has the expansion slider: three levels for the disc
// sheet in the tray, level 0 recommended; the slider's left end is the
// highest level.
TEST(LayoutChildSliderTest, TheExpansionSliderStoresTheLevelOfTheDiscSheet) {
  SheetTestContext sheet("discjet-d2");
  CDriverSettings* settings = sheet.Settings();
  sheet.State()->statusMonitorUsable = 1;
  // Source and paper are chosen before the child is made, so its first refresh already finds a
  // tray that allows the slider.
  settings->SetDefaultSource(4, 1);
  settings->SetSourceIndex(2, 1);
  settings->SetPaperSize(9);
  ASSERT_EQ(settings->GetRecommendedExpansion(), 0);
  ui::testing::Driver driver;
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
  HWND child = MakeLayoutChild(sheet, page);
  ASSERT_NE(child, nullptr);
  HWND slider = GetDlgItem(child, 3297);
  EXPECT_TRUE(HasVisibleStyle(slider));
  EXPECT_TRUE(IsWindowEnabled(slider)) << "the tray is a borderless source";
  EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 2);
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 2) << "level 0 at the right end";

  // TBM_SETPOS does not notify the parent, so the scroll message follows by hand. The level is two
  // minus the position: position 0 stores level 2, and position 2 stores level 0.
  auto slide = [&](LONG position) {
    SendMessageW(slider, TBM_SETPOS, 1, position);
    SendMessageW(child, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
  };
  slide(0);
  EXPECT_EQ(settings->GetWord476(), 2);
  EXPECT_NE(sheet.State()->infoPanel, nullptr) << "a level above the paper's own brings the note";
  slide(2);
  EXPECT_EQ(settings->GetWord476(), 0);
  EXPECT_EQ(sheet.State()->infoPanel, nullptr) << "the recommended level closes it";
  slide(1);
  EXPECT_EQ(settings->GetWord476(), 1);

  // The stored level is shown again at the next refresh; the sheet feeder
  // is no borderless source and leaves the slider disabled.
  SendMessageW(slider, TBM_SETPOS, 1, 2);
  // The slider was moved to 2 without a notification, so the stored level is still 1. The refresh
  // must put the slider back to 2 - 1 = 1.
  SendMessageW(child, WM_USER, 0, CLayoutChild::kRequestRefresh);
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 1);
  settings->SetDefaultSource(7, 1);
  settings->SetSourceIndex(0, 1);
  SendMessageW(child, WM_USER, 0, CLayoutChild::kRequestRefresh);
  EXPECT_FALSE(IsWindowEnabled(slider));
  DestroyWindow(page);
}

TEST(LayoutChildSliderTest, AModelWithoutTheFeatureShowsNoSlider) {
  SheetTestContext sheet("discjet-d1");
  ui::testing::Driver driver;
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
  HWND child = MakeLayoutChild(sheet, page);
  ASSERT_NE(child, nullptr);
  // The range takes in the slider, 3297, and the controls numbered around it, so nothing of the
  // group stays behind.
  for (int id = 3293; id <= 3298; ++id) EXPECT_FALSE(HasVisibleStyle(GetDlgItem(child, id))) << id;
  DestroyWindow(page);
}
