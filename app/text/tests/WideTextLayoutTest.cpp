// The wide-character text layout: lines at CR, clusters from the
// complex-script module (and plain units without it), character and line
// spacing, alignment and justification, and clusters on an arc.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "app/text/tests/TextTestSupport.h"
#include "app/text/widetext/WideTextContext.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

constexpr const char16_t* kDevanagari = u"\u0928\u092e\u0938\u094d\u0924\u0947";  // namaste
constexpr const char16_t* kArabic = u"\u0645\u0631\u062d\u0628\u0627";             // marhaba

class WideTextLayout : public ::testing::Test {
 protected:
  TextTestApp app;
  TextPicture screen{1000, 300, 96};
  CDC* Dc() { return screen.Dc(); }
};

// Cluster starts of a line: (first unit, length) pairs.
std::vector<std::pair<int, int>> Clusters(const WIDE_TEXT_LAYOUT& b, int line) {
  std::vector<std::pair<int, int>> out;
  const WIDE_TEXT_LINE& l = b.lines[line];
  for (int i = l.first; i < l.first + l.count && b.text[i] != 13; i += std::max<int>(b.clusterLengths[i], 1))
    out.emplace_back(i, b.clusterLengths[i]);
  return out;
}

double SumOfAdvances(const WIDE_TEXT_LAYOUT& b, int line) {
  double sum = 0;
  for (auto [unit, length] : Clusters(b, line)) sum += b.advances[unit];
  return sum;
}

TEST_F(WideTextLayout, LinesSplitAtCarriageReturns) {
  struct Case {
    const char16_t* text;
    int lines;
    std::vector<int> counts;  // units per line, CR included
  };
  const Case cases[] = {
      {u"", 1, {0}},
      {u"AB", 1, {2}},
      {u"A\rB", 2, {2, 1}},
      {u"AB\r", 2, {3, 0}},  // a closing CR gives an empty last line
      {u"\r\r", 3, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    auto part = MakeWide(c.text, "DejaVu Sans", 240);
    const auto b = WideLayout(*part, Dc());
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lineCount, c.lines);
    for (int i = 0; i < c.lines; ++i) {
      EXPECT_EQ(b->lines[i].count, c.counts[i]);
      if (c.counts[i] == 0) {
        EXPECT_EQ(b->lines[i].width, 0);
      }
    }
  }
}

TEST_F(WideTextLayout, LatinKeepsTheWidthOfEveryUnit) {
  app.WithScripts();
  ASSERT_TRUE(app.App().m_script.Complete());
  auto part = MakeWide(u"Label 7", "DejaVu Serif", 240);
  const auto b = WideLayout(*part, Dc());
  EXPECT_EQ(Clusters(*b, 0).size(), 7u);
  // Measured as one pixel a unit, in the part's font.
  CFont font;
  part->CreateTextFont(Dc(), &font, 0);
  const int saved = Dc()->SaveDC();
  Dc()->SetMapMode(MM_TEXT);
  CSelectedFont selected(Dc(), &font);
  for (int i = 0; i < 7; ++i) {
    SIZE s{};
    GetTextExtentPoint32W(Dc()->GetSafeHdc(), part->GetWideText() + i, 1, &s);
    EXPECT_EQ(b->advances[i], s.cx) << i;
  }
  Dc()->RestoreDC(saved);
  EXPECT_EQ(part->ShapeComplexLine(Dc(), 0, b.get()), 0);
}

TEST_F(WideTextLayout, ComplexScriptClustersAddUpToTheLine) {
  app.WithScripts();
  struct Case {
    const char16_t* text;
    const char* face;
    std::vector<std::pair<int, int>> clusters;
  };
  const Case cases[] = {
      // sa, virama, ta and the vowel sign e are one syllable.
      {kDevanagari, "FreeSerif", {{0, 1}, {1, 1}, {2, 4}}},
      {kArabic, "FreeSerif", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      // Latin and Arabic on one line; the closing CR is not shaped.
      {u"Disc \u0645\u0631\u062d\u0628\u0627\r", "FreeSans",
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}},
  };
  for (const Case& c : cases) {
    auto part = MakeWide(c.text, c.face, 360);
    const auto b = WideLayout(*part, Dc());
    EXPECT_EQ(Clusters(*b, 0), c.clusters) << c.face;
    EXPECT_GT(b->lines[0].width, 0);
    EXPECT_DOUBLE_EQ(SumOfAdvances(*b, 0), b->lines[0].width) << c.face;
    for (int i = 0; i < b->unitCount; ++i) {
      if (b->clusterLengths[i] == 0) {
        EXPECT_EQ(b->advances[i], 0) << i;
      }
    }
  }
}

