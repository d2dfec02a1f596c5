// The background pages: the colour and gradation pages in a sheet of the
// browser's kind, which they edit live, and the option page of the
// background sheet, which puts back what it found on Cancel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/res/resource.h"
#include "app/sheets/background/BackGroundColorPage.h"
#include "app/sheets/background/BackGroundGradationPage.h"
#include "app/sheets/background/BackGroundPageHost.h"
#include "app/sheets/background/BackGroundSheet.h"
#include "app/sheets/shared/PSheet.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/palette/UserPalette.h"
#include "app/sheets/tests/SheetTestSupport.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/testing/Driver.h"

using ui::testing::Driver;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A sheet as the browser makes it: it holds the background and the two
// pages, and hears which page asked for its buttons.
class CBrowserLikeSheet : public CPSheet, public CBackGroundPageHost {
 public:
  CBrowserLikeSheet() : CPSheet("Select Background") {
    // The order sets the tab numbers: the colour page is tab 0 and the gradation page tab 1, which
    // the tests select by number.
    AddPage(&colourPage);
    AddPage(&gradationPage);
  }
  CRODurevBackGround* GetBackGround() override { return &background; }
  // Just the asking page is recorded; the button states it passes are not looked at.
  void UpdateButtons(int, int, int, CPropertyPage* page) override { buttonsFor.push_back(page); }
  BOOL ShowHelp() override {
    ++helps;
    return TRUE;
  }

  // Declared before the pages, so it is destroyed after them and outlives the pages that edit it.
  CRODurevBackGround background;
  CBackGroundColorPage colourPage;
  CBackGroundGradationPage gradationPage;
  std::vector<CPropertyPage*> buttonsFor;
  int helps = 0;
};

// The list must fit the paint's stop arrays, as its length is not checked here.
void SetStops(BG_PAINT& paint, std::vector<std::pair<WORD, COLORREF>> stops) {
  paint.stopCount = static_cast<WORD>(stops.size());
  for (size_t i = 0; i < stops.size(); ++i) {
    paint.stopPos[i] = stops[i].first;
    paint.stopColor[i] = stops[i].second;
  }
}

// Clicks the centre of preset cell `cell` of the gradation page.
void ClickPreset(CBackGroundGradationPage& page, int cell) {
  CRect box = ControlRect(&page, IDC_BG_PRESETS);
  box.DeflateRect(1, 1);
  // The grid is counted in units: four cells of 6 with five gaps of 1 make 29 across, and two
  // cells with three gaps make 15 down.
  const double u = box.Width() / 29.0;
  double v = box.Height() / 15.0;
  // Cells that would be taller than wide are made square in whole pixels. In a box of 290 x 180, u
  // is 10 and v is 12, so 72 exceeds 60 and v becomes 10.
  if (static_cast<int>(6 * v) > static_cast<int>(6 * u)) v = static_cast<int>(6 * u) / 6.0;
  // The height left over is split evenly above and below the grid: 180 - 150 leaves 15 on each
  // side.
  const double offset = (box.Height() - 15 * v) / 2;
  // Cell 6 is column 2 of row 1, so its centre lies 18 units from the left and, past the offset,
  // 11 units down.
  const int x = box.left + static_cast<int>(u * (1 + 7 * (cell % 4)) + 3 * u);
  const int y = box.top + static_cast<int>(offset + v * (1 + 7 * (cell / 4)) + 3 * v);
  SendMessageW(page.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
}

}  // namespace

