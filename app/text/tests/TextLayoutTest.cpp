// Laying out disc-label text: lines, spacing, alignment, the block's
// extent, the effect margins, fonts from the font list (and their vertical
// faces), the limits of the work area, and the font rescaling of a frame
// drag.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/text/tests/TextTestSupport.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override { m_dc.Attach(CreateCompatibleDC(nullptr)); }
  void TearDown() override { m_dc.DeleteDC(); }
  void Lay(CRodurevTextParts& part, int measure = 0) { LayOut(part, &m_dc, measure); }
  TextTestApp m_app;
  CDC m_dc;
};

TEST_F(TextLayout, LineSpacingPlacesLaterLines) {
  auto part = MakeText("A\nB\nC", "DejaVu Sans", 240);
  part->Format().lineSpacing = 50;
  Lay(*part);
  const TEXT_LAYOUT_AREA& a = part->WorkArea();
  ASSERT_EQ(a.lineCount, 3);
  EXPECT_NEAR(a.lines[0].height, 84.6667, 1e-4);
  EXPECT_NEAR(a.lines[1].top, 127, 1e-9);
  EXPECT_NEAR(a.lines[2].top, 254, 1e-9);
  EXPECT_NEAR(part->GetTextBlockHeight(), 3 * 84.6667 + 84.6667 * 0.5 * 2, 1e-3);
}

TEST_F(TextLayout, LinesBytesAndDroppedControls) {
  auto part = MakeText("AB\n", "DejaVu Sans", 240);
  part->Format().charSpacing = 20;
  Lay(*part, 1);
  const TEXT_LAYOUT_AREA& a = part->WorkArea();
  ASSERT_EQ(a.lineCount, 2);  // a final line feed makes an empty last line
  EXPECT_EQ(a.lines[0].count, 3);
  EXPECT_EQ(a.lines[1].first, 3);
  EXPECT_EQ(a.lines[1].count, 0);
  const double adA = a.advances[0];
  const double adB = a.advances[1];
  EXPECT_GT(adA, 0);
  EXPECT_NEAR(a.positions[1], adA + 20 * (adB + adA) / 200, 1e-9);
  // The line feed's spacing term is in the line's width.
  EXPECT_NEAR(a.lines[0].width, adA + adB + 20 * (adA + adB) / 200 + 20 * adB / 200, 1e-9);
  const DPOINT extent = part->GetTextExtent(&m_dc);
  const double h = part->LineHeight();
  EXPECT_NEAR(extent.y, 1.2 * (2 * h), 1e-9);

  auto controls = MakeText("A\tB\rC", "DejaVu Sans", 240);
  Lay(*controls, 1);
  EXPECT_EQ(controls->WorkArea().byteCount, 3);
  EXPECT_EQ(controls->CountLineCharacters(0), 3);
}

TEST_F(TextLayout, EmptyTextMeasuresOneLineAndAtLeastOneUnit) {
  auto part = MakeText("", "DejaVu Sans", 240);
  const DPOINT size = part->MeasureText(&m_dc);
  EXPECT_EQ(size.x, 1);
  EXPECT_NEAR(size.y, 1.2 * part->LineHeight(), 1e-9);
  part->AutoSizeFrame(&m_dc);
  const DPOINT* p = part->GetPointArray();
  EXPECT_EQ(p[1].x - p[0].x, 1);
}

TEST_F(TextLayout, AlignmentWithinTheFrame) {
  struct Case {
    LONG alignment;
    const char* text;
  };
  for (const Case c : {Case{TEXTFORMAT::kStart, "ABC"}, Case{TEXTFORMAT::kCentre, "ABC"},
                       Case{TEXTFORMAT::kEnd, "ABC"}, Case{TEXTFORMAT::kJustified, "AB"},
                       Case{TEXTFORMAT::kJustified, "A"}}) {
    auto part = MakeText(c.text, "DejaVu Sans", 240, {0, 0, 1000, 300});
    part->Format().alignment = c.alignment;
    Lay(*part);
    const TEXT_LAYOUT_AREA& a = part->WorkArea();
    const TEXT_LINE& l = a.lines[0];
    const int last = l.count - 1;
    const double right = l.offset + a.positions[last] + a.advances[last];
    switch (c.alignment) {
      case TEXTFORMAT::kStart: EXPECT_EQ(l.offset, 0); break;
      case TEXTFORMAT::kCentre: EXPECT_NEAR(l.offset, (1000 - l.width) / 2, 1e-9); break;
      case TEXTFORMAT::kEnd: EXPECT_NEAR(right, 1000, 1e-9); break;
      default:
        if (l.count == 2) {
          EXPECT_NEAR(right, 1000, 1e-9) << "the second of two characters ends at the extent";
          EXPECT_EQ(l.offset, 0);
        } else {
          EXPECT_NEAR(l.offset, (1000 - l.width) / 2, 1e-9) << "a single character is centred";
        }
    }
  }
}

