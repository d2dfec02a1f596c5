#include "platform/gdi/text/output/TextRun.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/text/tests/TestFonts.h"

namespace {

// Fills path points with cairo (non-zero winding) into an 8-bit mask.
std::vector<unsigned char> FillMask(const std::vector<GlyphPathPoint>& path, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(surface);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const BYTE type = path[i].type & ~PT_CLOSEFIGURE;
    if (type == PT_MOVETO) cairo_move_to(cr, path[i].x, path[i].y);
    else if (type == PT_LINETO) cairo_line_to(cr, path[i].x, path[i].y);
    else {
      cairo_curve_to(cr, path[i].x, path[i].y, path[i + 1].x, path[i + 1].y, path[i + 2].x, path[i + 2].y);
      i += 2;
    }
    if (path[i].type & PT_CLOSEFIGURE) cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_surface_flush(surface);
  std::vector<unsigned char> mask(static_cast<std::size_t>(width) * height);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) std::memcpy(&mask[y * width], cairo_image_surface_get_data(surface) + y * stride, width);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return mask;
}

TEST(TextRun, WidthIsTheSumOfTheAdvancesTheGlyphsAreDrawnAt) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -27));
  ASSERT_TRUE(font);
  const WString text = u"Disc label, 2 sides";
  for (int extra : {0, 3, -1}) {
    const TextRun run(*font, text, extra);
    int sum = 0;
    ASSERT_EQ(run.Glyphs().size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(run.Glyphs()[i].offset, sum);
      sum += font->Advance(font->GlyphIndex(text[i])) + extra;
      EXPECT_EQ(run.Advances()[i], font->Advance(font->GlyphIndex(text[i])) + extra);
    }
    EXPECT_EQ(run.Width(), sum) << "extra " << extra;
  }
  const int dx[] = {10, 20, 30};
  EXPECT_EQ(TextRun(*font, u"abc", 5, dx).Width(), 60);
}

TEST(TextRun, SurrogatePairIsOneGlyph) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -20));
  ASSERT_TRUE(font);
  const TextRun run(*font, u"a\U0001D400b", 0);
  EXPECT_EQ(run.Glyphs().size(), 3u);
  EXPECT_EQ(run.Advances().size(), 4u);
  EXPECT_EQ(run.Advances()[2], 0);
}

TEST(TextRun, AlignmentPlacesTheBaseline) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -20));
  ASSERT_TRUE(font);
  const TextRun run(*font, u"Hello", 0);
  const auto& tm = font->Metrics();
  double x, y;
  run.BaselineStart(100, 50, TA_LEFT | TA_TOP, x, y);
  EXPECT_DOUBLE_EQ(x, 100);
  EXPECT_DOUBLE_EQ(y, 50 + tm.tmAscent);
  run.BaselineStart(100, 50, TA_RIGHT | TA_BASELINE, x, y);
  EXPECT_DOUBLE_EQ(x, 100 - run.Width());
  EXPECT_DOUBLE_EQ(y, 50);
  run.BaselineStart(100, 50, TA_CENTER | TA_BOTTOM, x, y);
  EXPECT_DOUBLE_EQ(x, 100 - run.Width() / 2.0);
  EXPECT_DOUBLE_EQ(y, 50 - tm.tmDescent);
  // TA_UPDATECP moves the reference along the run by the alignment.
  run.MovedReference(100, 50, TA_LEFT | TA_UPDATECP, x, y);
  EXPECT_DOUBLE_EQ(x, 100 + run.Width());
  run.MovedReference(100, 50, TA_RIGHT | TA_UPDATECP, x, y);
  EXPECT_DOUBLE_EQ(x, 100 - run.Width());
  run.MovedReference(100, 50, TA_CENTER | TA_UPDATECP, x, y);
  EXPECT_DOUBLE_EQ(x, 100);
  EXPECT_DOUBLE_EQ(y, 50);
}

TEST(TextRun, EscapementNineHundredRunsUpward) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -30, FW_NORMAL, 900));
  ASSERT_TRUE(font);
  const TextRun run(*font, u"IIIIIIII", 0);
  double x, y;
  run.BaselineStart(50, 250, TA_LEFT | TA_TOP, x, y);
  EXPECT_NEAR(x, 50 + font->Metrics().tmAscent, 1e-9);  // the cell's top is to the left
  EXPECT_NEAR(y, 250, 1e-9);
  std::vector<GlyphPathPoint> path;
  run.AppendPath(x, y, path);
  const auto mask = FillMask(path, 300, 300);
  int top = 300, bottom = -1, left = 300, right = -1;
  for (int py = 0; py < 300; ++py) {
    for (int px = 0; px < 300; ++px) {
      if (mask[py * 300 + px]) {
        top = std::min(top, py);
        bottom = std::max(bottom, py);
        left = std::min(left, px);
        right = std::max(right, px);
      }
    }
  }
  EXPECT_LE(bottom, 250);                     // nothing below the start
  EXPECT_NEAR(250 - top, run.Width(), 8);     // the run climbs its width
  EXPECT_LT(right - left, bottom - top);      // taller than wide
  EXPECT_GE(left, 50);
}

