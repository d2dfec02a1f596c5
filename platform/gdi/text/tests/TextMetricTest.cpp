/*
 * Checks the metrics a realized font reports against the LOGFONTW it was created from. The tests
 * build a request with TestLogFont, realize it, and compare heights, widths, pitch bits and glyph
 * advances with hand-computed values or with a second font. The last test needs no font: it
 * converts metric and font records between their wide and narrow forms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/gdi/text/fonts/RealizedFont.h"
#include "platform/gdi/text/fonts/TextMetric.h"
#include "platform/gdi/text/tests/TestFonts.h"

namespace {

// DejaVu Sans: 2048 units per em, Windows ascent 1901 and descent 483.
TEST(TextMetrics, NegativeHeightIsTheEmAndPositiveTheCell) {
  const auto em = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -20));
  ASSERT_TRUE(em);
  const TEXTMETRICW& a = em->Metrics();
  // At a 20-pixel em, 1901 * 20 / 2048 = 18.56 rounds to 19 and 483 * 20 / 2048 = 4.72 to 5. The
  // height is their sum, 24, and the internal leading is what exceeds the em, 24 - 20 = 4.
  EXPECT_EQ(a.tmAscent, 19);
  EXPECT_EQ(a.tmDescent, 5);
  EXPECT_EQ(a.tmHeight, 24);
  EXPECT_EQ(a.tmInternalLeading, 4);
  EXPECT_DOUBLE_EQ(em->EmPixels(), 20.0);

  const auto cell = RealizedFont::Create(TestLogFont(u"DejaVu Sans", 24));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->Metrics().tmHeight, 24);
  // The whole cell of 1901 + 483 = 2384 units has to fill 24 pixels, which leaves an em of about
  // 20.62, not a whole number.
  EXPECT_NEAR(cell->EmPixels(), 24.0 * 2048 / 2384, 1e-9);
}

TEST(TextMetrics, DescribeTheFace) {
  const auto sans = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -100, FW_BOLD));
  const auto mono = RealizedFont::Create(TestLogFont(u"DejaVu Sans Mono", -100));
  ASSERT_TRUE(sans && mono);
  const TEXTMETRICW& s = sans->Metrics();
  EXPECT_EQ(s.tmWeight, FW_BOLD);
  EXPECT_FALSE(sans->SimulatedBold());  // the bold face is installed
  EXPECT_EQ(s.tmPitchAndFamily & 0xF0, FF_SWISS);
  EXPECT_EQ(s.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH),
            TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH);
  EXPECT_GT(s.tmMaxCharWidth, s.tmAveCharWidth);
  const TEXTMETRICW& m = mono->Metrics();
  EXPECT_EQ(m.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit means variable pitch
  EXPECT_EQ(m.tmPitchAndFamily & 0xF0, FF_MODERN);
  EXPECT_EQ(mono->Advance(mono->GlyphIndex('i')), mono->Advance(mono->GlyphIndex('W')));
  EXPECT_EQ(m.tmCharSet, ANSI_CHARSET);
}

TEST(TextMetrics, WidthStretchesTheGlyphsToTheAverageWidth) {
  const auto natural = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -100));
  ASSERT_TRUE(natural);
  LOGFONTW wide = TestLogFont(u"DejaVu Sans", -100);
  wide.lfWidth = natural->Metrics().tmAveCharWidth * 2;
  const auto stretched = RealizedFont::Create(wide);
  ASSERT_TRUE(stretched);
  EXPECT_EQ(stretched->Metrics().tmAveCharWidth, wide.lfWidth);
  EXPECT_EQ(stretched->Metrics().tmHeight, natural->Metrics().tmHeight);
  const UINT m = natural->GlyphIndex('m');
  // Advances are whole pixels, so doubling a rounded one can miss the stretched one slightly;
  // hence the tolerance.
  EXPECT_NEAR(stretched->Advance(m), 2.0 * natural->Advance(m), 2.0);
  EXPECT_NEAR(stretched->HorizontalScale(), 2.0, 0.02);
}

TEST(TextMetrics, AbcWidthsAddUpToTheAdvance) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Serif", -64));
  ASSERT_TRUE(font);
  for (char32_t c : {U'A', U'j', U'f', U' ', U'W'}) {
    const UINT g = font->GlyphIndex(c);
    const ABC abc = font->AbcWidths(g);
    // abcB is unsigned while abcA and abcC may be negative, so the cast keeps the sum signed.
    EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, font->Advance(g)) << static_cast<char>(c);
  }
  // 'j' reaches left of its origin.
  EXPECT_LT(font->AbcWidths(font->GlyphIndex('j')).abcA, 0);
}

TEST(TextMetrics, NarrowRecordsFollowTheCodePage) {
  TEXTMETRICW w{};
  w.tmHeight = 24;
  w.tmFirstChar = 0x20;
  w.tmLastChar = 0xFFFC;
  w.tmDefaultChar = 0x20AC;  // the euro sign is byte 0x80 in code page 1252
  const TEXTMETRICA a = TextMetricWToA(w);
  EXPECT_EQ(a.tmHeight, 24);
  EXPECT_EQ(a.tmFirstChar, 0x20);
  // U+FFFC has no byte in code page 1252, and the top of the byte range stands in for it.
  EXPECT_EQ(a.tmLastChar, 0xFF);
  EXPECT_EQ(a.tmDefaultChar, 0x80);

  LOGFONTW lf = TestLogFont(u"Times New Roman", -13, FW_BOLD, 900);
  const LOGFONTA narrow = LogFontWToA(lf);
  EXPECT_STREQ(narrow.lfFaceName, "Times New Roman");
  EXPECT_EQ(narrow.lfEscapement, 900);
  const LOGFONTW back = LogFontAToW(narrow);
  // Compares every byte, including the name's units after its terminator, so the conversion back
  // must leave that tail zero as TestLogFont does.
  EXPECT_EQ(0, std::memcmp(&back, &lf, sizeof lf));
}

}  // namespace
