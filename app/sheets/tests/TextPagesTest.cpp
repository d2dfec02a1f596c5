// The text settings, colour, shadow, border and distortion pages of the
// text sheet, and the shadow position dialog.

#include "app/sheets/tests/TextSheetTestSupport.h"

#include "app/sheets/text/ShadowPosDialog.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/backend/WindowSurfaces.h"

namespace {

// A click of the left button at a point of a page.
void ClickAt(CWnd& page, CPoint point) {
  // Sent and not posted, so the page has handled the whole click when this returns. The point is
  // in the page's client coordinates.
  page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
  page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

std::string ControlText(CFontSheetPage& page, int id) { return ui::testing::Driver::Text(Control(page, id)); }

int TrackPosition(CFontSheetPage& page, int id) { return static_cast<int>(SendMessageW(Control(page, id), TBM_GETPOS, 0, 0)); }

// What the sheet shows, as the screen has it, written to a picture.
void WriteSheetPicture(HWND sheet, const std::string& name) {
  // Lets waiting paint messages run first, so that the surface holds what the page shows now. A
  // window without a surface writes no picture and fails no test.
  ui::testing::Driver().Pump();
  if (cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(sheet)) {
    WriteSurfacePng(surface, SheetOutputFile(name));
  }
}

}  // namespace

TEST_F(TextSheetTest, TheSettingsPageTakesSizesFrom1To999PointsInTenths) {
  // Sizes are given in tenths of a point, so 105 appears in the box as 10.5.
  auto part = MakeWide(u"Size", "DejaVu Sans", 105);
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CFontStylePage& page = sheet.StylePage();
    ShowPage(driver, sheet, page);
    EXPECT_EQ(ControlText(page, IDC_FONT_SIZE), "10.5");
    struct Case {
      const char* typed;
      WORD size;  // tenths of a point afterwards
    } cases[] = {{"12", 120},  {"0.5", 120},   {"1000", 120},  {"abc", 120}, {"45a0", 120},
                 {"12.5.5", 120}, {"999", 9990}, {"12.34", 123}, {"10.3", 103}, {"1", 10}};
    // The order of the cases matters. "12" sets 120, and the five after it (too small, too large
    // or no number) are refused, which shows only as 120 staying. 12.34 then loses its second
    // decimal and becomes 123, and 999 and 1 are the ends of the range.
    for (const Case& c : cases) {
      driver.SetText(Control(page, IDC_FONT_SIZE), c.typed);
      EXPECT_EQ(page.m_font.size, c.size) << c.typed;
    }
    driver.Select(Control(page, IDC_FONT_SIZE), 0);
    EXPECT_EQ(page.m_font.size, 40) << "the first entry, 4 points";
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.textStyle.size, 40);
}

TEST_F(TextSheetTest, TheSettingsPageKeepsSpacingWithinFiftyPercentAndTheSliderInStep) {
  auto part = MakeWide(u"Spacing", "DejaVu Sans", 120);
  // The upper limit. A slider position is the spacing plus 50, so 50 stands at 100, 0 at 50 and
  // -20 at 30.
  part->Format().charSpacing = 50;
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CFontStylePage& page = sheet.StylePage();
    ShowPage(driver, sheet, page);
    EXPECT_EQ(TrackPosition(page, IDC_CHAR_SPACING_SLIDER), 100);
    EXPECT_EQ(TrackPosition(page, IDC_LINE_SPACING_SLIDER), 50) << "spacing 0 in the middle";
    driver.SetText(Control(page, IDC_CHAR_SPACING), "70");
    EXPECT_EQ(ControlText(page, IDC_CHAR_SPACING), "70") << "the field keeps what was typed";
    // The stored value is held at the limit while the field still reads 70, so the two may differ
    // until the sheet is closed.
    EXPECT_EQ(page.m_format.charSpacing, 50);
    driver.SetText(Control(page, IDC_LINE_SPACING), "-");
    EXPECT_EQ(ControlText(page, IDC_LINE_SPACING), "-") << "a lone minus waits for its digits";
    driver.SetText(Control(page, IDC_LINE_SPACING), "-20");
    EXPECT_EQ(page.m_format.lineSpacing, -20);
    EXPECT_EQ(TrackPosition(page, IDC_LINE_SPACING_SLIDER), 30);
    // Setting the position doesn't tell the page anything; the scroll message after it does.
    // Position 90 gives a spacing of 90 - 50 = 40.
    SendMessageW(Control(page, IDC_LINE_SPACING_SLIDER), TBM_SETPOS, TRUE, 90);
    driver.Scroll(Control(page, IDC_LINE_SPACING_SLIDER), TB_THUMBPOSITION, 90);
    EXPECT_EQ(ControlText(page, IDC_LINE_SPACING), "40") << "the slider writes the field";
    EXPECT_EQ(page.m_format.lineSpacing, 40);
    driver.Click(Control(page, IDC_BOLD));
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.textFormat.charSpacing, 50) << "70 is stored as 50";
  EXPECT_EQ(sheet.textFormat.lineSpacing, 40);
  // Masked, because only the bold bit is under test and the style may carry others.
  EXPECT_EQ(sheet.textStyle.styleBits & TEXTSTYLE::kBold, TEXTSTYLE::kBold);
}