TEST(TextRun, PathFiguresAreClosedCurvesThatCoverTheGlyphBitmaps) {
  LOGFONTW lf = TestLogFont(u"DejaVu Serif", -40);
  lf.lfUnderline = 1;
  const auto font = RealizedFont::Create(lf);
  ASSERT_TRUE(font);
  const TextRun run(*font, u"Sog", 2);
  const int startX = 20, startY = 60, w = 200, h = 100;
  std::vector<GlyphPathPoint> path;
  run.AppendPath(startX, startY, path);
  int figures = 0, beziers = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if ((path[i].type & ~PT_CLOSEFIGURE) == PT_MOVETO) {
      ++figures;
      if (i > 0) {
        EXPECT_TRUE(path[i - 1].type & PT_CLOSEFIGURE);
      }
    }
    if ((path[i].type & ~PT_CLOSEFIGURE) == PT_BEZIERTO) ++beziers;
  }
  EXPECT_TRUE(path.back().type & PT_CLOSEFIGURE);
  EXPECT_GE(figures, 5);  // S, o (2), g (2 or more) and the underline
  EXPECT_GT(beziers, 0);
  EXPECT_EQ(beziers % 3, 0);

  // Each glyph's own bitmap, placed by its metrics at its pen position,
  // lands where the path's fill is (the two rasterisers differ only on
  // edge pixels).
  const auto fill = FillMask(path, w, h);
  std::vector<int> drawn(static_cast<std::size_t>(w) * h, 0);
  for (const auto& g : run.Glyphs()) {
    GLYPHMETRICS gm{};
    const MAT2 m = IdentityMat2();
    const DWORD size = font->GlyphOutline(g.index, GGO_GRAY8_BITMAP, &gm, 0, nullptr, m);
    std::vector<BYTE> bits(size);
    font->GlyphOutline(g.index, GGO_GRAY8_BITMAP, &gm, size, bits.data(), m);
    const UINT pitch = (gm.gmBlackBoxX + 3) & ~3u;
    for (UINT row = 0; row < gm.gmBlackBoxY; ++row) {
      for (UINT col = 0; col < gm.gmBlackBoxX; ++col) {
        const int px = startX + static_cast<int>(g.offset) + gm.gmptGlyphOrigin.x + static_cast<int>(col);
        const int py = startY - gm.gmptGlyphOrigin.y + static_cast<int>(row);
        drawn[py * w + px] = std::max(drawn[py * w + px], bits[row * pitch + col] * 255 / 64);
      }
    }
  }
  int solidMismatch = 0, solid = 0;
  for (int i = 0; i < w * h; ++i) {
    if (i / w >= startY) continue;  // above the baseline: the underline is not in the bitmaps
    if (drawn[i] >= 224) {
      ++solid;
      if (fill[i] < 128) ++solidMismatch;
    }
    if (fill[i] >= 224 && drawn[i] < 128) ++solidMismatch;
  }
  EXPECT_GT(solid, 200);
  EXPECT_EQ(solidMismatch, 0);
}

}  // namespace