// The fill starts as a blue gradation, so the test can tell that activating the page changes the
// kind but keeps the colour. The handler is registered first because DoModal does not return until
// the sheet closes, which the click on Cancel at its end brings about.
TEST(BackGroundPages, TheColourPageMakesTheBackgroundOneColour) {
  CBrowserLikeSheet sheet;
  sheet.background.m_fill.paint.kind = 2;
  sheet.background.m_fill.paint.color = kBlue;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(sheet.background.m_fill.paint.kind, 0) << "activating the page switches the fill";
    EXPECT_EQ(sheet.colourPage.m_colorButton.m_color, kBlue);
    ASSERT_FALSE(sheet.buttonsFor.empty());
    EXPECT_EQ(sheet.buttonsFor.back(), &sheet.colourPage);
    // The picker: cell 15 of the built-in palette is red.
    driver.OnModal([&](HWND picker) {
      // Cells are 16 pixels wide after a margin of 4, and 8 more reach the middle: 4 + 240 + 8 is
      // 252 across, 12 down.
      SendMessageW(picker, WM_LBUTTONUP, 0, MAKELPARAM(4 + 15 * 16 + 8, 4 + 8));
    });
    // The current palette is shared state, so it is set here for cell 15 to be red whatever was
    // loaded before.
    CurrentPalette() = BuiltInPalette();
    // The click opens the picker as a second modal window, which is why its handler had to be
    // registered beforehand.
    driver.Click(GetDlgItem(sheet.colourPage.m_hWnd, IDC_BG_COLOR));
    EXPECT_EQ(sheet.background.m_fill.paint.color, kRed);
    const CRect swatch = PreviewRect(&sheet.colourPage);
    // Reading the painted pixel shows that the page also redrew its swatch, beyond storing the
    // colour.
    EXPECT_EQ(sheettest::PixelAt(sheet.colourPage.m_hWnd, swatch.CenterPoint().x, swatch.CenterPoint().y), kRed);
    SendMessageW(sheet.colourPage.m_hWnd, WM_COMMAND, ID_HELP, 0);
    EXPECT_EQ(sheet.helps, 1) << "help goes to the browser";
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  sheet.DoModal();
}