TEST_F(TextLayout, TextBeyondTheWorkAreaIsCutThere) {
  auto longText = MakeText(std::string(1500, 'W').c_str(), "DejaVu Sans", 100);
  Lay(*longText);
  EXPECT_EQ(longText->WorkArea().byteCount, TEXT_LAYOUT_AREA::kMaxBytes);
  EXPECT_EQ(longText->GetText().GetLength(), 1500);  // the text itself is kept

  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "x\n";
  auto manyLines = MakeText(lines.c_str(), "DejaVu Sans", 100);
  Lay(*manyLines);
  EXPECT_EQ(manyLines->WorkArea().lineCount, TEXT_LAYOUT_AREA::kMaxLines);
  EXPECT_EQ(manyLines->WorkArea().lines[255].count, 1);

  // Drawing such a part stays within the work area too.
  TextPicture picture(1200, 600, 48);
  manyLines->Draw(picture.Dc(), nullptr);
  longText->Draw(picture.Dc(), nullptr);
}

// A part holds the layout of what its text places, not of the limits: a
// label of a thousand text parts held sixty megabytes of empty layout. What
// a layout did not place reads as nothing, as before.
TEST_F(TextLayout, TheWorkAreaHoldsWhatTheTextPlaces) {
  const struct {
    const char* text;
    std::size_t bytes, lines;
  } cases[] = {{"", 0, 1}, {"AB\n", 3, 2}, {"A\tB\rC", 3, 1}, {"one\ntwo\nthree", 13, 3}};
  for (const auto& c : cases) {
    auto part = MakeText(c.text, "DejaVu Sans", 240);
    Lay(*part);
    const TEXT_LAYOUT_AREA& a = part->WorkArea();
    EXPECT_EQ(a.text.size(), c.bytes) << c.text;
    EXPECT_EQ(a.advances.size(), c.bytes) << c.text;
    EXPECT_EQ(a.positions.size(), c.bytes) << c.text;
    EXPECT_EQ(a.lines.size(), c.lines) << c.text;
    EXPECT_EQ(a.LineAt(static_cast<int>(c.lines)).width, 0) << c.text;
    EXPECT_EQ(a.LineAt(-1).count, 0) << c.text;
    EXPECT_EQ(a.PositionAt(static_cast<int>(c.bytes)), 0) << c.text;
    EXPECT_EQ(a.TextAt(static_cast<int>(c.bytes)), 0) << c.text;
  }
  // A shorter text laid out after a longer one holds only its own.
  auto part = MakeText("a much longer first text\nof two lines", "DejaVu Sans", 240);
  Lay(*part);
  part->SetText("ab");
  Lay(*part);
  EXPECT_EQ(part->WorkArea().text.size(), 2u);
  EXPECT_EQ(part->WorkArea().lines.size(), 1u);
}

TEST_F(TextLayout, EffectMargins) {
  auto part = MakeText("A", "DejaVu Sans", 240);
  TEXTSTYLE s = part->GetTextStyle();
  s.styleBits = TEXTSTYLE::kItalic;
  part->SetTextStyle(s);
  const double h = part->LineHeight();
  const double lean = std::tan(14 * 3.141592653589793 / 180) * h;
  DRECT m = part->GetEffectMargins(nullptr, 0);
  EXPECT_NEAR(m.left, lean, 1e-9);
  EXPECT_NEAR(m.right, lean, 1e-9);
  EXPECT_EQ(m.bottom, 0);
  part->SetAttribute(TextAttributeId::kVertical, 1, 0);
  m = part->GetEffectMargins(nullptr, 0);
  EXPECT_EQ(m.left, 0);
  EXPECT_NEAR(m.bottom, lean, 1e-9);

  // Outline and shadow: half the pen all round, the shadow on its side.
  auto shadowed = MakeText("A", "DejaVu Sans", 240);
  s = shadowed->GetTextStyle();
  s.outlineOn = 1;
  s.outlineKind = 2;  // 20 tenths of a millimetre
  s.shadowOn = 1;
  s.shadowX = -10;
  s.shadowY = 1;
  shadowed->SetTextStyle(s);
  m = shadowed->GetEffectMargins(nullptr, 0);
  EXPECT_NEAR(m.left, 10 + 0.1 * h, 1e-9);
  EXPECT_NEAR(m.bottom, 10 + 0.01 * h, 1e-9);
  EXPECT_EQ(m.top, 10);

  // A shadow of 1 % is widened to two pixels on the screen, not on paper.
  TextPicture screen(1000, 1000, 96);
  EXPECT_NEAR(AtLeastTwoPixels(screen.Dc(), 0.01 * h), 2 * 254.0 / 96, 2.7);
  TextPicture paper(100, 100, 600, {0, 0}, true);
  EXPECT_EQ(AtLeastTwoPixels(paper.Dc(), 0.01 * h), 0.01 * h);
}