// A key that makes a spacing box's text no integer is refused: the box
// keeps its text and its selection, and the spacing and its slider stay.
// A box left holding no digits is refused by OK with a message and the
// focus back in it.
TEST_F(TextSheetTest, TheSettingsPageRefusesALetterInASpacingBox) {
  auto part = MakeWide(u"Spacing", "DejaVu Sans", 120);
  part->Format().charSpacing = 12;
  part->Format().lineSpacing = 12;
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CFontStylePage& page = sheet.StylePage();
    ShowPage(driver, sheet, page);
    const struct {
      int box, slider;
      const char* name;
      int start, end;     // the selection the key finds
      const char* typed;  // the text the key makes
    } cases[] = {
        {IDC_CHAR_SPACING, IDC_CHAR_SPACING_SLIDER, "a letter over the whole value", 0, 2, "a"},
        {IDC_CHAR_SPACING, IDC_CHAR_SPACING_SLIDER, "a letter over its last digit", 1, 2, "1a"},
        {IDC_LINE_SPACING, IDC_LINE_SPACING_SLIDER, "a letter after it", 2, 2, "12x"},
        {IDC_LINE_SPACING, IDC_LINE_SPACING_SLIDER, "a minus after a digit", 1, 1, "1-2"},
    };
    // Both spacings start at 12, so every refused key must leave "12", the selection the key found
    // and a slider at 12 + 50 = 62. The typed texts are the whole text the key would make, not the
    // key alone.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      SendMessageW(Control(page, c.box), EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
      EXPECT_FALSE(driver.SetText(Control(page, c.box), c.typed));
      EXPECT_EQ(ControlText(page, c.box), "12");
      // The selection is compared too, because putting the old text back by setting it anew would
      // move the caret.
      DWORD start = 0, end = 0;
      SendMessageW(Control(page, c.box), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, static_cast<DWORD>(c.start));
      EXPECT_EQ(end, static_cast<DWORD>(c.end));
      EXPECT_EQ(TrackPosition(page, c.slider), 62);
    }
    EXPECT_EQ(page.m_format.charSpacing, 12);
    EXPECT_EQ(page.m_format.lineSpacing, 12);
    // Emptied, the box takes no spacing yet and OK refuses it.
    EXPECT_TRUE(driver.SetText(Control(page, IDC_LINE_SPACING), ""));
    // Empty text is accepted in the box, unlike a letter, but it changes no spacing, so the slider
    // still stands for 12.
    EXPECT_EQ(TrackPosition(page, IDC_LINE_SPACING_SLIDER), 62);
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  // The queue follows what the sheet does: the first OK brings the message, its answer closes
  // that, and the next step finds the same sheet still open with the focus in the empty box.
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_LINE_SPACING);
    driver.SetText(Control(sheet.StylePage(), IDC_LINE_SPACING), "-7");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(driver.MessageBoxTexts(), std::vector<std::string>{"Please enter an integer."});
  EXPECT_EQ(sheet.textFormat.charSpacing, 12);
  EXPECT_EQ(sheet.textFormat.lineSpacing, -7);
}