TEST_F(WideTextLayout, CharactersTheFaceLacksKeepTheWidthsTheyAreDrawnAt) {
  app.WithScripts();
  // The line is shaped for its Arabic; the kanji, which the face lacks, are
  // drawn from a linked face and must be spaced by that face's advances.
  const WString text = u"\u0645\u0631\u062d\u0628\u0627 \u65e5\u672c";
  auto part = MakeWide(text, "DejaVu Sans", 300);
  const auto b = WideLayout(*part, Dc());
  CFont font;
  part->CreateTextFont(Dc(), &font, 0);
  const int saved = Dc()->SaveDC();
  Dc()->SetMapMode(MM_TEXT);
  CSelectedFont selected(Dc(), &font);
  for (int i = 6; i < 8; ++i) {
    SIZE s{};
    GetTextExtentPoint32W(Dc()->GetSafeHdc(), text.data() + i, 1, &s);
    EXPECT_EQ(b->advances[i], s.cx) << i;
    EXPECT_GT(s.cx, 300 * 96 / 254 * 9 / 10) << "a full-width advance";
  }
  Dc()->RestoreDC(saved);
}

// An emoji sequence the face lacks is one cluster, drawn whole from a
// colour face and as wide as it is drawn there: the thumbs-up with its skin
// tone and the flag of France, after Latin letters or alone on their line.
// So is an emoji the face has in black and white, drawn from the colour
// face as an emoji by its own default or as U+FE0F asks (the grinning face,
// the heart), and a heart U+FE0E keeps in the face: each as wide as it is
// drawn. (The heart with U+FE0F was as wide as the face's own.)
TEST_F(WideTextLayout, EmojiSequencesAreOneClusterAsWideAsTheyAreDrawn) {
  app.WithScripts();
  struct Case {
    const char16_t* text;
    std::vector<std::pair<int, int>> clusters;
  };
  const Case cases[] = {
      {u"OK 👍🏽 🇫🇷", {{0, 1}, {1, 1}, {2, 1}, {3, 4}, {7, 1}, {8, 4}}},
      {u"👍🏽🇫🇷", {{0, 4}, {4, 4}}},
      {u"A😀\u2764\uFE0F\u2764\uFE0E", {{0, 1}, {1, 2}, {3, 2}, {5, 2}}},
  };
  for (const Case& c : cases) {
    auto part = MakeWide(c.text, "DejaVu Sans", 300);
    const auto b = WideLayout(*part, Dc());
    ASSERT_EQ(Clusters(*b, 0), c.clusters);
    CFont font;
    part->CreateTextFont(Dc(), &font, 0);
    const int saved = Dc()->SaveDC();
    Dc()->SetMapMode(MM_TEXT);
    CSelectedFont selected(Dc(), &font);
    for (auto [unit, length] : c.clusters) {
      SIZE s{};
      GetTextExtentPoint32W(Dc()->GetSafeHdc(), part->GetWideText() + unit, length, &s);
      EXPECT_EQ(b->advances[unit], s.cx) << unit;
    }
    Dc()->RestoreDC(saved);
    EXPECT_DOUBLE_EQ(SumOfAdvances(*b, 0), b->lines[0].width);
  }
}

TEST_F(WideTextLayout, WithoutTheModuleOrOneOfItsCallsTextLaysOutPlainly) {
  app.WithScripts();
  const SCRIPT_ENTRY_POINTS bound = app.App().m_script;
  struct Case {
    const char* what;
    void (*change)(SCRIPT_ENTRY_POINTS&);
  };
  const Case cases[] = {
      {"no module", [](SCRIPT_ENTRY_POINTS& s) { s = SCRIPT_ENTRY_POINTS{}; }},
      {"no ScriptBreak", [](SCRIPT_ENTRY_POINTS& s) { s.ScriptBreak = nullptr; }},
      {"no ScriptFreeCache", [](SCRIPT_ENTRY_POINTS& s) { s.ScriptFreeCache = nullptr; }},
      {"no module handle", [](SCRIPT_ENTRY_POINTS& s) { s.module = nullptr; }},
  };
  auto part = MakeWide(kDevanagari, "FreeSerif", 360);
  for (const Case& c : cases) {
    SCRIPT_ENTRY_POINTS changed = bound;
    c.change(changed);
    app.App().m_script = changed;
    const auto b = WideLayout(*part, Dc());
    EXPECT_EQ(Clusters(*b, 0).size(), 6u) << c.what;
    EXPECT_DOUBLE_EQ(SumOfAdvances(*b, 0), b->lines[0].width) << c.what;
    EXPECT_EQ(part->ShapeComplexLine(Dc(), 0, b.get()), 0) << c.what;
  }
  app.App().m_script = bound;  // freed with the application
}

