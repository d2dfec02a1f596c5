/*
 * Checks how text is split into lines and placed in a rectangle, using plain arithmetic in place
 * of a device context. Each test builds a DrawTextLayout from text, rectangle, format flags, line
 * height and a measuring function, then reads back its lines, result and calculated rectangle.
 * Because TenEach fixes every width, the expected coordinates can be worked out by hand. Ordinary
 * flags run as a parameterized table, and rectangles near the 32-bit limits run in a loop.
 */
#include "platform/gdi/text/output/DrawTextLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Every character is 10 units wide; lines are 20 high.
int TenEach(WStringView s) { return static_cast<int>(s.size()) * 10; }
constexpr RECT kBox{100, 50, 300, 150};  // 200 wide, 100 high

struct Placed {
  const char16_t* text;
  int x, y;
};

struct LayoutCase {
  const char* name;
  const char16_t* text;
  UINT format;
  std::vector<Placed> lines;
  // Distance from the rectangle's top to the bottom of the last line, not the text's own height:
  // one 20-high line at the bottom of kBox gives 100.
  int result;
};

class DrawTextLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DrawTextLayoutCases, PlacesLines) {
  const auto& c = GetParam();
  const DrawTextLayout layout(c.text, kBox, c.format, 20, TenEach);
  // Stops here on a wrong line count, since the loop indexes both vectors by the expected size.
  ASSERT_EQ(layout.Lines().size(), c.lines.size());
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(layout.Lines()[i].text, WString(c.lines[i].text)) << i;
    EXPECT_EQ(layout.Lines()[i].x, c.lines[i].x) << i;
    EXPECT_EQ(layout.Lines()[i].y, c.lines[i].y) << i;
  }
  EXPECT_EQ(layout.Result(), c.result);
}

