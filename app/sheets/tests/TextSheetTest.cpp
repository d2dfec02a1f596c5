// The text sheet as its caller sees it: the records in and out, the pages a
// user never opened, the check at OK, the auto-arch rule and the preview.

#include "app/sheets/tests/TextSheetTestSupport.h"

#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/parts/SharedObject.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/ui/controlclasses/RtfCodec.h"

using ui::testing::Driver;

namespace {

// Runs the text sheet modally and compares the records it holds before and after. A test builds a
// part, loads it with LoadFromPart, queues a callback with OnModal and calls DoModal; the callback
// works the controls and has to end the sheet, or DoModal would not return. Checks in the callback
// see live windows, checks after DoModal see what OK gathered or Cancel left, and StoreIntoPart
// carries the records back to a part. RtfText copies the block while it is locked, and c_str()
// ends the text at the first NUL, however large the block is.
WString RtfText(HGLOBAL block) {
  const auto* p = static_cast<const char*>(GlobalLock(block));
  const std::string rtf(p, GlobalSize(block));
  GlobalUnlock(block);
  return ui::RtfToText(rtf.c_str());
}

}  // namespace

TEST_F(TextSheetTest, PagesNeverOpenedHandBackExactlyTheirInputBytes) {
  auto part = RichTextPart(u"Caf\u00E9\r\u65E5\u672C\r");
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  // The snapshot is taken after loading, so it holds the sheet's own copy of the records. The
  // comparison after OK then shows what the pages wrote, not what loading changed.
  const TextRecordBytes before = TextRecordBytes::Of(sheet);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Driver::Text(hwnd), "Text Settings");
    EXPECT_EQ(GetDlgItem(hwnd, ID_APPLY_NOW), nullptr) << "no Apply button";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDHELP)));
    const HWND tab = sheet.GetTabControl();
    ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 6);
    WCHAR label[32] = {};
    // The 32 tells the tab control how many characters the label buffer holds, the terminator
    // included. Index 5 in the call below is the last of the six tabs, and the spaces around the
    // label are part of the expected text.
    TCITEMW item{TCIF_TEXT, 0, 0, label, 32, -1, 0};
    SendMessageW(tab, TCM_GETITEMW, 5, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(WString(label), u" Distortion ");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_FALSE(sheet.StylePage().IsInitialised());
  EXPECT_TRUE(TextRecordBytes::Of(sheet) == before) << "style, layout, format, text and auto arch as they came";
  // Stops the test on a null handle, because RtfText would otherwise lock and read it.
  ASSERT_NE(sheet.editData, nullptr) << "the text page was shown: its box's RTF comes back";
  EXPECT_EQ(RtfText(sheet.editData), WString(u"Caf\u00E9\r\u65E5\u672C\r"));
}

