// DrawText on a context: where the lines land, DT_CALCRECT, word wrapping.
#include <gtest/gtest.h>

#include "platform/gdi/text/tests/TextDc.h"

namespace {

// The placement test writes this width and height out as 200 and 100 when it centres a line, so a
// change here has to be made there too. The inset of 10 keeps the box's left and top edges apart
// from the bitmap's.
constexpr RECT kBox{10, 10, 210, 110};  // 200 x 100

enum class Along { Left, Centre, Right };
enum class Across { Top, Centre, Bottom };

// The format goes to DrawText as it stands, and along and across say separately where the line
// must land. DT_LEFT and DT_TOP are zero, so a case that names neither still means left and top.
struct PlacementCase {
  const char* name;
  UINT format;
  Along along;
  Across across;
};

class DrawTextPlacement : public ::testing::TestWithParam<PlacementCase> {};

// In OPAQUE mode the line's cell is painted: its pixels are exactly where
// the layout put the line, and DT_CALCRECT answers the same rectangle.
TEST_P(DrawTextPlacement, CellLandsWhereTheFlagsSay) {
  const auto& c = GetParam();
  TextDc image(240, 140, TestLogFont(u"DejaVu Sans", -18));
  const HDC dc = image.hdc;
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"Disc label", 10, &extent);
  // Integer division drops the odd pixel: an extent of 91 leaves 109 spare, and the line starts at
  // 10 + 54 = 64.
  const LONG x = c.along == Along::Left     ? kBox.left
                 : c.along == Along::Centre ? kBox.left + (200 - extent.cx) / 2
                                            : kBox.right - extent.cx;
  const LONG y = c.across == Across::Top      ? kBox.top
                 : c.across == Across::Centre ? kBox.top + (100 - extent.cy) / 2
                                              : kBox.bottom - extent.cy;
  const RECT cell{x, y, x + extent.cx, y + extent.cy};

  RECT calc = kBox;
  EXPECT_EQ(DrawTextW(dc, u"Disc label", -1, &calc, c.format | DT_CALCRECT), y + extent.cy - kBox.top);
  EXPECT_EQ(calc.left, cell.left);
  EXPECT_EQ(calc.right, cell.right);
  EXPECT_EQ(calc.bottom, kBox.top + extent.cy);
  // This has to stay ahead of the drawing call below, which puts pixels on the same image.
  EXPECT_EQ(image.Ink().right, 0) << "DT_CALCRECT draws nothing";

  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 0, 0));
  RECT box = kBox;
  EXPECT_EQ(DrawTextW(dc, u"Disc label", -1, &box, c.format), y + extent.cy - kBox.top);
  const RECT ink = image.Ink();
  EXPECT_EQ(ink.left, cell.left);
  EXPECT_EQ(ink.top, cell.top);
  EXPECT_EQ(ink.right, cell.right);
  EXPECT_EQ(ink.bottom, cell.bottom);
}

// The vertical flags DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE, so each case
// sets it. The case name becomes part of the test name and must be unique, with letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Flags, DrawTextPlacement,
    ::testing::Values(PlacementCase{"LeftTop", DT_SINGLELINE | DT_LEFT | DT_TOP, Along::Left, Across::Top},
                      PlacementCase{"CentreTop", DT_SINGLELINE | DT_CENTER, Along::Centre, Across::Top},
                      PlacementCase{"RightTop", DT_SINGLELINE | DT_RIGHT, Along::Right, Across::Top},
                      PlacementCase{"CentreMiddle", DT_SINGLELINE | DT_CENTER | DT_VCENTER, Along::Centre,
                                    Across::Centre},
                      PlacementCase{"LeftMiddle", DT_SINGLELINE | DT_VCENTER, Along::Left, Across::Centre},
                      PlacementCase{"RightBottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, Along::Right,
                                    Across::Bottom},
                      PlacementCase{"NoPrefixLeft", DT_SINGLELINE | DT_NOPREFIX, Along::Left, Across::Top}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawText, WordBreakWrapsWithinTheWidth) {
  TextDc image(240, 200, TestLogFont(u"DejaVu Serif", -16));
  const HDC dc = image.hdc;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const RECT narrow{10, 10, 100, 190};
  RECT calc = narrow;
  const int height = DrawTextA(dc, "one two three four five six seven", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  const int lines = height / tm.tmHeight;
  // Lines are stacked at exactly tmHeight: with a height of 19, four lines give 76 and no
  // remainder. A gap added between lines would show here.
  EXPECT_EQ(height % tm.tmHeight, 0);
  EXPECT_GE(lines, 3);
  EXPECT_EQ(calc.bottom, narrow.top + height);
  EXPECT_LE(calc.right, narrow.right);
  RECT box = narrow;
  EXPECT_EQ(DrawTextA(dc, "one two three four five six seven", -1, &box, DT_WORDBREAK), height);
  const RECT ink = image.Ink();
  EXPECT_GE(ink.left, narrow.left);
  EXPECT_LE(ink.right, calc.right + 1);
  EXPECT_LE(ink.bottom, narrow.top + height);
  // The last line must really hold ink. For four lines of 19 the ink has to end below 10 + 57 = 67
  // and, by the check above, no lower than 86.
  EXPECT_GT(ink.bottom, narrow.top + height - tm.tmHeight);

  // Without DT_WORDBREAK only line breaks start new lines.
  RECT two = narrow;
  // The pair \r\n counts as one break; taken as two it would give three lines.
  EXPECT_EQ(DrawTextW(dc, u"first\r\nsecond", -1, &two, DT_CALCRECT), 2 * tm.tmHeight);
}

// Draws the same word with and without the mark on two like contexts and compares them pixel by
// pixel, so anything but the bar shows up as a difference.
TEST(DrawText, PrefixMarkIsUnderlinedAndNotDrawn) {
  TextDc marked(200, 60, TestLogFont(u"DejaVu Sans", -20)), plain(200, 60, TestLogFont(u"DejaVu Sans", -20));
  RECT a{10, 10, 190, 50}, b = a;
  DrawTextW(marked.hdc, u"&Print", -1, &a, DT_SINGLELINE);
  DrawTextW(plain.hdc, u"Print", -1, &b, DT_SINGLELINE);
  TEXTMETRICW tm{};
  GetTextMetricsW(plain.hdc, &tm);
  int width = 0;
  GetCharWidth32W(plain.hdc, u'P', u'P', &width);
  // Identical above the baseline; below it a bar under the 'P' only.
  const int baseline = 10 + tm.tmAscent;
  int differing = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (marked.At(x, y) == plain.At(x, y)) continue;
      ++differing;
      EXPECT_GE(y, baseline);
      EXPECT_LT(x, 10 + width);
    }
  }
  // Without a lower limit the loop would also pass when no bar was drawn at all. The bar must
  // cover about the advance of the 'P'.
  EXPECT_GE(differing, width - 1);

  RECT calc{10, 10, 190, 50};
  SIZE amp{};
  GetTextExtentPoint32W(plain.hdc, u"&Print", 6, &amp);
  // With DT_NOPREFIX the ampersand is an ordinary character, so the width must be that of all six.
  DrawTextW(plain.hdc, u"&Print", -1, &calc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  EXPECT_EQ(calc.right - calc.left, amp.cx);
}

}  // namespace