// A key a spacing box refuses (the comma or point of 34,5, a minus after a
// digit, a letter) is told at the box as a number box tells it, and a
// spacing past 50 that the box takes as 50 says so there too: 34,5 typed
// key by key shows 34 and "You can only type a number here." after the
// comma, then 50 with the note that the value was adjusted, where both went
// by without a word and 34,5 seemed taken as 50.
TEST_F(TextSheetTest, ASpacingBoxTellsAKeyItRefusesAndASpacingItAdjusts) {
  auto part = MakeWide(u"Spacing", "DejaVu Sans", 120);
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CFontStylePage& page = sheet.StylePage();
    ShowPage(driver, sheet, page);
    // Fetched anew at each call, because the note changes with nearly every key.
    const auto noteAt = [](HWND box) { return ui::testing::Driver::Text(ui::testing::Driver::NoteUnder(box)); };
    // Each key after the last, where the caret stays on the screen as the
    // page writes the value again.
    const auto typeAtEnd = [&](HWND box, const std::string& keys) {
      for (const char key : keys) {
        // Puts the caret behind the last character before each key. The page may have rewritten
        // the text since the key before, for example from 345 to 50.
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(GetWindowTextLengthW(box)), -1);
        driver.Type(box, std::string(1, key));
      }
    };
    for (const auto& [id, slider] : {std::pair{IDC_CHAR_SPACING, IDC_CHAR_SPACING_SLIDER},
                                     std::pair{IDC_LINE_SPACING, IDC_LINE_SPACING_SLIDER}}) {
      for (const char* refused : {",", ".", "-", "a"}) {
        SCOPED_TRACE(std::string(refused) + " in box " + std::to_string(id));
        const HWND box = Control(page, id);
        // Resets the box for each refused key and selects the 0, so that the "3" replaces it
        // instead of following it.
        SetWindowTextW(box, u"0");
        SendMessageW(box, EM_SETSEL, 0, -1);
        driver.Type(box, "3");
        typeAtEnd(box, "4");
        EXPECT_EQ(noteAt(box), "");
        // The refused key must leave 34 as it is, so the 5 typed next makes 345. That is past the
        // limit and becomes 50, which puts the slider at 100.
        typeAtEnd(box, refused);
        EXPECT_EQ(ControlText(page, id), "34");
        EXPECT_EQ(noteAt(box), "You can only type a number here.") << "the refused key is told nowhere";
        typeAtEnd(box, "5");
        EXPECT_EQ(ControlText(page, id), "50");
        EXPECT_EQ(TrackPosition(page, slider), 100);
        EXPECT_EQ(noteAt(box), "An incorrect value was set. The value has been automatically adjusted.")
            << "345 was taken as 50 without a word";
        // Undo takes the typing back, the note with it, and undo again
        // brings it back, though the page wrote each value again.
        SendMessageW(box, WM_UNDO, 0, 0);
        EXPECT_EQ(ControlText(page, id), "0");
        EXPECT_EQ(TrackPosition(page, slider), 50);
        EXPECT_EQ(noteAt(box), "");
        SendMessageW(box, WM_UNDO, 0, 0);
        EXPECT_EQ(ControlText(page, id), "50");
      }
    }
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.textFormat.charSpacing, 50);
  EXPECT_EQ(sheet.textFormat.lineSpacing, 50);
  // Both kinds of complaint belong in the note at the box. A message box would take the focus, and
  // the keys typed after it would miss the field.
  EXPECT_TRUE(driver.MessageBoxTexts().empty()) << "a message took the keys typed next";
}