TEST_F(TextLayout, FontFromTheFontListWithItsProportions) {
  auto part = MakeText("A", "DejaVu Sans", 240);
  CFont font;
  part->CreateTextFont(&m_dc, &font, 30);
  LOGFONTA lf{};
  ASSERT_TRUE(font.GetLogFont(&lf));
  EXPECT_EQ(lf.lfHeight, -RoundHalfAway(240 * 254 / 720.0));
  EXPECT_EQ(lf.lfEscapement, 300);
  EXPECT_EQ(lf.lfOrientation, 300);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");

  // Condensed: taller than the size, the width of the size's font.
  TEXTSTYLE s = part->GetTextStyle();
  s.proportion = 1;
  s.condensedRatio = 2000;
  part->SetTextStyle(s);
  CFont condensed;
  part->CreateTextFont(&m_dc, &condensed, 0);
  condensed.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -RoundHalfAway(480 * 254 / 720.0));
  EXPECT_GT(lf.lfWidth, 0);

  // A face the list does not hold makes no font.
  auto unknown = MakeText("A", "No Such Face", 240);
  CFont none;
  unknown->CreateTextFont(&m_dc, &none, 0);
  EXPECT_EQ(none.GetSafeHandle(), nullptr);
}

TEST_F(TextLayout, VerticalJapaneseTextUsesTheVerticalFace) {
  CodePageScope japanese(932);
  ASSERT_TRUE(japanese.Ok());
  auto part = MakeText("\x83\x65\x83\x4c\x83\x58\x83\x67", "IPAGothic", 240);  // "tekisuto" in katakana
  part->SetAttribute(TextAttributeId::kVertical, 1, 0);
  CFont font;
  part->CreateTextFont(&m_dc, &font, 10);
  LOGFONTA lf{};
  ASSERT_TRUE(font.GetLogFont(&lf));
  EXPECT_STREQ(lf.lfFaceName, "@IPAGothic");
  EXPECT_EQ(lf.lfEscapement, -900 + 100);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  // Double-byte characters are walked in pairs.
  Lay(*part, 1);
  EXPECT_EQ(part->WorkArea().byteCount, 8);
  EXPECT_EQ(part->CountLineCharacters(0), 4);
  UINT code = 0;
  BYTE bytes[2];
  EXPECT_EQ(part->GetCharacterCode(0, 1, &code, bytes), 2);
  EXPECT_EQ(code, 0x834Cu);
  EXPECT_EQ(part->WorkArea().advances[1], 0);
  EXPECT_GT(part->WorkArea().advances[2], 0);
}

TEST_F(TextLayout, FrameHandleDragRescalesAFrameThatFollowsItsText) {
  struct Case {
    int handle;
    double dx;
    double dy;
    LONG mode;
    WORD size;
    WORD ratio;
  };
  const Case cases[] = {
      {3, 1, 0, 2, 100, 2000},        // the right edge to twice the width: flattened
      {4, 0.5, 0.25, 2, 125, 1200},   // a corner to 1.5 x 1.25
      {4, 1, 1, 0, 200, 0},           // both doubled: the same proportions
  };
  for (const Case& c : cases) {
    auto part = MakeText("ABC", "DejaVu Sans", 100);
    part->Format().autoSize = 1;
    part->InitLayout(nullptr);
    const DPOINT* p = part->GetPointArray();
    const double w = p[1].x - p[0].x;
    const double h = p[1].y - p[0].y;
    part->MovePoint(nullptr, c.handle, c.dx * w, c.dy * h);
    const TEXTSTYLE& s = part->GetTextStyle();
    EXPECT_EQ(s.proportion, c.mode) << c.handle;
    EXPECT_EQ(s.size, c.size) << c.handle;
    if (c.ratio != 0) {
      EXPECT_EQ(s.condensedRatio, c.ratio);
      EXPECT_EQ(s.flattenedRatio, c.ratio);
    }
  }
}

TEST_F(TextLayout, TinyFrameIsFittedWhenFirstShown) {
  auto part = MakeText("Title", "DejaVu Sans", 240, {0, 0, 20, 20});
  part->InitLayout(nullptr);
  EXPECT_TRUE(part->IsInitialised());
  const DPOINT* p = part->GetPointArray();
  EXPECT_GT(p[1].x - p[0].x, 100);
  EXPECT_NEAR(p[1].y - p[0].y, 1.2 * part->LineHeight(), 1e-9);
}

}  // namespace