TEST(BackGroundPages, TheGradationPageFindsAndWritesPresets) {
  CBrowserLikeSheet sheet;
  // A reference into the sheet's own background, so the checks below see the page's edits as they
  // happen.
  BG_PAINT& paint = sheet.background.m_fill.paint;
  paint.kind = 0;
  paint.gradKind = 0;
  paint.angle = 33.0;  // no preset has it
  // Three stops let the test tell the ends, which the two buttons show, from the middle one, which
  // a preset must leave alone.
  SetStops(paint, {{0, kRed}, {50, RGB(0, 200, 0)}, {100, kBlue}});
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    // The colour page opens first; the gradation page takes over the fill when its tab is
    // selected.
    driver.Select(sheet.GetTabControl(), 1);
    CBackGroundGradationPage& page = sheet.gradationPage;
    EXPECT_EQ(paint.kind, 2) << "merely looking makes it a gradation";
    EXPECT_EQ(page.GetSelectedPreset(), -1);
    EXPECT_EQ(page.m_startButton.m_color, kRed);
    EXPECT_EQ(page.m_endButton.m_color, kBlue);
    const CRect preview = PreviewRect(&page);
    EXPECT_EQ(sheettest::PixelAt(page.m_hWnd, preview.CenterPoint().x, preview.CenterPoint().y), RGB(255, 255, 255))
        << "no preset, no preview";
    ClickPreset(page, 6);
    EXPECT_EQ(page.GetSelectedPreset(), 6) << "exactly the cell under the pointer";
    EXPECT_EQ(paint.gradKind, 2u);
    EXPECT_EQ(paint.angle, 45.0);
    EXPECT_EQ(paint.centreX, 50.0);
    EXPECT_EQ(paint.stopColor[1], RGB(0, 200, 0)) << "the middle stop keeps its colour";
    sheettest::SaveWindow(hwnd, "background-gradation-page.png");
    const COLORREF centre = sheettest::PixelAt(page.m_hWnd, preview.CenterPoint().x, preview.CenterPoint().y);
    // The limits leave room for a centre pixel that is already slightly blended towards the next
    // stop.
    EXPECT_GT(GetRValue(centre), 200) << "the square gradation starts red at its centre";
    EXPECT_LT(GetBValue(centre), 60);
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  sheet.DoModal();
  // Another visit finds the preset again.
  CBrowserLikeSheet again;
  // The first sheet was cancelled, yet its fill still holds the preset, since these pages edit
  // live and do not roll back. The new page has no memory of the click and must find cell 6 from
  // the paint values alone.
  again.background.m_fill = sheet.background.m_fill;
  Driver second;
  second.OnModal([&](HWND hwnd) {
    second.Select(again.GetTabControl(), 1);
    EXPECT_EQ(again.gradationPage.GetSelectedPreset(), 6);
    second.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  again.DoModal();
}

// Everything the page wrote is put back, the frame's hatch too, which
// storing the frame's colour made solid.
TEST(BackGroundOptionPage, CancelPutsBackWhatThePageChanged) {
  // Expansion is offered for a jacket but not for a disc label, so the kind is switched for this
  // test.
  CLbxApp::GetCurrent()->m_nLabelKind = CLbxApp::kLabelJacket;
  CRODurevBackGround background;
  // Each value checked after Cancel starts out different from what the handler changes it to,
  // apart from the hatch, which is not read in between. A field that was not put back would
  // therefore show.
  background.m_fill.paint.kind = 2;
  background.m_bAddFrame = 1;
  background.m_frame.paint.kind = 1;
  background.m_frame.paint.hatch = 3;
  background.m_frame.paint.color = kBlue;
  // Widths are kept in tenths of a millimetre, so 25 reads as 2.5 in the box.
  background.m_frame.width = 25;
  background.m_fill.tile = 0;
  background.m_fill.tileSize = 1;
  background.m_fill.alternate = 0;
  background.m_wExpansion = 20;
  CBackGroundSheet sheet(0);
  // The sheet gets a pointer and not a copy, so the background changes while the sheet is still
  // open.
  sheet.m_pBackGround = &background;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    const HWND page = sheet.m_optionPage.m_hWnd;
    EXPECT_EQ(Driver::Text(GetDlgItem(page, IDC_BG_WIDTH)), "2.5");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_BG_EXPANSION))) << "a jacket's gradation can expand";
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_BG_EXPANSION), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_BG_ALTERNATE))) << "only when tiled";
    // Tiling comes first because the alternate box is disabled until it is on.
    driver.Click(GetDlgItem(page, IDC_BG_TILE));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_BG_ALTERNATE)));
    driver.Click(GetDlgItem(page, IDC_BG_SIZE_SMALLER));
    driver.Click(GetDlgItem(page, IDC_BG_ALTERNATE));
    driver.Click(GetDlgItem(page, IDC_BG_EXPANSION));
    driver.SetText(GetDlgItem(page, IDC_BG_WIDTH), "12.3");
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_BG_WIDTH_SLIDER, TBM_GETPOS, 0, 0), 123);
    // Setting the member sends no notice to the page; the click on the frame box that follows
    // makes it store the colour.
    sheet.m_optionPage.m_colorButton.m_color = kRed;
    driver.Click(GetDlgItem(page, IDC_BG_ADD_FRAME));
    EXPECT_EQ(background.m_bAddFrame, 0u);
    // Storing the colour turns the hatched frame, kind 1, into a solid one, kind 0.
    EXPECT_EQ(background.m_frame.paint.kind, 0);
    EXPECT_EQ(background.m_frame.paint.color, kRed);
    EXPECT_EQ(background.m_frame.width, 123u);
    EXPECT_EQ(background.m_fill.tile, 1u);
    EXPECT_EQ(background.m_fill.tileSize, 2u);
    EXPECT_EQ(background.m_fill.alternate, 1u);
    EXPECT_EQ(background.m_wExpansion, 0);
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(background.m_bAddFrame, 1u);
  EXPECT_EQ(background.m_frame.paint.kind, 1);
  EXPECT_EQ(background.m_frame.paint.hatch, 3u);
  EXPECT_EQ(background.m_frame.paint.color, kBlue);
  EXPECT_EQ(background.m_frame.width, 25u);
  EXPECT_EQ(background.m_fill.tile, 0u);
  EXPECT_EQ(background.m_fill.tileSize, 1u);
  EXPECT_EQ(background.m_fill.alternate, 0u);
  EXPECT_EQ(background.m_wExpansion, 20);
  // The application object outlives this test, and a later one expects the disc label.
  CLbxApp::GetCurrent()->m_nLabelKind = CLbxApp::kLabelDisc;
}