namespace {

// Complex scripts are shaped as text output shapes them: vowel signs take
// their written place, letters join, right-to-left words come out in
// visual order, and measuring still equals drawing.
TEST(TextRun, ComplexScriptsAreShaped) {
  const auto serif = RealizedFont::Create(TestLogFont(u"FreeSerif", -40));
  ASSERT_TRUE(serif);
  // ka + vowel sign i: the sign is written before the consonant.
  const TextRun ki(*serif, u"\u0915\u093f", 0);
  ASSERT_EQ(ki.Glyphs().size(), 2u);
  EXPECT_EQ(ki.Glyphs()[0].index, serif->GlyphIndex(0x093F));
  EXPECT_EQ(ki.Glyphs()[1].index, serif->GlyphIndex(0x0915));
  EXPECT_EQ(ki.Advances()[1], 0);  // one cluster, its advance on its first unit
  EXPECT_EQ(ki.Advances()[0], ki.Width());

  // Five Arabic letters that join: their forms are not the isolated ones,
  // the first letter drawn rightmost.
  const TextRun word(*serif, u"\u0645\u0631\u062d\u0628\u0627", 0);
  ASSERT_EQ(word.Glyphs().size(), 5u);
  EXPECT_NE(word.Glyphs()[4].index, serif->GlyphIndex(0x0645));
  for (std::size_t i = 1; i < 5; ++i) EXPECT_GT(word.Glyphs()[i].offset, word.Glyphs()[i - 1].offset);
  // Letters that do not join keep their own forms, right to left.
  const TextRun apart(*serif, u"\u0627 \u0628", 0);
  ASSERT_EQ(apart.Glyphs().size(), 3u);
  EXPECT_EQ(apart.Glyphs()[0].index, serif->GlyphIndex(0x0628));
  EXPECT_EQ(apart.Glyphs()[2].index, serif->GlyphIndex(0x0627));

  // Latin with a Hebrew word: the Latin first, the Hebrew letters right to
  // left after it.
  const TextRun mixed(*serif, u"ab \u05d0\u05d1", 0);
  ASSERT_EQ(mixed.Glyphs().size(), 5u);
  EXPECT_EQ(mixed.Glyphs()[3].index, serif->GlyphIndex(0x05D1));
  EXPECT_EQ(mixed.Glyphs()[4].index, serif->GlyphIndex(0x05D0));

  for (const WString& text : {WString(u"\u0915\u093f"), WString(u"x\u0301 y")}) {
    for (int extra : {0, 2}) {
      const TextRun run(*serif, text, extra);
      int sum = 0;
      for (int a : run.Advances()) sum += a;
      EXPECT_EQ(sum, run.Width()) << extra;
    }
  }
  // A combining accent sits over its base, not after it.
  const TextRun accent(*serif, u"x\u0301", 0);
  ASSERT_EQ(accent.Glyphs().size(), 2u);
  EXPECT_LT(accent.Glyphs()[1].offset, accent.Width());
  // A mark takes no room of its own: one of the basic plane, one outside it
  // (two UTF-16 units) and a kana's voicing mark (one glyph with its kana).
  for (const WString& text : {WString(u"x\u0301"), WString(u"x\U0001D167"), WString(u"\u304b\u3099")}) {
    EXPECT_EQ(TextRun(*serif, text, 0).Width(), TextRun(*serif, text.substr(0, 1), 0).Width());
  }
}

// Text is read as a left-to-right paragraph by the bidirectional
// algorithm: a number inside a right-to-left word keeps its digits in
// order, and the spaces between words of two directions stay between them.
TEST(TextRun, RunsOfBothDirectionsAreOrderedForDisplay) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -30));
  ASSERT_TRUE(font);
  struct Case {
    const char* what;
    const char16_t* text;
    std::vector<char32_t> drawn;  // the characters whose glyphs are drawn, from left to right
  };
  const Case cases[] = {
      {"a number in Hebrew", u"\u05e9\u05dc\u05d5\u05dd 123",
       {U'1', U'2', U'3', U' ', 0x05DD, 0x05D5, 0x05DC, 0x05E9}},
      {"Hebrew between Latin words", u"ab \u05d0\u05d1 cd", {U'a', U'b', U' ', 0x05D1, 0x05D0, U' ', U'c', U'd'}},
      {"Latin between Hebrew words", u"\u05d0 ab \u05d1", {0x05D0, U' ', U'a', U'b', U' ', 0x05D1}},
      // Read from the right, "(" is drawn as ")" and the other way round.
      {"brackets in Hebrew", u"\u05d0(\u05d1)", {U'(', 0x05D1, U')', 0x05D0}},
  };
  for (const Case& c : cases) {
    const TextRun run(*font, c.text, 0);
    std::vector<UINT> expected;
    for (char32_t ch : c.drawn) expected.push_back(font->GlyphIndex(ch));
    std::vector<UINT> drawn;
    for (std::size_t i = 0; i < run.Glyphs().size(); ++i) {
      drawn.push_back(run.Glyphs()[i].index);
      if (i > 0) EXPECT_GT(run.Glyphs()[i].offset, run.Glyphs()[i - 1].offset) << c.what << " " << i;
    }
    EXPECT_EQ(drawn, expected) << c.what;
  }
}

// A letter drawn on its own between zero-width joiners takes the form it
// has inside a word, in the selected face and in a linked face alike (the
// joiners are shaped with the letter, whichever face has them), and the
// joiners take no room.
TEST(TextRun, JoinersGiveALetterDrawnAloneItsFormInAWord) {
  for (const char16_t* face : {u"DejaVu Sans", u"Liberation Sans"}) {
    const auto font = RealizedFont::Create(TestLogFont(face, -40));
    ASSERT_TRUE(font);
    auto visible = [&](WStringView text) {
      std::vector<UINT> glyphs;
      const TextRun run(*font, text, 0);
      for (const auto& g : run.Glyphs()) {
        std::vector<GlyphPathPoint> outline;
        font->GlyphPath(g.index, 0, 0, outline);
        if (!outline.empty()) glyphs.push_back(g.index);
      }
      return glyphs;
    };
    // beh at the end, in the middle and at the start of a word of three,
    // from left to right.
    const WString word = u"\u0628\u0628\u0628";
    const std::vector<UINT> forms = visible(word);
    ASSERT_EQ(forms.size(), 3u);
    const std::vector<UINT> alone = visible(u"\u0628");
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NE(forms[1], alone[0]);
    EXPECT_EQ(visible(u"\u200d\u0628\u200d"), std::vector<UINT>{forms[1]}) << "middle";
    EXPECT_EQ(visible(u"\u0628\u200d"), std::vector<UINT>{forms[2]}) << "start";
    EXPECT_EQ(visible(u"\u200d\u0628"), std::vector<UINT>{forms[0]}) << "end";
    EXPECT_EQ(TextRun(*font, u"\u200d\u0628\u200d", 0).Width(), TextRun(*font, word, 0).Advances()[1]);
  }
}

}  // namespace