// Each step opens a fresh sheet on the same part and types one value just past a page's limit:
// 1000 against 999.0, and 25 against 20.0. OK has to report the value, keep the sheet open and
// leave all records alone. The last part of the test makes the same mistake and then corrects it
// within one run of the sheet.
TEST_F(TextSheetTest, OkWithARefusingPageChangesNothingAndOkAfterTheFixCloses) {
  auto part = RichTextPart();
  struct Step {
    // A captureless lambda converts to this plain function pointer, so the table can name a page
    // before any sheet exists. The page is looked up once the loop has built its sheet.
    CFontSheetPage& (*page)(CFontSheet&);
    int field;
    const char* bad;
    const char* message;
    // The refused box has the keyboard with its text selected, as the
    // dialog manager gives a box the keyboard.
    bool selected;
  } steps[] = {
      {[](CFontSheet& s) -> CFontSheetPage& { return s.StylePage(); }, IDC_FONT_SIZE, "1000",
       "Please set the font size between 1.0 and 999.0.", true},
      {[](CFontSheet& s) -> CFontSheetPage& { return s.OutlinePage(); }, IDC_BORDER_WIDTH, "25",
       "Please select a width between  0.0 and 20.0.", false},
  };
  for (const Step& s : steps) {
    CFontSheet sheet(IDS_TEXT_SETTINGS);
    sheet.LoadFromPart(*part);
    const TextRecordBytes before = TextRecordBytes::Of(sheet);
    CFontSheetPage& page = s.page(sheet);
    driver.OnModal([&](HWND hwnd) {
      ShowPage(driver, sheet, page);
      driver.SetText(Control(page, s.field), s.bad);
      driver.Click(GetDlgItem(hwnd, IDOK));
      EXPECT_TRUE(IsWindow(hwnd)) << "the sheet stays open";
      EXPECT_TRUE(TextRecordBytes::Of(sheet) == before) << "nothing gathered";
      const HWND focus = GetFocus();
      // A combo box passes the keyboard to the edit window inside it, so focus on a child of the
      // control counts as well as focus on the control itself.
      EXPECT_TRUE(focus == Control(page, s.field) || IsChild(Control(page, s.field), focus));
      if (s.selected) {
        // The size's whole text, so that what is typed next replaces it.
        DWORD start = 1, end = 0;
        // start begins at 1 so that the 0 expected below can only come from the reply. The end may
        // be the text's length, 4 for "1000", or 0xFFFF.
        SendMessageW(Control(page, s.field), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_TRUE(end == 0xFFFF || end == std::strlen(s.bad)) << end;
      }
      driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    // The answer is arranged before DoModal, since the message box appears while DoModal is still
    // running and would wait for a button.
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // The driver belongs to the fixture and serves both steps, so the newest text is the one this
    // step caused.
    EXPECT_EQ(driver.MessageBoxTexts().back(), s.message);
  }
  // The same OK after the fix closes and takes the values.
  CFontSheet fixed(IDS_TEXT_SETTINGS);
  fixed.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    ShowPage(driver, fixed, fixed.OutlinePage());
    driver.SetText(Control(fixed.OutlinePage(), IDC_BORDER_WIDTH), "25");
    driver.Click(GetDlgItem(hwnd, IDOK));
    driver.SetText(Control(fixed.OutlinePage(), IDC_BORDER_WIDTH), "2.5");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  driver.AnswerMessageBox(IDOK);
  ASSERT_EQ(fixed.DoModal(), IDOK);
  // The width is kept in tenths of the typed unit: 2.5 becomes 25. The part came with 35, so this
  // value can only be the corrected entry, while kind 6 is the part's own and shows that the rest
  // of the page was kept.
  EXPECT_EQ(fixed.textStyle.outlineWidth, 25);
  EXPECT_EQ(fixed.textStyle.outlineKind, 6);
}

// Only the act of switching the box off changes an arc. Row one goes from arc to straight; in row
// two the distortion wins and the mode ends as envelope. Row three leaves the box on and row four
// starts with it off, and both keep the arc, so a cleared flag alone straightens nothing.
TEST_F(TextSheetTest, SwitchingAutoArchOffStraightensAnArcUnlessItIsDistorted) {
  struct Case {
    WORD mode;
    DWORD autoArch;
    bool uncheck;
    bool distort;
    WORD modeAfter;
  } cases[] = {
      {TEXTLAYOUT::kArc, 1, true, false, TEXTLAYOUT::kStraight},
      {TEXTLAYOUT::kArc, 1, true, true, TEXTLAYOUT::kEnvelope},
      {TEXTLAYOUT::kArc, 1, false, false, TEXTLAYOUT::kArc},
      {TEXTLAYOUT::kArc, 0, false, false, TEXTLAYOUT::kArc},
  };
  for (const Case& c : cases) {
    auto part = MakeWide(u"Arc", "DejaVu Sans", 200);
    part->Layout().mode = c.mode;
    part->SetDiscCentred(c.autoArch);
    CFontSheet sheet(IDS_TEXT_SETTINGS);
    sheet.LoadFromPart(*part);
    driver.OnModal([&](HWND hwnd) {
      if (c.uncheck) driver.Click(Control(sheet.InputPage(), IDC_AUTO_ARCH));
      if (c.distort) {
        // The distortion page has to be shown before its control is clicked, because Control looks
        // the control up in the page's window. The input page is the one the sheet opens with and
        // needs no such step.
        ShowPage(driver, sheet, sheet.DistortionPage());
        driver.Click(Control(sheet.DistortionPage(), IDC_DISTORT));
      }
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.textLayout.mode, c.modeAfter) << c.autoArch << c.uncheck << c.distort;
    EXPECT_EQ(sheet.autoArch, c.uncheck ? 0u : c.autoArch);
  }
}

TEST_F(TextSheetTest, TheRecordsGoBackIntoThePartWithItsPicturesAndRichText) {
  auto part = RichTextPart();
  TEXTSTYLE style = part->GetTextStyle();
  auto* picture = new CVwImageItem;
  picture->m_nRefCount = 1;
  style.fill.kind = TEXTFILL::kImage;
  style.fill.image = picture;
  part->SetTextStyle(style);
  // Gives up the reference the test set by hand above. From here on the picture fill depends on
  // what the part kept when it took the style.
  ReleaseShared(picture);
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  ASSERT_NE(sheet.fillImage, nullptr);
  EXPECT_NE(sheet.fillImage, part->GetTextStyle().fill.image) << "a clone of the sheet's own";
  // The sheet keeps its picture in fillImage and leaves the pointer in the style record null, so
  // the record owns no image.
  EXPECT_EQ(sheet.textStyle.fill.image, nullptr);
  driver.OnModal([&](HWND hwnd) {
    driver.SetText(Control(sheet.InputPage(), IDC_TEXT_INPUT), "Neu");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  ASSERT_NE(sheet.fillImage, nullptr) << "an untouched picture fill stays one";
  // The flag is set to 1 first so that the 0 checked below proves StoreIntoPart cleared it.
  part->SetNewPartFlag(1);
  sheet.StoreIntoPart(part.get());
  EXPECT_EQ(WString(part->GetWideText()), u"Neu");
  EXPECT_EQ(sheet.editData, nullptr) << "the part took the RTF";
  ASSERT_NE(part->GetEditData(), nullptr);
  EXPECT_EQ(RtfText(part->GetEditData()), u"Neu");
  EXPECT_EQ(part->GetNewPartFlag(), 0) << "marked for a new layout";
  EXPECT_EQ(part->GetTextStyle().fill.kind, TEXTFILL::kImage);
  EXPECT_NE(part->GetTextStyle().fill.image, nullptr);
  EXPECT_EQ(part->Layout().envelope.preset, 17);
}

TEST_F(TextSheetTest, ThePreviewIsWhiteForNoTextStraightForArcTextAndBentWhenDistorted) {
  const CRect box(0, 0, 360, 160);
  auto render = [&](CCDWTextParts& part, const char* name) {
    // Converts pixels to tenths of a millimetre at 96 pixels to the inch: 360 * 254 / 96 = 952.5
    // wide and 423.3 high. The one-to-one mapping set next lets the preview box be given in
    // pixels.
    auto picture = std::make_unique<TextPicture>(box.Width() * 254.0 / 96, box.Height() * 254.0 / 96, 96);
    picture->Dc()->SetMapMode(MM_TEXT);
    picture->Dc()->SetViewportExt(1, 1);
    picture->Dc()->SetWindowExt(1, 1);
    CFontSheet sheet(IDS_TEXT_SETTINGS);
    sheet.LoadFromPart(part);
    // The pages hold the records as the sheet hands them out.
    driver.OnModal([&](HWND hwnd) { driver.Click(GetDlgItem(hwnd, IDCANCEL)); });
    sheet.DoModal();
    sheet.PaintPreview(picture->Dc(), box, 0, 0, FALSE);
    WriteSurfacePng(picture->Surface(), SheetOutputFile(std::string("preview-") + name + ".png"));
    return picture;
  };
  auto empty = MakeWide(u"", "DejaVu Sans", 240);
  EXPECT_EQ(render(*empty, "empty")->Inked(), 0);
  auto straight = MakeWide(u"Preview", "DejaVu Sans", 240);
  auto arc = MakeWide(u"Preview", "DejaVu Sans", 240);
  arc->Layout().mode = TEXTLAYOUT::kArc;
  auto bent = MakeWide(u"Preview", "DejaVu Sans", 240);
  bent->Layout().mode = TEXTLAYOUT::kEnvelope;
  bent->Layout().envelope.preset = 60;
  const auto a = render(*straight, "straight");
  const auto b = render(*arc, "arc");
  const auto c = render(*bent, "distorted");
  EXPECT_GT(a->Inked(), 500);
  // The arc differs from the straight part only in its mode, so near-identical pictures mean that
  // the preview ignored the arc. The envelope has to differ clearly, which rules out a preview
  // that ignores every mode.
  EXPECT_LT(DifferingShare(a->Surface(), b->Surface(), 0), 0.0001) << "arc text is shown straight";
  EXPECT_GT(DifferingShare(a->Surface(), c->Surface(), 64), 0.02) << "distorted text is shown distorted";
  // Fitted: the ink stays 25 pixels clear of every side.
  EXPECT_EQ(a->Inked(0, 0, 20, box.Height()) + a->Inked(box.Width() - 20, 0, box.Width(), box.Height()), 0);
}

TEST_F(TextSheetTest, InActualSizeTheTextScrollsByHalfItsWidthInStepsOfFiveAndTenMillimetres) {
  auto part = MakeWide(u"A long line of text for the preview", "DejaVu Sans", 720);
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CFontInputPage& page = sheet.InputPage();
    CScrollBar& bar = page.HorizontalBar();
    EXPECT_FALSE(bar.IsWindowEnabled()) << "fitted: nothing to scroll";
    driver.Click(Control(page, IDC_SHOW_ACTUAL_SIZE));
    driver.Pump();  // the preview paints and measures the text
    ASSERT_TRUE(bar.IsWindowEnabled());
    int low = 0, high = 0;
    bar.GetScrollRange(&low, &high);
    // Position 0 is the centred text, so the range reaches half the measured width to either side.
    // It depends on the width found while painting, which is why it is read after the pump.
    EXPECT_EQ(high, RoundHalfAway(sheet.previewExtent.x / 2));
    EXPECT_EQ(low, -high);
    struct Move {
      int code;
      int position;
    } moves[] = {{SB_LINEDOWN, 50}, {SB_PAGEDOWN, 150}, {SB_LINEUP, 100}, {SB_TOP, low}, {SB_BOTTOM, high}};
    // The moves build on one another from position 0: a line down gives 50, a page down adds 100
    // for 150, and a line up takes 50 off for 100. In tenths of a millimetre that is 5 mm a line
    // and 10 mm a page. The last two jump to the ends of the range.
    for (const Move& m : moves) {
      driver.Scroll(bar.m_hWnd, m.code);
      EXPECT_EQ(bar.GetScrollPos(), m.position) << m.code;
    }
    driver.Pump();
    EXPECT_EQ(sheet.previewScroll.x, high);
    // The setting and the offset carry over to the next page.
    ShowPage(driver, sheet, sheet.ColorPage());
    EXPECT_EQ(IsDlgButtonChecked(sheet.ColorPage().m_hWnd, IDC_SHOW_ACTUAL_SIZE), BST_CHECKED);
    EXPECT_EQ(sheet.ColorPage().HorizontalBar().GetScrollPos(), high);
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  sheet.DoModal();
}