// A border width typed finer than the tenths of a millimetre the
// background keeps is shown at once as the tenths it is taken as (rounded,
// as the page takes it) and told in the note at the box, where the box
// kept 0.75 without a word and the border took 0.8.
TEST(BackGroundOptionPage, TheBorderWidthShowsAndTellsTheTenthsAFinerWidthIsTakenAs) {
  // Typed 0.75 is 7.5 tenths and rounds up to 8, while 12.34 is 123.4 tenths and rounds down to
  // 123. The plain 12.3 is the counterpart: it needs no change, so the note must stay empty.
  const struct {
    const char* typed;
    const char* shown;
    DWORD taken;
    bool told;
  } cases[] = {{"0.75", "0.8", 8, true}, {"12.34", "12.3", 123, true}, {"12.3", "12.3", 123, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CRODurevBackGround background;
    background.m_bAddFrame = 1;
    // The starting width differs from each expected one, so a width that was never taken cannot
    // pass.
    background.m_frame.width = 50;
    background.m_wExpansion = 20;
    CBackGroundSheet sheet(0);
    sheet.m_pBackGround = &background;
    Driver driver;
    driver.OnModal([&](HWND hwnd) {
      const HWND box = GetDlgItem(sheet.m_optionPage.m_hWnd, IDC_BG_WIDTH);
      driver.Focus(box);
      driver.SetText(box, c.typed);
      EXPECT_EQ(Driver::Text(box), c.shown);
      // Read before OK is clicked, as the note must appear while the value is being typed.
      EXPECT_EQ(Driver::Text(Driver::NoteUnder(box)),
                c.told ? "An incorrect value was set. The value has been automatically adjusted." : "");
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(background.m_frame.width, c.taken);
  }
}

// Covers both ends of the range. Typed 0 and 0.04 are stored as 1 tenth at once, yet leaving the
// page is still refused because what was typed lies below 0.1. Typed 30.04 rounds to 300 tenths
// and passes, and 0.1 is the smallest width taken as it stands.
TEST(BackGroundOptionPage, TheBorderWidthIsCheckedWhenThePageIsLeft) {
  struct Case {
    const char* typed;
    DWORD stored;
    bool refused;
  } cases[] = {{"0", 1, true}, {"0.04", 1, true}, {"30.04", 300, false}, {"0.1", 1, false}};
  for (const Case& c : cases) {
    CRODurevBackGround background;
    background.m_frame.width = 50;
    // An expansion is set on purpose: on a disc label the box must stay disabled and unchecked
    // even so.
    background.m_wExpansion = 20;
    CBackGroundSheet sheet(0);
    sheet.m_pBackGround = &background;
    Driver driver;
    driver.OnModal([&](HWND hwnd) {
      const HWND page = sheet.m_optionPage.m_hWnd;
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_BG_EXPANSION))) << "never on a disc label";
      EXPECT_EQ(IsDlgButtonChecked(page, IDC_BG_EXPANSION), BST_UNCHECKED);
      driver.SetText(GetDlgItem(page, IDC_BG_WIDTH), c.typed);
      // The width is stored as it is typed, before OK is clicked.
      EXPECT_EQ(background.m_frame.width, c.stored) << c.typed;
      EXPECT_EQ(SendDlgItemMessageW(page, IDC_BG_WIDTH_SLIDER, TBM_GETPOS, 0, 0), static_cast<LRESULT>(c.stored));
      driver.Click(GetDlgItem(hwnd, IDOK));
      // A refused OK leaves the sheet open, so Cancel is needed for DoModal to return.
      if (c.refused) driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    // The answer is arranged before the sheet opens, because the message box blocks inside the
    // click on OK.
    if (c.refused) driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(sheet.DoModal(), c.refused ? IDCANCEL : IDOK) << c.typed;
    if (c.refused) {
      // ASSERT stops the test here if no message came, so the index below stays within the list.
      ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
      EXPECT_EQ(driver.MessageBoxTexts()[0], "Please select a border line width between 0.1 and 30.0 mm.");
    }
  }
}