// Centring splits the spare width: "Header" is 60 wide, so x is 100 + (200 - 60) / 2 = 170. In
// WordBreak the first four words take 190 of the 200 units and a fifth would need 240, so it
// wraps. The 24 y's need 240 as well, but a single word is not cut and overhangs the box.
INSTANTIATE_TEST_SUITE_P(
    Flags, DrawTextLayoutCases,
    ::testing::Values(
        LayoutCase{"LeftTop", u"Header", DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP, {{u"Header", 100, 50}}, 20},
        LayoutCase{"CentreTop", u"Header", DT_SINGLELINE | DT_NOPREFIX | DT_CENTER, {{u"Header", 170, 50}}, 20},
        LayoutCase{"RightBottom", u"Footer", DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT | DT_BOTTOM,
                   {{u"Footer", 240, 130}}, 100},
        LayoutCase{"VCentre", u"Mid", DT_SINGLELINE | DT_VCENTER, {{u"Mid", 100, 90}}, 60},
        LayoutCase{"SingleLineIgnoresBreaks", u"a\r\nb", DT_SINGLELINE, {{u"ab", 100, 50}}, 20},
        LayoutCase{"Prefix", u"&File && more", DT_SINGLELINE, {{u"File & more", 100, 50}}, 20},
        LayoutCase{"NoPrefix", u"&File", DT_SINGLELINE | DT_NOPREFIX, {{u"&File", 100, 50}}, 20},
        LayoutCase{"LineBreaks", u"one\r\ntwo\nthree", DT_LEFT,
                   {{u"one", 100, 50}, {u"two", 100, 70}, {u"three", 100, 90}}, 60},
        LayoutCase{"WordBreak", u"aaaa bbbb cccc dddd eeee", DT_WORDBREAK | DT_CENTER,
                   {{u"aaaa bbbb cccc dddd", 105, 50}, {u"eeee", 180, 70}}, 40},
        LayoutCase{"LongWordKeepsItsLine", u"x yyyyyyyyyyyyyyyyyyyyyyyy z", DT_WORDBREAK,
                   {{u"x", 100, 50}, {u"yyyyyyyyyyyyyyyyyyyyyyyy", 100, 70}, {u"z", 100, 90}}, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawTextLayout, CalcRectBoundsTheText) {
  const DrawTextLayout single(u"Header", kBox, DT_SINGLELINE | DT_CALCRECT, 20, TenEach);
  EXPECT_EQ(single.CalculatedRect().left, 100);
  EXPECT_EQ(single.CalculatedRect().right, 160);
  EXPECT_EQ(single.CalculatedRect().bottom, 70);
  const DrawTextLayout wrapped(u"aaaa bbbb cccc dddd eeee", kBox, DT_WORDBREAK | DT_CALCRECT, 20, TenEach);
  // The widest line sets the right edge: 100 + 190.
  EXPECT_EQ(wrapped.CalculatedRect().right, 290);
  EXPECT_EQ(wrapped.CalculatedRect().bottom, 90);
  const DrawTextLayout prefix(u"a&bc", kBox, DT_SINGLELINE, 20, TenEach);
  // The index counts in the text with the ampersand removed, so 1 is the b of "abc".
  EXPECT_EQ(prefix.Lines()[0].prefixIndex, 1);
}

// A rectangle may hold any 32-bit values (a damaged document's page and
// offsets give one whose bottom lies far above its top): lines, the answer
// and the calculated rectangle are worked out without overflow, and what
// lies beyond the 32-bit range stops at its edge.
TEST(DrawTextLayout, RectanglesAtTheEdgesOfTheRangeDoNotOverflow) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    RECT rect;
    UINT format;
    int lineHeight;
    std::vector<POINT> lines;  // where each line goes
    int result;
    // Expected even though no format here has DT_CALCRECT. Its top stays the rectangle's top, also
    // for bottom-aligned or centred text.
    RECT calculated;
  };
  // In the first case bottom minus top is -3719199981, which stops at kMin. In the centred case
  // the spare width is 4294967295 - 60, whose half added to kMin gives -31.
  const Case cases[] = {
      // The footer of the damaged document: its bottom far above its top.
      {"bottom far above the top", {100, 1766202105, 300, -1952997876}, DT_SINGLELINE | DT_BOTTOM, 20,
       {{100, -1952997896}}, kMin, {100, 1766202105, 160, 1766202125}},
      {"bottom far below the top", {100, kMin + 10, 300, kMax - 10}, DT_SINGLELINE | DT_BOTTOM, 20,
       {{100, kMax - 30}}, kMax, {100, kMin + 10, 160, kMin + 30}},
      {"centred across the whole range", {kMin, kMin, kMax, kMax}, DT_SINGLELINE | DT_VCENTER | DT_CENTER, 20,
       {{-31, -11}}, kMax, {-31, kMin, 29, kMin + 20}},
      {"right of the least right edge", {kMin, 0, kMin + 5, 100}, DT_SINGLELINE | DT_RIGHT, 20, {{kMin, 0}}, 20,
       {kMin, 0, kMin + 5, 20}},
      {"lines past the last row", {0, kMax - 50, 100, kMax}, DT_LEFT, 1 << 30,
       {{0, kMax - 50}, {0, kMax}, {0, kMax}}, kMax, {0, kMax - 50, 10, kMax}},
      {"wrapped in a room wider than the range", {kMin, 0, kMax, 100}, DT_WORDBREAK, 20, {{kMin, 0}}, 20,
       {kMin, 0, kMin + 60, 20}},
  };
  for (const Case& c : cases) {
    // The text is picked by the case's name, so renaming that case here or in the table alone
    // would lay out "Footer" and fail the line count.
    const WString text = std::string(c.name) == "lines past the last row" ? u"a\nb\nc" : u"Footer";
    const DrawTextLayout layout(text, c.rect, c.format, c.lineHeight, TenEach);
    ASSERT_EQ(layout.Lines().size(), c.lines.size()) << c.name;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(layout.Lines()[i].x, c.lines[i].x) << c.name << " " << i;
      EXPECT_EQ(layout.Lines()[i].y, c.lines[i].y) << c.name << " " << i;
    }
    EXPECT_EQ(layout.Result(), c.result) << c.name;
    const RECT r = layout.CalculatedRect();
    EXPECT_EQ(r.left, c.calculated.left) << c.name;
    EXPECT_EQ(r.top, c.calculated.top) << c.name;
    EXPECT_EQ(r.right, c.calculated.right) << c.name;
    EXPECT_EQ(r.bottom, c.calculated.bottom) << c.name;
  }
}

}  // namespace
