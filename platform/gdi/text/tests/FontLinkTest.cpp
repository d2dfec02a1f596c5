// Characters the selected face lacks are measured and drawn from an
// installed face that has them. The pinned fonts give DejaVu Sans no
// Japanese and no Thai, Liberation Sans no Arabic, IPAGothic the Japanese,
// FreeSerif the Thai, and no face the Javanese script.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/gdi/text/fonts/RealizedFont.h"
#include "platform/gdi/text/output/TextRun.h"
#include "platform/gdi/text/tests/TextDc.h"

namespace {

const WString kJapanese = u"\u65e5\u672c\u8a9e\u306e\u30e9\u30d9\u30eb";  // "Japanese label"
constexpr char32_t kNowhere = 0xA984;                                     // a Javanese letter

std::string PictureFile(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(TestOutputPath("test-output")) / "font-link";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

std::vector<BYTE> Outline(HDC dc, UINT code, UINT format, GLYPHMETRICS* gm) {
  const MAT2 identity = IdentityMat2();
  const DWORD size = GetGlyphOutlineW(dc, code, format, gm, 0, nullptr, &identity);
  EXPECT_NE(size, static_cast<DWORD>(GDI_ERROR));
  std::vector<BYTE> bytes(size == static_cast<DWORD>(GDI_ERROR) ? 0 : size);
  if (!bytes.empty()) GetGlyphOutlineW(dc, code, format, gm, size, bytes.data(), &identity);
  return bytes;
}

// A Latin face with Japanese text against the Japanese face itself, at the
// same em size, weight and escapement: the linked glyphs must be the
// Japanese face's own, placed and drawn exactly as it draws them.
struct LinkCase {
  const char* name;
  LONG weight;
  LONG escapement;
  bool vertical;  // the faces' vertical forms, whose full-width glyphs stand upright
};

class JapaneseInALatinFace : public ::testing::TestWithParam<LinkCase> {};

TEST_P(JapaneseInALatinFace, MeasuresAndDrawsLikeTheJapaneseFace) {
  const LinkCase& c = GetParam();
  TextDc latin(360, 360, TestLogFont(c.vertical ? u"@DejaVu Sans" : u"DejaVu Sans", -32, c.weight, c.escapement));
  TextDc japanese(360, 360, TestLogFont(c.vertical ? u"@IPAGothic" : u"IPAGothic", -32, c.weight, c.escapement));

  SIZE latinSize{}, japaneseSize{};
  ASSERT_TRUE(GetTextExtentPoint32W(latin.hdc, kJapanese.data(), static_cast<int>(kJapanese.size()), &latinSize));
  ASSERT_TRUE(
      GetTextExtentPoint32W(japanese.hdc, kJapanese.data(), static_cast<int>(kJapanese.size()), &japaneseSize));
  EXPECT_EQ(latinSize.cx, japaneseSize.cx);
  // The cell stays the selected face's.
  TEXTMETRICW tm{};
  GetTextMetricsW(latin.hdc, &tm);
  EXPECT_EQ(latinSize.cy, tm.tmHeight);

  for (char16_t ch : kJapanese) {
    int latinWidth = 0, japaneseWidth = 0;
    GetCharWidth32W(latin.hdc, ch, ch, &latinWidth);
    GetCharWidth32W(japanese.hdc, ch, ch, &japaneseWidth);
    EXPECT_EQ(latinWidth, japaneseWidth) << static_cast<int>(ch);
    ABC latinAbc{}, japaneseAbc{};
    GetCharABCWidthsW(latin.hdc, ch, ch, &latinAbc);
    GetCharABCWidthsW(japanese.hdc, ch, ch, &japaneseAbc);
    EXPECT_EQ(latinAbc.abcA, japaneseAbc.abcA);
    EXPECT_EQ(latinAbc.abcB, japaneseAbc.abcB);
    GLYPHMETRICS latinGm{}, japaneseGm{};
    const auto latinNative = Outline(latin.hdc, ch, GGO_NATIVE, &latinGm);
    const auto japaneseNative = Outline(japanese.hdc, ch, GGO_NATIVE, &japaneseGm);
    EXPECT_FALSE(latinNative.empty());
    EXPECT_EQ(latinNative, japaneseNative) << static_cast<int>(ch);
    EXPECT_EQ(latinGm.gmCellIncX, japaneseGm.gmCellIncX);
    EXPECT_EQ(latinGm.gmCellIncY, japaneseGm.gmCellIncY);
  }

  for (TextDc* dc : {&latin, &japanese}) {
    SetTextAlign(dc->hdc, TA_BASELINE | TA_LEFT);
    TextOutW(dc->hdc, c.vertical ? 180 : 40, c.vertical ? 20 : 300, kJapanese.data(),
             static_cast<int>(kJapanese.size()));
  }
  const RECT ink = latin.Ink();
  EXPECT_GT(std::max(ink.right - ink.left, ink.bottom - ink.top), latinSize.cx / 2);
  EXPECT_EQ(latin.Snapshot(), japanese.Snapshot());
  ASSERT_TRUE(WriteDcPng(latin.hdc, PictureFile(std::string("japanese-in-dejavu-") + c.name + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Styles, JapaneseInALatinFace,
                         ::testing::Values(LinkCase{"regular", FW_NORMAL, 0, false},
                                           LinkCase{"bold", FW_BOLD, 0, false},
                                           LinkCase{"turned", FW_NORMAL, 900, false},
                                           LinkCase{"slanted", FW_NORMAL, 300, false},
                                           LinkCase{"vertical", FW_NORMAL, 2700, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontLink, MixedTextKeepsTheSelectedFacesLatinAdvances) {
  const auto latin = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -27));
  const auto japanese = RealizedFont::Create(TestLogFont(u"IPAGothic", -27));
  ASSERT_TRUE(latin && japanese);
  const WString text = u"Disc \u65e5\u672c 2024";
  const TextRun run(*latin, text, 0);
  ASSERT_EQ(run.Glyphs().size(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool kanji = text[i] >= 0x3000;
    const UINT glyph = run.Glyphs()[i].index;
    EXPECT_EQ(glyph > 0xFFFF, kanji) << i;
    const int expected =
        kanji ? japanese->Advance(japanese->GlyphIndex(text[i])) : latin->Advance(latin->GlyphIndex(text[i]));
    EXPECT_EQ(run.Advances()[i], expected) << i;
  }
  // The linked face is realised once, whatever character called it up.
  EXPECT_EQ(latin->DrawnGlyph(0x65E5) >> 16, latin->DrawnGlyph(0x30E9) >> 16);
  UINT link = 0;
  EXPECT_EQ(latin->DrawingFace(0x65E5, &link).FaceName(), u"IPAGothic");
  EXPECT_EQ(link, 1u);
  EXPECT_EQ(&latin->DrawingFace('D', &link), latin.get());
  EXPECT_EQ(link, 0u);
  EXPECT_EQ(latin->Metrics().tmAscent, RealizedFont::Create(TestLogFont(u"DejaVu Sans", -27))->Metrics().tmAscent);
}

TEST(FontLink, ACharacterNoFaceHasStaysTheSelectedFacesBox) {
  TextDc dc(200, 80, TestLogFont(u"DejaVu Sans", -30));
  const WString nowhere(1, static_cast<char16_t>(kNowhere));
  int width = 0, box = 0;
  GetCharWidth32W(dc.hdc, kNowhere, kNowhere, &width);
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -30));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->DrawnGlyph(kNowhere), 0u);
  box = font->Advance(0);
  EXPECT_EQ(width, box);
  GLYPHMETRICS gm{}, boxGm{};
  EXPECT_EQ(Outline(dc.hdc, kNowhere, GGO_NATIVE, &gm), Outline(dc.hdc, 0, GGO_NATIVE | GGO_GLYPH_INDEX, &boxGm));
  // Controls and invisible characters are not looked for elsewhere either.
  for (char32_t ch : {U'\r', U'\u200d', U'\ufeff', U'\ue000'}) EXPECT_EQ(font->DrawnGlyph(ch), font->GlyphIndex(ch));
  // A deliberately blank glyph is the face's own.
  EXPECT_NE(font->DrawnGlyph(' '), 0u);
  EXPECT_LT(font->DrawnGlyph(' '), 0x10000u);
}

TEST(FontLink, TextInAPathHoldsTheLinkedOutlines) {
  TextDc dc(300, 100, TestLogFont(u"DejaVu Sans", -40));
  const WString text = u"A\u65e5";
  BeginPath(dc.hdc);
  TextOutW(dc.hdc, 10, 10, text.data(), static_cast<int>(text.size()));
  EndPath(dc.hdc);
  const int count = GetPath(dc.hdc, nullptr, nullptr, 0);
  std::vector<POINT> points(count);
  std::vector<BYTE> types(count);
  GetPath(dc.hdc, points.data(), types.data(), count);
  int figures = 0;
  LONG right = 0;
  for (int i = 0; i < count; ++i) {
    figures += (types[i] & ~PT_CLOSEFIGURE) == PT_MOVETO;
    right = std::max(right, points[i].x);
  }
  // "A" is two figures; the kanji adds its own, past the A's advance.
  int advanceA = 0;
  GetCharWidth32W(dc.hdc, 'A', 'A', &advanceA);
  EXPECT_GT(figures, 2);
  EXPECT_GT(right, 10 + advanceA + 20);
}

// Complex scripts the selected face lacks are shaped in the linked face.
struct ShapeCase {
  const char* name;
  const char16_t* face;
  const char16_t* text;
};

class ShapedInTheLinkedFace : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapedInTheLinkedFace, GlyphsAndWidthAreTheLinkedFaces) {
  const ShapeCase& c = GetParam();
  const auto selected = RealizedFont::Create(TestLogFont(c.face, -36));
  ASSERT_TRUE(selected);
  const WString text = c.text;
  UINT link = 0;
  const RealizedFont& linked = selected->DrawingFace(text[0], &link);
  ASSERT_NE(link, 0u) << "the selected face has the script";
  const auto alone = RealizedFont::Create(TestLogFont(linked.FaceName(), -36));
  ASSERT_TRUE(alone);
  const TextRun run(*selected, text, 0);
  const TextRun reference(*alone, text, 0);
  EXPECT_EQ(run.Width(), reference.Width());
  EXPECT_EQ(run.Advances(), reference.Advances());
  ASSERT_EQ(run.Glyphs().size(), reference.Glyphs().size());
  for (std::size_t i = 0; i < run.Glyphs().size(); ++i) {
    EXPECT_EQ(run.Glyphs()[i].index, RealizedFont::LinkedGlyph(link, reference.Glyphs()[i].index)) << i;
    EXPECT_DOUBLE_EQ(run.Glyphs()[i].offset, reference.Glyphs()[i].offset) << i;
    EXPECT_DOUBLE_EQ(run.Glyphs()[i].rise, reference.Glyphs()[i].rise) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ShapedInTheLinkedFace,
    ::testing::Values(ShapeCase{"ThaiInDejaVu", u"DejaVu Sans", u"\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22"},
                      ShapeCase{"ArabicInLiberation", u"Liberation Sans", u"\u0645\u0631\u062d\u0628\u0627"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontLink, MixedRunsShapeEachStretchInItsFace) {
  const auto latin = RealizedFont::Create(TestLogFont(u"Liberation Sans", -30));
  ASSERT_TRUE(latin);
  // Latin, then an Arabic word the face lacks, then a Hebrew word it has.
  const WString text = u"ab \u0633\u0644\u0627\u0645 \u05d0\u05d1";
  const TextRun run(*latin, text, 0);
  int sum = 0;
  for (int a : run.Advances()) sum += a;
  EXPECT_EQ(sum, run.Width());
  bool linkedArabic = false;
  for (const auto& g : run.Glyphs()) {
    EXPECT_NE(g.index & 0xFFFF, 0u);
    linkedArabic = linkedArabic || g.index > 0xFFFF;
  }
  EXPECT_TRUE(linkedArabic);
  // The right-to-left stretches read from the right: the Hebrew word,
  // which comes last, is drawn left of the Arabic one, its first letter
  // rightmost.
  double alef = -1, bet = -1, leftmostArabic = 1e9;
  for (const auto& g : run.Glyphs()) {
    if (g.index == latin->GlyphIndex(0x05D0)) alef = g.offset;
    if (g.index == latin->GlyphIndex(0x05D1)) bet = g.offset;
    if (g.index > 0xFFFF) leftmostArabic = std::min(leftmostArabic, g.offset);
  }
  ASSERT_GE(bet, 0);
  EXPECT_GT(alef, bet);
  EXPECT_GT(leftmostArabic, alef);
}

}  // namespace
