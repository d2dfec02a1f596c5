// Emoji that only a colour face has are drawn from it, in its colours:
// among the pinned fonts only Noto Color Emoji, a face of colour bitmaps
// alone, has the thumbs-up, the skin tones and the regional indicators;
// DejaVu Sans has neither, but has a black-and-white victory hand, and
// FreeSerif has a black-and-white star.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/gdi/text/fonts/RealizedFont.h"
#include "platform/gdi/text/glyphs/ColourGlyphImage.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/gdi/text/output/TextRun.h"
#include "platform/gdi/text/tests/TextDc.h"

namespace {

constexpr char16_t kColourFace[] = u"Noto Color Emoji";

std::string PictureFile(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(TestOutputPath("test-output")) / "colour-glyphs";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A pixel a person calls coloured: far from any grey (text drawn in black
// on white, and its anti-aliased edges, are grey).
bool Coloured(COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

int ColouredPixels(const TextDc& dc, int width, int height) {
  int count = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) count += Coloured(dc.At(x, y));
  }
  return count;
}

// The points and types of the path a text makes.
struct Path {
  std::vector<POINT> points;
  std::vector<BYTE> types;
  bool operator==(const Path& other) const {
    return types == other.types && std::equal(points.begin(), points.end(), other.points.begin(), other.points.end(),
                                              [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; });
  }
};

// On a baseline: the cells of two faces differ.
Path TextPath(HDC dc, const WString& text) {
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  BeginPath(dc);
  TextOutW(dc, 20, 70, text.data(), static_cast<int>(text.size()));
  EndPath(dc);
  Path path;
  const int count = GetPath(dc, nullptr, nullptr, 0);
  path.points.resize(std::max(count, 0));
  path.types.resize(std::max(count, 0));
  if (count > 0) GetPath(dc, path.points.data(), path.types.data(), count);
  AbortPath(dc);
  return path;
}

// Each emoji sequence is one glyph of the colour face, as wide as the
// face's own picture for it, drawn in colour: the same pixels as the
// colour face selected itself draws.
struct SequenceCase {
  const char* name;
  const char16_t* text;
};

class EmojiInALatinFace : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(EmojiInALatinFace, IsOneGlyphOfTheColourFaceDrawnInItsColours) {
  const SequenceCase& c = GetParam();
  const WString text = c.text;
  const auto latin = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -48));
  const auto colour = RealizedFont::Create(TestLogFont(kColourFace, -48));
  ASSERT_TRUE(latin && colour);
  ASSERT_EQ(colour->FaceName(), kColourFace) << "the colour emoji face is not installed";

  const TextRun run(*latin, text, 0);
  const TextRun alone(*colour, text, 0);
  ASSERT_EQ(alone.Glyphs().size(), 1u) << "the colour face itself makes no one glyph of the sequence";
  ASSERT_EQ(run.Glyphs().size(), 1u) << "the sequence is not one glyph";
  const UINT glyph = run.Glyphs()[0].index;
  EXPECT_EQ(glyph & 0xFFFF, alone.Glyphs()[0].index);
  // The glyph is the colour face's, linked for the sequence's emoji.
  UINT link = 0;
  EXPECT_EQ(latin->DrawingFace(0x1F525, &link).FaceName(), kColourFace);
  EXPECT_EQ(glyph >> 16, link);
  EXPECT_EQ(run.Width(), alone.Width());
  EXPECT_GT(run.Width(), 48);

  TextDc drawn(200, 100, TestLogFont(u"DejaVu Sans", -48));
  TextDc reference(200, 100, TestLogFont(kColourFace, -48));
  for (TextDc* dc : {&drawn, &reference}) {
    SetTextAlign(dc->hdc, TA_BASELINE | TA_LEFT);
    TextOutW(dc->hdc, 20, 70, text.data(), static_cast<int>(text.size()));
  }
  ASSERT_TRUE(WriteDcPng(drawn.hdc, PictureFile(std::string(c.name) + ".png")));
  // Much of a 48-pixel emoji is coloured: a box, in black, has nothing.
  EXPECT_GT(ColouredPixels(drawn, 200, 100), 300);
  EXPECT_EQ(drawn.Snapshot(), reference.Snapshot());
}

