// The text box's layout: breaking lines between any two characters and at
// line feeds, spacing, alignment (a justified last line too), the full line
// table, double-byte characters, line thickness, faces the device lacks,
// fitting the frame and rescaling the styles with the frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/text/tests/TextBoxTestSupport.h"

namespace {

// The lines of a part's text, each with its line feed.
std::vector<std::string> Lines(CVwTextParts& part) {
  WorkOf w(part);
  std::vector<std::string> lines;
  for (int g = 0; g < w->lineCount; ++g)
    lines.emplace_back(reinterpret_cast<const char*>(w->text + w->lines[g].first), w->lines[g].count);
  return lines;
}

// A text box of equal advances laid out in a frame of the given width.
std::unique_ptr<CVwTextParts> Uniform(const std::string& text, double advance, double width,
                                      const TEXTBOXLAYOUT& layout = BoxLayout(), SHORT spacing = 0) {
  TEXTBOXLAYOUT l = layout;
  l.charSpacing = spacing;
  auto part = MakeTextBox(text, {}, {BoxStyle("DejaVu Sans", 240)}, nullptr, {0, 0, width, 300}, l);
  SetAdvances(*part, advance);
  WorkOf w(*part);
  w->lineCount = 1;
  w->lines[0] = TEXTBOXLINE{};
  w->lines[0].count = w->count;
  part->BreakLines(0);
  return part;
}

TEST(TextBoxLayout, LinesBreakBetweenCharactersAndAtLineFeeds) {
  struct Case {
    const char* text;
    double advance;
    double width;
    SHORT spacing;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"abcdefghij", 30, 100, 0, {"abc", "def", "ghi", "j"}},
      {"ab\ncd", 30, 1000, 0, {"ab\n", "cd"}},
      {"ab\n\ncd", 30, 1000, 0, {"ab\n", "\n", "cd"}},
      // No character wider than the frame leaves a line empty.
      {"abc", 150, 100, 0, {"a", "b", "c"}},
      // 50 % spacing puts 15 between characters of 30.
      {"abcd", 30, 100, 50, {"ab", "cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto part = Uniform(c.text, c.advance, c.width, BoxLayout(), c.spacing);
    EXPECT_EQ(Lines(*part), c.lines);
  }
}

TEST(TextBoxLayout, PositionsFollowSpacingButNeverFallBackMoreThanHalfACharacter) {
  struct Case {
    SHORT spacing;
    std::vector<double> positions;
  };
  const Case cases[] = {
      {0, {0, 30, 60, 90}},
      {50, {0, 45, 90, 135}},
      {-20, {0, 24, 48, 72}},
      {-200, {0, 15, 30, 45}},  // -60 each, held at half the 30 before
  };
  for (const Case& c : cases) {
    auto part = Uniform("abcd", 30, 1000, BoxLayout(), c.spacing);
    WorkOf w(*part);
    EXPECT_EQ(std::vector<double>(w->positions, w->positions + 4), c.positions) << c.spacing;
    EXPECT_EQ(w->lines[0].length, c.positions[3] + 30) << c.spacing;
  }
}

TEST(TextBoxLayout, JustifiedLinesAreSpreadTheLastOneToo) {
  auto part = Uniform("ab\ncde\nx", 20, 200, BoxLayout(TEXTBOXLAYOUT::kJustified));
  WorkOf w(*part);
  ASSERT_EQ(w->lineCount, 3);
  // "ab\n": 160 free between two characters; the line feed moves with the
  // last one.
  EXPECT_EQ(std::vector<double>(w->positions, w->positions + 3), (std::vector<double>{0, 180, 200}));
  EXPECT_EQ(w->lines[0].length, 200);
  // "cde\n": 140 free, 70 in each gap.
  EXPECT_EQ(std::vector<double>(w->positions + 3, w->positions + 7), (std::vector<double>{0, 90, 180, 200}));
  // The single character of the last line is centred.
  EXPECT_EQ(w->lines[2].start, 90);
  EXPECT_EQ(w->lines[2].length, 20);

  // The other alignments only move the line's start.
  for (LONG alignment : {TEXTBOXLAYOUT::kStart, TEXTBOXLAYOUT::kCentre, TEXTBOXLAYOUT::kEnd}) {
    auto other = Uniform("abc", 20, 200, BoxLayout(alignment));
    WorkOf o(*other);
    EXPECT_EQ(o->lines[0].start, alignment * 70.0);
    EXPECT_EQ(o->positions[2], 40);
  }
}

TEST(TextBoxLayout, BreakingPastTheLastLineDropsItAndItsText) {
  // One character a line: 600 wanted, 511 kept.
  auto part = MakeTextBox(std::string(600, 'a'), {}, {BoxStyle("DejaVu Sans", 240)}, nullptr, {0, 0, 50, 300});
  {
    WorkOf w(*part);
    for (int i = 0; i < w->count; ++i) w->advances[i] = 30;
    w->lineCount = 1;
    w->lines[0].count = w->count;
    EXPECT_EQ(part->BreakLines(0), 0);
    EXPECT_EQ(w->lineCount, 511);
    EXPECT_EQ(w->count, 511);
  }
  // Paragraphs the same way: 520 of "x\n".
  std::string paragraphs;
  for (int i = 0; i < 520; ++i) paragraphs += "x\n";
  auto text = Uniform(paragraphs, 30, 500);
  EXPECT_EQ(Lines(*text).size(), 511u);
  EXPECT_EQ(Lines(*text).back(), "x\n");
  WorkOf w(*text);
  EXPECT_EQ(w->count, 2 * 511);
}

TEST(TextBoxLayout, DoubleByteCharactersStayWholeWithTheirLeadBytesStyle) {
  CodePageScope japanese(932);
  ASSERT_TRUE(japanese.Ok());
  CScreenMeasuringDC dc;
  // "a", two katakana, "b"; the trail byte of the first starts in the
  // second style.
  const std::string text = "a\x83\x65\x83\x4c" "b";
  auto part = MakeTextBox(text, {0, 0, 1, 0, 0, 0}, {BoxStyle("IPAGothic", 240), BoxStyle("IPAGothic", 240, 0xFF)},
                          dc.Get());
  {
    WorkOf w(*part);
    EXPECT_GT(w->advances[1], 0);
    EXPECT_EQ(w->advances[2], 0);
    EXPECT_EQ(w->positions[2], w->positions[1] + w->advances[1]) << "the trail byte stands at the lead's end";
    // A frame that ends inside the second katakana breaks before its lead
    // byte.
    const double width = w->positions[3] + w->advances[3] / 2;
    SetBoxFrame(*part, {0, 0, width, 300});
  }
  {
    WorkOf w(*part);
    w->lineCount = 1;
    w->lines[0].count = w->count;
    part->BreakLines(0);
  }
  EXPECT_EQ(Lines(*part), (std::vector<std::string>{"a\x83\x65", "\x83\x4c" "b"}));
  // A change of the whole text gives the trail byte its lead byte's style.
  const DWORD size = 300;
  EXPECT_EQ(part->SetTextBoxAttribute(dc.Get(), CVwTextParts::kAttrSize, &size, nullptr, nullptr), 1);
  WorkOf w(*part);
  EXPECT_EQ(w->styleIndex[2], w->styleIndex[1]);
}

TEST(TextBoxLayout, FacesTheDeviceLacksFallBackToTheSize) {
  CodePageScope japanese(932);
  CScreenMeasuringDC dc;
  auto part = MakeTextBox("a\x83\x65", {}, {BoxStyle("No Such Face", 240)}, dc.Get());
  WorkOf w(*part);
  const double size = 254.0 * 240 / 720;
  EXPECT_DOUBLE_EQ(w->advances[0], size / 2);
  EXPECT_DOUBLE_EQ(w->advances[1], size);
  EXPECT_EQ(w->advances[2], 0);
}

TEST(TextBoxLayout, LineThicknessAndPlacement) {
  TEXTBOXLAYOUT layout = BoxLayout();
  layout.lineSpacing = 100;
  // "ab\n" in 24 points with its line feed in 48, then an empty line.
  auto part = MakeTextBox("ab\n", {0, 0, 1}, {BoxStyle("DejaVu Sans", 240), BoxStyle("DejaVu Sans", 480)}, nullptr,
                          {0, 0, 1000, 300}, layout);
  const double small = 254.0 * 240 / 720;
  const double large = 2 * small;
  WorkOf w(*part);
  w->lines[1] = TEXTBOXLINE{};
  w->lines[1].first = 3;
  w->lineCount = 2;
  part->PlaceLines(0);
  EXPECT_DOUBLE_EQ(w->lines[0].thickness, large);  // the line feed counts
  // An empty line takes the style before its start.
  EXPECT_DOUBLE_EQ(w->lines[1].thickness, large);
  EXPECT_DOUBLE_EQ(w->lines[1].cross, large + large);  // 100 % of the mean of the two
  struct Case {
    int line;
    int column;
    int style;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0, 2, 0}, Case{0, 3, 1}, Case{0, 9, 1}, Case{1, 0, 1}})
    EXPECT_EQ(part->GetStyleIndexAt(c.line, c.column), c.style) << c.line << "," << c.column;
  // The first line empty: the typing style.
  w->lines[0].count = 0;
  EXPECT_EQ(part->GetStyleIndexAt(0, 0), -1);
  EXPECT_DOUBLE_EQ(part->GetLineThickness(0), small);
}