// Stands between the layout and the module's ScriptShape: records the
// glyph room each call is given and can refuse a call as too small.
struct ShapeSpy {
  static inline decltype(&::ScriptShape) real = nullptr;
  static inline std::vector<int> rooms;
  static inline int refusals = 0;
  static HRESULT Shape(HDC dc, SCRIPT_CACHE* cache, const WCHAR* chars, int count, int room, SCRIPT_ANALYSIS* a,
                       WORD* glyphs, WORD* clusters, SCRIPT_VISATTR* visual, int* made) {
    rooms.push_back(room);
    if (refusals > 0) {
      --refusals;
      return E_OUTOFMEMORY;
    }
    return real(dc, cache, chars, count, room, a, glyphs, clusters, visual, made);
  }
};

TEST_F(WideTextLayout, EachItemIsShapedInTheRoomLeftAndATooSmallRoomGrows) {
  app.WithScripts();
  const SCRIPT_ENTRY_POINTS bound = app.App().m_script;
  // Latin, Devanagari and Latin again: three items, at units 0, 4 and 11.
  auto part = MakeWide(u"abc \u0928\u092e\u0938\u094d\u0924\u0947 def", "FreeSerif", 300);
  const auto plain = WideLayout(*part, Dc());
  const int m = 14;
  const int room = RoundHalfAway(1.5 * m + 16);
  ShapeSpy::real = bound.ScriptShape;
  app.App().m_script.ScriptShape = &ShapeSpy::Shape;
  ShapeSpy::rooms.clear();
  const auto spied = WideLayout(*part, Dc());
  EXPECT_EQ(ShapeSpy::rooms, (std::vector<int>{room, room - 4, room - 11}));
  // A refusal doubles the buffers and the same item is shaped again.
  ShapeSpy::rooms.clear();
  ShapeSpy::refusals = 1;
  const auto grown = WideLayout(*part, Dc());
  EXPECT_EQ(ShapeSpy::rooms, (std::vector<int>{room, 2 * room, 2 * room - 4, 2 * room - 11}));
  app.App().m_script = bound;
  for (const auto* b : {spied.get(), grown.get()}) {
    EXPECT_EQ(Clusters(*b, 0), Clusters(*plain, 0));
    EXPECT_DOUBLE_EQ(b->lines[0].width, plain->lines[0].width);
  }
}

// The clusters of line 0 from the left (horizontal text): their first
// units by position.
std::vector<int> DisplayOrder(const WIDE_TEXT_LAYOUT& b) {
  std::vector<std::pair<double, int>> placed;
  for (auto [unit, length] : Clusters(b, 0)) placed.emplace_back(b.positions[unit], unit);
  std::sort(placed.begin(), placed.end());
  std::vector<int> units;
  for (auto [position, unit] : placed) units.push_back(unit);
  return units;
}