INSTANTIATE_TEST_SUITE_P(Sequences, EmojiInALatinFace,
                         ::testing::Values(SequenceCase{"ThumbsUp", u"\U0001F44D"},
                                           SequenceCase{"ThumbsUpWithASkinTone", u"\U0001F44D\U0001F3FD"},
                                           SequenceCase{"FlagOfFrance", u"\U0001F1EB\U0001F1F7"},
                                           SequenceCase{"WomanAstronautJoined", u"\U0001F469\u200D\U0001F680"},
                                           // DejaVu Sans has the hand and the heart in black and white,
                                           // not the skin tone or the fire.
                                           SequenceCase{"VictoryHandWithASkinTone", u"\u270C\U0001F3FD"},
                                           SequenceCase{"HeartOnFireJoined", u"\u2764\uFE0F\u200D\U0001F525"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A character the text face has in black and white is drawn from the
// colour face where it is an emoji: by its own default (the grinning face)
// or as U+FE0F asks (the heart); where U+FE0E asks for text, or it is text
// by its own default (the heart alone), it stays the text face's black
// glyph. Its outline (text in a path) is the text face's, whatever it asks.
TEST(ColourGlyph, ACharacterIsDrawnInColourWhereItsPresentationIsEmoji) {
  const auto latin = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -48));
  ASSERT_TRUE(latin);
  const struct {
    const char* name;
    const char16_t* text;
    bool colour;
  } cases[] = {
      {"GrinningFace", u"\U0001F600", true},
      {"HeartAskedToBeAnEmoji", u"\u2764\uFE0F", true},
      {"GrinningFaceAskedToBeText", u"\U0001F600\uFE0E", false},
      {"Heart", u"\u2764", false},
      {"HeartAskedToBeText", u"\u2764\uFE0E", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WString text = c.text;
    std::size_t length = 0;
    const UINT own = latin->GlyphIndex(CodePointAt(text, 0, &length));
    ASSERT_NE(own, 0u) << "DejaVu Sans lacks the character";
    const TextRun drawn(*latin, text, 0);
    ASSERT_FALSE(drawn.Glyphs().empty());
    const UINT glyph = drawn.Glyphs()[0].index;
    EXPECT_EQ(latin->IsColourGlyph(glyph), c.colour);
    if (!c.colour) EXPECT_EQ(glyph, own);
    const TextRun outlined(*latin, text, 0, nullptr, RealizedFont::GlyphUse::kOutline);
    ASSERT_FALSE(outlined.Glyphs().empty());
    EXPECT_EQ(outlined.Glyphs()[0].index, own);

    TextDc dc(200, 100, TestLogFont(u"DejaVu Sans", -48));
    SetTextAlign(dc.hdc, TA_BASELINE | TA_LEFT);
    TextOutW(dc.hdc, 20, 70, text.data(), static_cast<int>(text.size()));
    ASSERT_TRUE(WriteDcPng(dc.hdc, PictureFile(std::string("presentation-") + c.name + ".png")));
    if (c.colour) {
      EXPECT_GT(ColouredPixels(dc, 200, 100), 300);
    } else {
      EXPECT_EQ(ColouredPixels(dc, 200, 100), 0);
    }
  }
}

// Turned, slanted and bold text draws its emoji turned, slanted and placed
// as the colour face itself draws them.
struct StyleCase {
  const char* name;
  LONG weight;
  LONG escapement;
  BYTE italic;
};

class EmojiInAStyledLatinFace : public ::testing::TestWithParam<StyleCase> {};

TEST_P(EmojiInAStyledLatinFace, DrawsAsTheColourFaceDraws) {
  const StyleCase& c = GetParam();
  const WString text = u"A\U0001F44D\U0001F3FD\U0001F1EB\U0001F1F7";
  LOGFONTW latinFont = TestLogFont(u"DejaVu Sans", -40, c.weight, c.escapement);
  latinFont.lfItalic = c.italic;
  LOGFONTW colourFont = TestLogFont(kColourFace, -40, c.weight, c.escapement);
  colourFont.lfItalic = c.italic;
  TextDc drawn(320, 320, latinFont);
  TextDc reference(320, 320, colourFont);
  // The colour face has no A: both draw it from the same face, as they
  // draw the emoji.
  for (TextDc* dc : {&drawn, &reference}) {
    SetTextAlign(dc->hdc, TA_BASELINE | TA_LEFT);
    TextOutW(dc->hdc, 60, 260, text.data() + 1, static_cast<int>(text.size()) - 1);
  }
  ASSERT_TRUE(WriteDcPng(drawn.hdc, PictureFile(std::string("styled-") + c.name + ".png")));
  EXPECT_GT(ColouredPixels(drawn, 320, 320), 800);
  EXPECT_EQ(drawn.Snapshot(), reference.Snapshot());
  // The ink runs along the turned baseline: up the page for a quarter turn.
  const RECT ink = drawn.Ink();
  if (c.escapement == 900) {
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
    EXPECT_LE(ink.bottom, 262);
  } else {
    EXPECT_GT(ink.right - ink.left, ink.bottom - ink.top);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, EmojiInAStyledLatinFace,
                         ::testing::Values(StyleCase{"regular", FW_NORMAL, 0, 0},
                                           StyleCase{"bold", FW_BOLD, 0, 0},
                                           StyleCase{"italic", FW_NORMAL, 0, 1},
                                           StyleCase{"turned", FW_NORMAL, 900, 0},
                                           StyleCase{"slanted", FW_NORMAL, 300, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A text drawn between the letters around it: the emoji's picture lies in
// its own advance, the letters keep theirs.
TEST(ColourGlyph, AnEmojiBetweenLettersTakesItsAdvanceAndLeavesTheLettersBlack) {
  TextDc dc(400, 100, TestLogFont(u"DejaVu Sans", -40));
  const WString text = u"H\U0001F44DH";
  SetTextAlign(dc.hdc, TA_BASELINE | TA_LEFT);
  TextOutW(dc.hdc, 10, 70, text.data(), static_cast<int>(text.size()));
  int h = 0;
  GetCharWidth32W(dc.hdc, 'H', 'H', &h);
  SIZE emoji{}, all{};
  GetTextExtentPoint32W(dc.hdc, text.data() + 1, 2, &emoji);
  GetTextExtentPoint32W(dc.hdc, text.data(), static_cast<int>(text.size()), &all);
  EXPECT_EQ(all.cx, 2 * h + emoji.cx);
  ASSERT_TRUE(WriteDcPng(dc.hdc, PictureFile("between-letters.png")));
  // Coloured pixels lie only within the emoji's advance; the letters are
  // grey.
  int left = 400, right = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (!Coloured(dc.At(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
    }
  }
  EXPECT_GE(left, 10 + h - 1);
  EXPECT_LE(right, 10 + h + emoji.cx + 1);
  EXPECT_GT(right - left, emoji.cx / 2);
}

// Text in a path and glyph outlines take a character only a colour face has
// from a face with outlines that has it; with none, the selected face's
// box, as for a character no face has: never a colour face's glyph, which
// has no outline to give.
TEST(ColourGlyph, OutlinesComeFromAFaceWithOutlines) {
  // The colour face selected: its star comes from FreeSerif's outline.
  TextDc colour(200, 100, TestLogFont(kColourFace, -40));
  TextDc serif(200, 100, TestLogFont(u"FreeSerif", -40));
  const WString star = u"\u2B50";
  const Path fromColour = TextPath(colour.hdc, star);
  EXPECT_FALSE(fromColour.points.empty());
  EXPECT_TRUE(fromColour == TextPath(serif.hdc, star));
  // Drawn, it is the colour face's own picture.
  TextOutW(colour.hdc, 20, 20, star.data(), 1);
  EXPECT_GT(ColouredPixels(colour, 200, 100), 200);

  // DejaVu Sans selected: no face with outlines has the thumbs-up, so the
  // path and the glyph outline hold DejaVu's box, as for a Javanese letter,
  // which no face has.
  TextDc latin(200, 100, TestLogFont(u"DejaVu Sans", -40));
  const Path box = TextPath(latin.hdc, u"\U0001F44D");
  EXPECT_FALSE(box.points.empty());
  EXPECT_TRUE(box == TextPath(latin.hdc, u"\uA984"));
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -40));
  ASSERT_TRUE(font);
  const MAT2 identity = IdentityMat2();
  GLYPHMETRICS gm{}, boxGm{};
  const DWORD size = GetGlyphOutlineW(latin.hdc, 0x1F44D, GGO_NATIVE, &gm, 0, nullptr, &identity);
  EXPECT_EQ(size, GetGlyphOutlineW(latin.hdc, 0, GGO_NATIVE | GGO_GLYPH_INDEX, &boxGm, 0, nullptr, &identity));
  EXPECT_GT(size, 0u);
  // Drawn, it is the colour face's.
  EXPECT_NE(font->DrawnGlyph(0x1F44D), 0u);
}

// A colour face of layered outlines draws its glyph from the layers, in its
// palette's colours, and gives the glyph's own outline where an outline is
// asked for. The fixture is a TrueType face of one glyph, a black square
// (U+25A0) from 50 to 950 units of its em of 1000 across and from 0 to
// 900 up, whose colour layers are its left half in red and its right half
// in blue.
TEST(ColourGlyph, ALayeredGlyphIsDrawnInItsPalettesColoursAndKeepsItsOutline) {
  FontMatch face;
  face.file = std::string(std::getenv("KAVELO_TEST_DATA")) + "/colour-squares.ttf";
  face.family = "Colour Squares";
  face.faceName = u"Colour Squares";
  const auto font = RealizedFont::CreateForFace(face, TestLogFont(u"Colour Squares", -100));
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->HasOutlines());
  const UINT square = font->GlyphIndex(0x25A0);
  ASSERT_NE(square, 0u);
  EXPECT_TRUE(font->IsColourGlyph(square));
  // Its origin at (10, 110): the square covers x 15 to 105 and y 20 to 110.
  const auto placed = font->ColourGlyph(square, 10, 110);
  ASSERT_TRUE(placed);
  const std::vector<RECT> pieces = ColourGlyphImage::Pieces(*placed, RECT{0, 0, 200, 200});
  ASSERT_EQ(pieces.size(), 1u);
  const ColourGlyphImage image(*placed, pieces[0]);
  ASSERT_FALSE(image.Empty());
  EXPECT_NEAR(image.X(), 15, 1);
  EXPECT_NEAR(image.X() + image.Width(), 105, 1);
  const auto at = [&](int x, int y) { return image.Pixels()[(y - image.Y()) * image.Width() + (x - image.X())]; };
  EXPECT_EQ(at(30, 65), 0xFFFF0000u) << "the left half is red";
  EXPECT_EQ(at(90, 65), 0xFF0000FFu) << "the right half is blue";
  // As an outline it is the square, one figure.
  std::vector<GlyphPathPoint> outline;
  font->GlyphPath(font->OutlineGlyph(0x25A0), 10, 110, outline);
  ASSERT_FALSE(outline.empty());
  double left = 1e9, right = -1e9;
  int figures = 0;
  for (const GlyphPathPoint& p : outline) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    figures += (p.type & PT_CLOSEFIGURE) != 0;
  }
  EXPECT_EQ(figures, 1);
  EXPECT_NEAR(left, 15, 0.01);
  EXPECT_NEAR(right, 105, 0.01);
}

// A colour face of bitmaps alone is offered by no font list: it has no
// letters to set a text in.
TEST(ColourGlyph, TheColourFaceIsNotAFontToChoose) {
  TextDc dc(10, 10, TestLogFont(u"DejaVu Sans", -10));
  bool offered = false;
  EnumFontFamiliesW(
      dc.hdc, nullptr,
      [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data) {
        if (WString(lf->lfFaceName) == kColourFace) *reinterpret_cast<bool*>(data) = true;
        return 1;
      },
      reinterpret_cast<LPARAM>(&offered));
  EXPECT_FALSE(offered);
}

}  // namespace