TEST(TextBoxLayout, FramesFitTheirText) {
  auto part = Uniform("abc\nde", 20, 500);
  WorkOf w(*part);
  for (int g = 0; g < 2; ++g) w->lines[g].thickness = 50;
  w->lines[1].cross = 60;
  // Across: grown to the last line's end, shrunk only when forced.
  SetBoxFrame(*part, {0, 0, 500, 50});
  EXPECT_EQ(part->FitFrameAcross(0), 1);
  EXPECT_EQ(BoxFrame(*part).bottom, 110);
  SetBoxFrame(*part, {0, 0, 500, 400});
  EXPECT_EQ(part->FitFrameAcross(0), 0);
  EXPECT_EQ(part->FitFrameAcross(1), 1);
  EXPECT_EQ(BoxFrame(*part).bottom, 110);
  // Along: the longest line and 2 more.
  part->FitFrameToLines();
  EXPECT_EQ(BoxFrame(*part).right, 62);
  // At least as wide as the largest size.
  SetBoxFrame(*part, {0, 0, 10, 110});
  EXPECT_EQ(part->WidenFrameForLargestSize(), 1);
  EXPECT_NEAR(BoxFrame(*part).right, 254.0 * 240 / 720, 1e-9);
  EXPECT_EQ(part->WidenFrameForLargestSize(), 0);
}