// Right-to-left words read from the right; a line reads in the direction
// of its first letter, so that a line that begins in Hebrew has its first
// word rightmost, as the text sheet's input box shows it.
TEST_F(WideTextLayout, RightToLeftTextIsPlacedFromTheRight) {
  app.WithScripts();
  struct Case {
    const char* what;
    const char16_t* text;
    std::vector<int> fromLeft;  // first units of the clusters, from the left
  };
  const Case cases[] = {
      {"Hebrew", u"\u05e9\u05dc\u05d5\u05dd", {3, 2, 1, 0}},
      {"Arabic", kArabic, {4, 3, 2, 1, 0}},
      {"Latin, then Hebrew", u"ab \u05d0\u05d1", {0, 1, 2, 4, 3}},
      {"a number in Hebrew", u"\u05d0\u05d1 12", {3, 4, 2, 1, 0}},
      // Hebrew, Latin, Arabic: the Arabic word leftmost, the Hebrew word
      // rightmost, "Hello" between them from the left.
      {"Hebrew, then Latin and Arabic", u"\u05e9\u05dc\u05d5\u05dd Hello \u0645\u0631\u062d\u0628\u0627",
       {15, 14, 13, 12, 11, 10, 5, 6, 7, 8, 9, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    auto part = MakeWide(c.text, "DejaVu Sans", 240);
    const auto b = WideLayout(*part, Dc());
    EXPECT_EQ(DisplayOrder(*b), c.fromLeft) << c.what;
    // Abutting, as any line: the first from the left at 0, each after the
    // one before it.
    const std::vector<int> order = DisplayOrder(*b);
    double end = 0;
    for (int unit : order) {
      EXPECT_DOUBLE_EQ(b->positions[unit], end) << c.what << " " << unit;
      end += b->advances[unit];
    }
    EXPECT_DOUBLE_EQ(b->lines[0].width, end) << c.what;
  }
}

TEST_F(WideTextLayout, JustifiedRightToLeftTextSpreadsFromTheLeft) {
  app.WithScripts();
  auto part = MakeWide(u"\u05e9\u05dc\u05d5\u05dd", "DejaVu Sans", 240);
  part->Format().alignment = TEXTFORMAT::kJustified;
  const auto plain = WideLayout(*part, Dc());
  const DRECT frame{0, 0, plain->lines[0].width + 30, 100};
  part->SetFrameDRect(&frame);
  const auto justified = WideLayout(*part, Dc(), 0);
  // The last letter is leftmost and stays; the first moves all the slack.
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(justified->positions[i] - plain->positions[i], 10.0 * (3 - i), 1e-9) << i;
}

// Letters of a joining script are drawn one cluster at a time, each with
// zero-width joiners where it joins its neighbours, and measured as drawn.
TEST_F(WideTextLayout, ArabicClustersJoinTheirNeighboursInTheirWord) {
  app.WithScripts();
  constexpr BYTE kBefore = WIDE_TEXT_LAYOUT::kJoinsBefore;
  constexpr BYTE kAfter = WIDE_TEXT_LAYOUT::kJoinsAfter;
  struct Case {
    const char* what;
    const char16_t* text;
    const char* face;
    std::vector<BYTE> joins;  // per unit
  };
  const Case cases[] = {
      // meem joins reh; reh does not join what follows; hah, beh, alef join.
      {"a word", kArabic, "DejaVu Sans", {kAfter, kBefore, kAfter, kBefore | kAfter, kBefore}},
      {"a word in a face without Arabic", kArabic, "Liberation Sans",
       {kAfter, kBefore, kAfter, kBefore | kAfter, kBefore}},
      // A mark between two letters does not part them; it is in the first
      // letter's cluster.
      {"a mark", u"\u0628\u064e\u0628", "DejaVu Sans", {kAfter, 0, kBefore}},
      {"two words", u"\u0628\u0628 \u0628", "DejaVu Sans", {kAfter, kBefore, 0, 0}},
      {"Hebrew does not join", u"\u05d0\u05d1", "DejaVu Sans", {0, 0}},
  };
  for (const Case& c : cases) {
    auto part = MakeWide(c.text, c.face, 300);
    const auto b = WideLayout(*part, Dc());
    const std::vector<BYTE> joins(b->joins, b->joins + b->unitCount);
    EXPECT_EQ(joins, c.joins) << c.what;
    CFont font;
    part->CreateTextFont(Dc(), &font, 0);
    const int saved = Dc()->SaveDC();
    Dc()->SetMapMode(MM_TEXT);
    CSelectedFont selected(Dc(), &font);
    for (auto [unit, length] : Clusters(*b, 0)) {
      const WString drawn = ClusterText(*b, unit);
      EXPECT_EQ(drawn.front() == 0x200D, (b->joins[unit] & kBefore) != 0) << c.what << " " << unit;
      EXPECT_EQ(drawn.back() == 0x200D, (b->joins[unit] & kAfter) != 0) << c.what << " " << unit;
      SIZE s{};
      GetTextExtentPoint32W(Dc()->GetSafeHdc(), drawn.data(), static_cast<int>(drawn.size()), &s);
      EXPECT_EQ(b->advances[unit], s.cx) << c.what << " " << unit;
    }
    Dc()->RestoreDC(saved);
  }
}

TEST_F(WideTextLayout, JustificationSpreadsTheSlackBetweenClusters) {
  auto part = MakeWide(u"abc", "DejaVu Sans", 240);
  part->Format().alignment = TEXTFORMAT::kJustified;
  const auto plain = WideLayout(*part, Dc());
  const double width = plain->lines[0].width;
  const DRECT frame{0, 0, width + 30, 100};
  part->SetFrameDRect(&frame);
  const auto justified = WideLayout(*part, Dc(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(justified->positions[i] - plain->positions[i], 15.0 * i, 1e-9) << i;
  EXPECT_DOUBLE_EQ(justified->lines[0].width, width + 30);

  // One cluster is centred instead.
  auto single = MakeWide(u"a", "DejaVu Sans", 240, {0, 0, 500, 100});
  single->Format().alignment = TEXTFORMAT::kJustified;
  const auto one = WideLayout(*single, Dc(), 0);
  EXPECT_NEAR(one->lines[0].offset, (500 - one->lines[0].width) / 2, 1e-9);
}

TEST_F(WideTextLayout, AlignmentAndSpacing) {
  auto part = MakeWide(u"AW\rx", "DejaVu Sans", 240, {0, 0, 800, 300});
  const auto natural = WideLayout(*part, Dc());
  const double a0 = natural->advances[0];
  const double a1 = natural->advances[1];
  const double h = part->GetNominalHeight();

  part->Format().charSpacing = 100;  // the mean of the neighbours' advances between them
  part->Format().lineSpacing = -50;  // lines overlap by half their mean height
  const auto spaced = WideLayout(*part, Dc());
  EXPECT_DOUBLE_EQ(spaced->positions[1], a0 + (a0 + a1) / 2);
  EXPECT_DOUBLE_EQ(spaced->lines[1].position, h - h / 2);
  EXPECT_DOUBLE_EQ(part->GetLayoutExtent(*spaced).y, h - h / 2 + h);

  part->Format().charSpacing = 0;
  for (LONG alignment : {TEXTFORMAT::kCentre, TEXTFORMAT::kEnd}) {
    part->Format().alignment = alignment;
    const auto b = WideLayout(*part, Dc(), 0);
    const double slack = 800 - b->lines[1].width;
    EXPECT_DOUBLE_EQ(b->lines[1].offset, alignment == TEXTFORMAT::kCentre ? slack / 2 : slack);
  }
}

TEST_F(WideTextLayout, ArcClustersPastTheArcEndAreNotDrawn) {
  // A short arc over the top with a long text, from its start.
  auto part = MakeWide(u"A long line of text on a short arc", "DejaVu Sans", 240, {-200, -40, 200, 40});
  part->Layout().mode = TEXTLAYOUT::kArc;
  part->Layout().arcSide = 0;
  part->Layout().arcCentreX = 200;
  part->Layout().arcCentreY = 300;
  part->Format().alignment = TEXTFORMAT::kStart;
  const auto b = WideLayout(*part, Dc());
  const TEXT_TRANSFORM t = part->PassTransform();
  int drawn = 0;
  int dropped = 0;
  bool droppedBeforeDrawn = false;
  for (int i = 0; i < b->unitCount; ++i) {
    double escapement = 0;
    const DPOINT p = part->GetArcClusterPosition(Dc(), 0, i, *b, 0, &t, &escapement);
    if (p.x == CRodurevTextParts::kOffBand && p.y == CRodurevTextParts::kOffBand) {
      ++dropped;
    } else {
      droppedBeforeDrawn |= dropped > 0;
      ++drawn;
    }
  }
  EXPECT_GT(drawn, 3);
  EXPECT_GT(dropped, 3);
  EXPECT_FALSE(droppedBeforeDrawn);  // the start is on the arc, the end runs off it
}

TEST_F(WideTextLayout, ShadowOffsetsStayVisibleOnTheScreen) {
  TextPicture print(100, 100, 96, {0, 0}, true);
  struct Case {
    double length;
    double screen;
    double printer;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 1}, Case{-0.4, -2, -0.4}, Case{3.4, 3, 3.4}}) {
    EXPECT_EQ(AtLeastTwoUnits(Dc(), c.length), c.screen) << c.length;
    EXPECT_EQ(AtLeastTwoUnits(print.Dc(), c.length), c.printer) << c.length;
  }
}

}  // namespace