TEST_F(TextSheetTest, ReturnTo1To1EvensTheProportionAndKeepsTheRatios) {
  // The ratio of 1250 counts only while proportion is 1, where it reads 1.250. With 0 the label
  // already says 1 : 1, and the button must do no harm.
  for (LONG proportion : {0, 1}) {
    auto part = MakeWide(u"Tall", "DejaVu Sans", 120);
    TEXTSTYLE style = part->GetTextStyle();
    style.proportion = proportion;
    style.condensedRatio = 1250;
    part->SetTextStyle(style);
    CFontSheet sheet(IDS_TEXT_SETTINGS);
    sheet.LoadFromPart(*part);
    driver.OnModal([&](HWND hwnd) {
      CFontStylePage& page = sheet.StylePage();
      ShowPage(driver, sheet, page);
      EXPECT_EQ(ControlText(page, IDC_PROPORTION), proportion ? "Vert.:Hor. = 1.250 : 1" : "Vert.:Hor. = 1 : 1");
      driver.Click(Control(page, IDC_RETURN_TO_EVEN));
      EXPECT_EQ(ControlText(page, IDC_PROPORTION), "Vert.:Hor. = 1 : 1");
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // The button clears only the proportion switch. The ratio stays in the style, so a return to
    // even does not lose the value.
    EXPECT_EQ(sheet.textStyle.proportion, 0);
    EXPECT_EQ(sheet.textStyle.condensedRatio, 1250);
  }
}

TEST_F(TextSheetTest, DistortedOrArchedTextCannotBeUnderlinedOrSized) {
  struct Case {
    WORD mode;
    bool archOnTextPage;
    bool sizeEnabled;
    bool underlineEnabled;
  } cases[] = {
      {TEXTLAYOUT::kStraight, false, true, true},
      {TEXTLAYOUT::kEnvelope, false, false, false},
      {TEXTLAYOUT::kStraight, true, true, false},
      {TEXTLAYOUT::kArc, false, true, false},  // arc text the user made, not an arched one
  };
  // An envelope disables both the size and the underline. An arch, whether chosen on the text page
  // or already in the part as an arc, disables only the underline.
  for (const Case& c : cases) {
    auto part = MakeWide(u"Text", "DejaVu Sans", 120);
    part->Layout().mode = c.mode;
    // The envelope mode is given a shape as well, so that the part is really distorted.
    if (c.mode == TEXTLAYOUT::kEnvelope) part->Layout().envelope.preset = 3;
    CFontSheet sheet(IDS_TEXT_SETTINGS);
    sheet.LoadFromPart(*part);
    driver.OnModal([&](HWND hwnd) {
      // Clicked before the style page is shown, so the page has to take up a choice made on
      // another page of the open sheet and not only what the part came with.
      if (c.archOnTextPage) driver.Click(Control(sheet.InputPage(), IDC_AUTO_ARCH));
      ShowPage(driver, sheet, sheet.StylePage());
      EXPECT_EQ(IsWindowEnabled(Control(sheet.StylePage(), IDC_FONT_SIZE)) != FALSE, c.sizeEnabled) << c.mode;
      EXPECT_EQ(IsWindowEnabled(Control(sheet.StylePage(), IDC_UNDERLINE)) != FALSE, c.underlineEnabled) << c.mode;
      driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    // The step cancels the sheet and nothing is stored, so there is no result to check.
    sheet.DoModal();
  }
}

TEST(GradationChooser, CellsAreSquaresAtMostAndCentredWhenTheBoxIsHigh) {
  struct Case {
    CRect box;
    CRect firstCell;
    CRect lastCell;
  } cases[] = {
      // 290 x 60: u = 10, v = 4: cells 60 x 24, no margin.
      {CRect(0, 0, 290, 60), CRect(10, 4, 70, 28), CRect(220, 32, 280, 56)},
      // 116 x 150: u = 4, cw = 24; v = 10 gives 60, capped to 24 with v = 4 and
      // a margin of 45.
      {CRect(10, 20, 126, 170), CRect(14, 69, 38, 93), CRect(98, 97, 122, 121)},
  };
  for (const Case& c : cases) {
    CGradationChooser chooser;
    chooser.Layout(c.box);
    // Four columns and two rows share the box. In the first case the width is 5 gaps of 10 and 4
    // cells of 60, and cell 7 starts at 10 + 3 * 70 = 220. In the second, gaps and cells take 60
    // of the 150 in height, so 45 are left above and below and cell 0 starts at 20 + 45 + 4 = 69.
    EXPECT_EQ(chooser.CellRect(0), c.firstCell);
    EXPECT_EQ(chooser.CellRect(7), c.lastCell);
  }
  CGradationChooser chooser;
  chooser.Layout(CRect(0, 0, 290, 60));
  TEXTFILL fill;
  fill.gradShape = 2;
  fill.gradAngle = 10;
  // x = 5 lies in the 10 wide gap at the left, so Click returns false and must leave the fill as
  // it was.
  EXPECT_FALSE(chooser.Click(CPoint(5, 30), &fill)) << "between the cells";
  EXPECT_EQ(fill.gradShape, 2u);
  // The point (40, 40) is in column 0 (10 to 70) and row 1 (32 to 56), which makes cell 1 * 4 + 0
  // = 4. Choosing it writes shape and angle into the fill together.
  EXPECT_TRUE(chooser.Click(CPoint(40, 40), &fill));
  EXPECT_EQ(chooser.Selected(), 4);
  EXPECT_EQ(fill.gradShape, 0u);
  EXPECT_EQ(fill.gradAngle, 45);
  EXPECT_EQ(fill.centreX, 0);
}

TEST_F(TextSheetTest, TheColourPageMatchesPresetsAndSwitchesBetweenColourAndGradation) {
  auto part = RichTextPart();  // a gradation of shape 1 at 45.7 degrees
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND) {
    CFontColorPage& page = sheet.ColorPage();
    ShowPage(driver, sheet, page);
    // The chooser marks the nearest preset without writing its angle back; the check after OK
    // relies on 45.7 still being there.
    EXPECT_EQ(page.Colors().m_chooser.Selected(), 5) << "45.7 degrees is preset 45";
    EXPECT_EQ(page.Colors().m_start.m_color, RGB(200, 0, 0));
    EXPECT_EQ(page.Colors().m_end.m_color, RGB(0, 0, 200));
    EXPECT_TRUE(IsWindowVisible(Control(page, IDC_PATTERN_BOX)));
    WriteSheetPicture(GetParent(page.m_hWnd), "text-colour-page.png");
  });
  // The end colour: the picker's red cell (15).
  driver.OnModal([&](HWND) { driver.Click(Control(sheet.ColorPage(), IDC_END_COLOR)); });
  driver.OnModal([&](HWND picker) {
    // Cells are 16 pixels wide behind a margin of 4, so the middle of cell 15 is at x = 4 + 240 +
    // 8 = 252 and y = 12. The picker chooses when the button is released, so no press is sent.
    SendMessageW(picker, WM_LBUTTONUP, 0, MAKELPARAM(4 + 15 * 16 + 8, 4 + 8));
  });
  driver.OnModal([&](HWND hwnd) {
    CFontColorPage& page = sheet.ColorPage();
    EXPECT_EQ(page.m_fill.stopColor[2], RGB(255, 0, 0)) << "the stop at 100";
    EXPECT_EQ(page.m_fill.stopColor[1], RGB(0, 200, 0)) << "stops between keep theirs";
    // With a single colour the start button serves as the text colour and the end button is
    // hidden. Going back to the gradation must restore the label and keep the stops chosen before.
    driver.Click(Control(page, IDC_SET_COLOR));
    EXPECT_EQ(ui::testing::Driver::Text(Control(page, IDC_START_COLOR_LABEL)), "Text Color");
    EXPECT_FALSE(IsWindowVisible(Control(page, IDC_END_COLOR)));
    driver.Click(Control(page, IDC_GRADATION));
    EXPECT_EQ(ui::testing::Driver::Text(Control(page, IDC_START_COLOR_LABEL)), "Start Color");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.textStyle.fill.kind, TEXTFILL::kGradation);
  EXPECT_EQ(sheet.textStyle.fill.gradAngle, 45.7) << "no cell clicked: the angle stays";
  EXPECT_EQ(sheet.textStyle.fill.stopColor[2], RGB(255, 0, 0));
  EXPECT_EQ(sheet.textStyle.fill.hatch, 0u);
}

TEST_F(TextSheetTest, SwitchingTheShadowOnGivesOffsetsSevenAndADistanceKeepsTheDirection) {
  auto part = MakeWide(u"Shadow", "DejaVu Sans", 240);
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CFontShadowPage& page = sheet.ShadowPage();
    ShowPage(driver, sheet, page);
    EXPECT_FALSE(IsWindowVisible(Control(page, IDC_SHADOW_POSITION))) << "no shadow, no shadow controls";
    // Only now do the shadow's controls appear, with the field and the slider already at the
    // distance of 7.
    driver.Click(Control(page, IDC_ADD_SHADOW));
    EXPECT_EQ(page.m_shadow.offsetX, 7);
    EXPECT_EQ(page.m_shadow.offsetY, 7);
    EXPECT_EQ(ControlText(page, IDC_SHADOW_DISTANCE), "7");
    EXPECT_EQ(TrackPosition(page, IDC_SHADOW_DISTANCE_SLIDER), 7);
    EXPECT_TRUE(IsWindowVisible(Control(page, IDC_SHADOW_POSITION)));
    // A shadow to the left only stays on the left.
    page.m_shadow.offsetX = -7;
    page.m_shadow.offsetY = 0;
    const auto noted = [&] {
      return ui::testing::Driver::Text(ui::testing::Driver::NoteUnder(Control(page, IDC_SHADOW_DISTANCE)));
    };
    // The new distance replaces the size of each offset and keeps its sign, so -7 becomes -12. An
    // offset of 0 has no direction and stays 0.
    driver.SetText(Control(page, IDC_SHADOW_DISTANCE), "12");
    EXPECT_EQ(page.m_shadow.offsetX, -12);
    EXPECT_EQ(page.m_shadow.offsetY, 0);
    EXPECT_EQ(noted(), "");
    // Unlike a spacing box, whose stored value alone is limited until the page writes it, this
    // field is expected to read 100 at once, with the note saying why.
    driver.SetText(Control(page, IDC_SHADOW_DISTANCE), "150");
    EXPECT_EQ(ControlText(page, IDC_SHADOW_DISTANCE), "100") << "clamped and put back";
    EXPECT_EQ(noted(), "An incorrect value was set. The value has been automatically adjusted.")
        << "150 was taken as 100 without a word";
    EXPECT_EQ(page.m_shadow.offsetX, -100);
    WriteSheetPicture(hwnd, "text-shadow-page.png");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.textStyle.shadowOn, 1);
  EXPECT_EQ(sheet.textStyle.shadowX, -100);
}

TEST_F(TextSheetTest, TheCentrePositionSwitchesTheShadowOffAndCancelPutsThePositionBack) {
  auto part = RichTextPart();  // shadow on at (-5, 9)
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  // The click opens the position dialog in its own modal loop, so the next queued step runs on the
  // dialog and the one after it on the sheet once the dialog has closed.
  driver.OnModal([&](HWND) {
    ShowPage(driver, sheet, sheet.ShadowPage());
    driver.Click(Control(sheet.ShadowPage(), IDC_SHADOW_POSITION));
  });
  driver.OnModal([&](HWND dialog) {
    // Opening: row 2 (down), column 0 (left), at the distance 9.
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_SHADOW_POSITION_FIRST + 6, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Position 2 is row 0, column 2, up and to the right, so both offsets get the distance of 9
    // with the signs (+, -).
    driver.Click(GetDlgItem(dialog, IDC_SHADOW_POSITION_FIRST + 2));
    EXPECT_EQ(sheet.ShadowPage().m_shadow.offsetX, 9) << "the page follows every click";
    EXPECT_EQ(sheet.ShadowPage().m_shadow.offsetY, -9);
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  driver.OnModal([&](HWND) {
    // Cancel restores the position and not the exact offsets: the part's -5 comes back as -9,
    // because position 6 at distance 9 gives (-9, 9).
    EXPECT_EQ(sheet.ShadowPage().m_shadow.offsetX, -9) << "back where it opened, at the distance";
    EXPECT_EQ(sheet.ShadowPage().m_shadow.offsetY, 9);
    driver.Click(Control(sheet.ShadowPage(), IDC_SHADOW_POSITION));
  });
  driver.OnModal([&](HWND dialog) {
    // The centre has no direction and so stands for no shadow. OK there has to select the page's
    // No Shadow button and hide the controls, and the style ends with both offsets at 0.
    driver.Click(GetDlgItem(dialog, IDC_SHADOW_POSITION_FIRST + CShadowPosDialog::kCentre));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(IsDlgButtonChecked(sheet.ShadowPage().m_hWnd, IDC_NO_SHADOW), BST_CHECKED);
    EXPECT_FALSE(IsWindowVisible(Control(sheet.ShadowPage(), IDC_SHADOW_POSITION)));
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.textStyle.shadowOn, 0);
  EXPECT_EQ(sheet.textStyle.shadowX, 0);
  EXPECT_EQ(sheet.textStyle.shadowY, 0);
}

TEST_F(TextSheetTest, ThePositionDialogMovesWithinItsGridAndOpensAboveWhenThereIsNoRoomBelow) {
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  TEXT_SHADOW_BLOCK shadow;
  shadow.on = 1;
  shadow.offsetX = 5;  // position 5: row 1, column 2
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  // The first button leaves room below it, so the dialog's top meets the button's bottom at 120.
  // The second ends 10 pixels above the screen's lower edge, so the dialog's bottom meets the
  // button's top instead.
  for (int buttonTop : {100, screen - 30}) {
    CShadowPosDialog dialog(CRect(200, buttonTop, 280, buttonTop + 20), 5, shadow, nullptr);
    driver.OnModal([&](HWND hwnd) {
      CRect r;
      GetWindowRect(hwnd, &r);
      EXPECT_EQ(r.left, 200);
      EXPECT_EQ(buttonTop == 100 ? r.top : r.bottom, buttonTop == 100 ? 120 : buttonTop);
      // The arrow keys act on the radio button that has the focus, so it is set to the one for the
      // opening position.
      driver.Focus(GetDlgItem(hwnd, IDC_SHADOW_POSITION_FIRST + 5));
      driver.Key(VK_RIGHT);  // the radio order would wrap to the next row
      EXPECT_EQ(dialog.GetPosition(), 5);
      // Down adds a row, 5 + 3 = 8, and Left takes a column, 8 - 1 = 7. Position 7 is the middle
      // of the bottom row, straight down, hence the offsets (0, 5).
      driver.Key(VK_DOWN);
      EXPECT_EQ(dialog.GetPosition(), 8);
      driver.Key(VK_LEFT);
      EXPECT_EQ(dialog.GetPosition(), 7);
      EXPECT_EQ(dialog.Shadow().offsetX, 0);
      EXPECT_EQ(dialog.Shadow().offsetY, 5);
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
}

TEST_F(TextSheetTest, TheBorderPageKeepsItsWidthWithinTwentyMillimetres) {
  auto part = RichTextPart();  // border 3.5 mm
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CFontOutlinePage& page = sheet.OutlinePage();
    ShowPage(driver, sheet, page);
    EXPECT_EQ(ControlText(page, IDC_BORDER_WIDTH), "3.5");
    // Field, slider and stored width share one scale: 3.5 mm is 35 tenths, and the slider's
    // position is that number.
    EXPECT_EQ(TrackPosition(page, IDC_BORDER_SLIDER), 35);
    // One step of the spin button is a tenth of a millimetre.
    driver.Spin(Control(page, IDC_BORDER_WIDTH_SPIN), 1);
    EXPECT_EQ(ControlText(page, IDC_BORDER_WIDTH), "3.6");
    EXPECT_EQ(page.m_border.width, 36);
    driver.SetText(Control(page, IDC_BORDER_WIDTH), "0.7");
    EXPECT_EQ(page.m_border.width, 7) << "a typed tenth stays itself";
    driver.SetText(Control(page, IDC_BORDER_WIDTH), "25");
    // The limit of 20 mm is 200 tenths.
    EXPECT_EQ(page.m_border.width, 200) << "stored clamped";
    // The scroll message makes the page read the position set here. It also replaces the 25 left
    // in the field with a valid width.
    SendMessageW(Control(page, IDC_BORDER_SLIDER), TBM_SETPOS, TRUE, 50);
    driver.Scroll(Control(page, IDC_BORDER_SLIDER), TB_THUMBPOSITION, 50);
    EXPECT_EQ(ControlText(page, IDC_BORDER_WIDTH), "5.0");
    // Switching the border off hides the width but doesn't clear it: the style keeps 50 tenths
    // beside outlineOn = 0.
    driver.Click(Control(page, IDC_NO_BORDER));
    EXPECT_FALSE(IsWindowVisible(Control(page, IDC_BORDER_WIDTH)));
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.textStyle.outlineOn, 0);
  EXPECT_EQ(sheet.textStyle.outlineWidth, 50);
}

// A border width typed finer than the tenths of a millimetre the text
// keeps is shown at once as the tenths it is taken as and told in the note
// at the box, and a size finer than the tenths of a point it keeps is, at
// OK, shown as the size taken and said so, the page staying for the next
// OK: the boxes kept 0.75 and 12.25 without a word and the text took 0.7
// mm and 12.2 points.
TEST_F(TextSheetTest, TheBorderWidthAndSizeShowAndTellTheTenthsAFinerValueIsTakenAs) {
  const std::string adjusted = "An incorrect value was set. The value has been automatically adjusted.";
  auto part = RichTextPart();
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CFontOutlinePage& page = sheet.OutlinePage();
    ShowPage(driver, sheet, page);
    const HWND box = Control(page, IDC_BORDER_WIDTH);
    driver.Focus(box);
    const struct {
      const char* typed;
      const char* shown;
      WORD taken;
      std::string told;
    } cases[] = {{"0.75", "0.7", 7, adjusted}, {"1.25", "1.2", 12, adjusted}, {"0.70", "0.70", 7, ""}};
    // The second decimal is cut off and not rounded, so 0.75 becomes 7 tenths and not 8. "0.70"
    // loses nothing by the cut, so it stays as typed and the note goes away.
    for (const auto& c : cases) {
      driver.SetText(box, c.typed);
      EXPECT_EQ(ControlText(page, IDC_BORDER_WIDTH), c.shown) << c.typed;
      EXPECT_EQ(page.m_border.width, c.taken) << c.typed;
      EXPECT_EQ(ui::testing::Driver::Text(ui::testing::Driver::NoteUnder(box)), c.told) << c.typed;
    }
    CFontStylePage& style = sheet.StylePage();
    ShowPage(driver, sheet, style);
    // Here the finer value is dealt with at OK and not while typing: the first OK brings the
    // message, writes 12.2 and leaves the sheet open, and the second one closes it.
    driver.SetText(Control(style, IDC_FONT_SIZE), "12.25");
    driver.Click(GetDlgItem(hwnd, IDOK));
    EXPECT_TRUE(IsWindow(hwnd)) << "OK took 12.25 points as 12.2 without a word";
    EXPECT_EQ(ControlText(style, IDC_FONT_SIZE), "12.2");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  // The message comes up inside the step above, during its first click on OK, and its answer has
  // to be queued before DoModal starts. Only one is queued, as the border width tells its changes
  // in the note and the second OK has nothing left to adjust.
  driver.AnswerMessageBox(IDOK);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(driver.MessageBoxTexts(), std::vector<std::string>{adjusted});
  // The last width typed was "0.70", which makes 7 tenths.
  EXPECT_EQ(sheet.textStyle.outlineWidth, 7);
  EXPECT_EQ(sheet.textStyle.size, 122);
}

TEST_F(TextSheetTest, TheDistortionPageChoosesShapesFromItsGrid) {
  auto part = MakeWide(u"Shape", "DejaVu Sans", 240);
  part->Layout().mode = TEXTLAYOUT::kArc;
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CFontHenkeiPage& page = sheet.DistortionPage();
    ShowPage(driver, sheet, page);
    EXPECT_FALSE(IsWindowEnabled(page.GridBar().m_hWnd)) << "not distorting: the grid stands still";
    driver.Click(Control(page, IDC_DISTORT));
    EXPECT_EQ(page.m_block.Shape(), 0) << "a text never distorted starts with shape 0";
    EXPECT_EQ(page.m_block.mode, TEXTLAYOUT::kEnvelope);
    const CRect grid = page.GridRect();
    const CSize cell = page.CellSize();
    // Shapes run row by row in three columns, so row 1, column 1 is 1 * 3 + 1 = 4. The extra 3
    // pixels put the point inside the cell and off its edge.
    ClickAt(page, CPoint(grid.left + cell.cx + 3, grid.top + cell.cy + 3));
    EXPECT_EQ(page.m_block.Shape(), 4) << "row 1, column 1";
    driver.Scroll(page.GridBar().m_hWnd, SB_BOTTOM);
    const int first = page.FirstRow();
    // Scrolled to the end, the last row stands at the bottom of the grid, so the first visible row
    // is the number of rows less those visible at once.
    EXPECT_EQ(first, CFontHenkeiPage::kRows - page.VisibleRows());
    const CPoint lastRow(grid.left + 3, grid.top + (page.VisibleRows() - 1) * cell.cy + 3);
    // Shape 60 is row 20, column 0, and the two cells beside it are empty. The click two columns
    // further on must therefore leave shape 4 chosen.
    ClickAt(page, CPoint(lastRow.x + 2 * cell.cx, lastRow.y));
    EXPECT_EQ(page.m_block.Shape(), 4) << "the empty cells after shape 60 choose nothing";
    ClickAt(page, lastRow);
    EXPECT_EQ(page.m_block.Shape(), 60);
    // The page has two vertical scroll bars, one for the preview and one for the grid, and a
    // scroll message has to be told apart by the bar it comes from.
    driver.Scroll(sheet.DistortionPage().VerticalBar().m_hWnd, SB_LINEDOWN);
    EXPECT_EQ(page.FirstRow(), first) << "the preview's bar leaves the grid alone";
    WriteSheetPicture(hwnd, "text-distortion-page.png");
    driver.Scroll(page.GridBar().m_hWnd, SB_TOP);
    ClickAt(page, CPoint(grid.left + 2 * cell.cx + 3, grid.top + 3));
    EXPECT_EQ(page.m_block.Shape(), 2);
    // Back on the page later, the grid starts at the chosen shape's row.
    driver.Scroll(page.GridBar().m_hWnd, SB_BOTTOM);
    ShowPage(driver, sheet, sheet.InputPage());
    ShowPage(driver, sheet, page);
    EXPECT_EQ(page.FirstRow(), 0);
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.textLayout.mode, TEXTLAYOUT::kEnvelope);
  EXPECT_EQ(sheet.textLayout.envelope.preset, 2);
  // No step here touches the strength, so this is what a newly chosen shape comes with.
  EXPECT_EQ(sheet.textLayout.envelope.strength, 100);
}

TEST_F(TextSheetTest, NotDistortingStraightensAnArcAndAutoArchLocksTheChoice) {
  struct Case {
    bool arch;
    bool noDistort;
    WORD mode;
  } cases[] = {{false, true, TEXTLAYOUT::kStraight}, {false, false, TEXTLAYOUT::kArc}, {true, false, TEXTLAYOUT::kArc}};
  // Only a click on the No Distort button turns the arc straight. Just opening the page and
  // pressing OK must keep it, and with auto arch both buttons are disabled, so the arc stays as
  // well.
  for (const Case& c : cases) {
    auto part = MakeWide(u"Arc", "DejaVu Sans", 240);
    part->Layout().mode = TEXTLAYOUT::kArc;
    CFontSheet sheet(IDS_TEXT_SETTINGS);
    sheet.LoadFromPart(*part);
    driver.OnModal([&](HWND hwnd) {
      if (c.arch) driver.Click(Control(sheet.InputPage(), IDC_AUTO_ARCH));
      CFontHenkeiPage& page = sheet.DistortionPage();
      ShowPage(driver, sheet, page);
      EXPECT_EQ(IsWindowEnabled(Control(page, IDC_DISTORT)) != FALSE, !c.arch);
      EXPECT_EQ(IsWindowEnabled(Control(page, IDC_NO_DISTORT)) != FALSE, !c.arch);
      if (c.noDistort) driver.Click(Control(page, IDC_NO_DISTORT));
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.textLayout.mode, c.mode) << c.arch << c.noDistort;
    // In none of the cases is a shape chosen, so the envelope must end without a preset, whatever
    // the mode.
    EXPECT_EQ(sheet.textLayout.envelope.preset, kNoEnvelopePreset);
  }
}