const char* const kPangram = "The quick brown fox jumps over the lazy dog and away";

TEST(TextBoxLayout, UniformScalingKeepsTheNumberOfLines) {
  TextTestApp t;
  CScreenMeasuringDC dc;
  auto part = MakeTextBox(kPangram, {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get(), {0, 0, 600, 300});
  const std::size_t lines = Lines(*part).size();
  ASSERT_GT(lines, 1u);
  for (double factor : {1.5, 0.6}) {
    part->Scale(nullptr, factor, factor, 0, 0);
    EXPECT_EQ(Lines(*part).size(), lines) << factor;
  }
  WorkOf w(*part);
  EXPECT_NEAR(w->styles[0].size, 240 * 1.5 * 0.6, 240 * 0.1);
}

TEST(TextBoxLayout, StretchingAlongOneAxisChangesTheShapeOfTheCharacters) {
  TextTestApp t;
  CScreenMeasuringDC dc;
  auto part = MakeTextBox("Stretch", {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get(), {0, 0, 1000, 300});
  {
    // Narrower: the width in percent.
    WorkOf w(*part);
    part->StretchStylesX(dc.Get(), 0.5);
    EXPECT_EQ(w->styles[0].shapeMode, TEXTBOXSTYLE::kWidthPercent);
    EXPECT_EQ(w->styles[0].widthPercent, 50);
    EXPECT_EQ(w->styles[0].size, 240);
  }
  auto wide = MakeTextBox("Stretch", {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get(), {0, 0, 1000, 300});
  {
    // Wider: a larger size whose height is brought back.
    WorkOf w(*wide);
    wide->StretchStylesX(dc.Get(), 2);
    EXPECT_EQ(w->styles[0].size, 480);
    EXPECT_EQ(w->styles[0].shapeMode, TEXTBOXSTYLE::kHeightPercent);
    EXPECT_NEAR(w->styles[0].heightPercent, 50, 2);
  }
  // A scale of the frame along x stretches the text and keeps the frame's
  // height.
  auto scaled = MakeTextBox("Stretch", {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get(), {0, 0, 1000, 300});
  const DRECT before = BoxFrame(*scaled);
  scaled->Scale(nullptr, 2, 1, 0, 0);
  EXPECT_NEAR(BoxFrame(*scaled).bottom - BoxFrame(*scaled).top, before.bottom - before.top, 2);
  EXPECT_NEAR(BoxFrame(*scaled).right, 2 * before.right, 1e-9);
  WorkOf w(*scaled);
  EXPECT_EQ(w->styles[0].shapeMode, TEXTBOXSTYLE::kHeightPercent);
}

TEST(TextBoxLayout, SizeSearchFindsTheSizeOfAMetric) {
  TextTestApp t;
  CScreenMeasuringDC dc;
  CVwTextParts part;
  TEXTMETRICA tm{};
  const TEXTBOXSTYLE at240 = BoxStyle("DejaVu Sans", 240);
  part.GetStyleMetrics(dc.Get(), at240, &tm);
  for (WORD from : {WORD{100}, WORD{2000}}) {
    const int size = part.FindSizeForMetric(dc.Get(), BoxStyle("DejaVu Sans", from), tm.tmHeight,
                                            CVwTextParts::kMetricHeight);
    TEXTMETRICA found{};
    part.GetStyleMetrics(dc.Get(), BoxStyle("DejaVu Sans", static_cast<WORD>(size)), &found);
    EXPECT_NEAR(found.tmHeight, tm.tmHeight, 4) << from;
    EXPECT_NEAR(size, 240, 10) << from;
  }
  // Targets beyond the range of sizes end at its limits.
  EXPECT_EQ(part.FindSizeForMetric(dc.Get(), BoxStyle("DejaVu Sans", 10), 0, CVwTextParts::kMetricHeight), 10);
  EXPECT_EQ(part.FindSizeForMetric(dc.Get(), BoxStyle("DejaVu Sans", 9990), 1e6, CVwTextParts::kMetricWidth), 9990);
}

}  // namespace
