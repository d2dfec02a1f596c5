// The thumbnail grid's geometry: cells, rows that count, the scroll range,
// hit testing, fitting pictures and shortening labels.

#include <gtest/gtest.h>

#include <string>

#include "app/browser/sheet/ThumbnailGrid.h"
#include "platform/base/strings/CodePage.h"

namespace {

TEST(ThumbnailGrid, CellsColumnsRowsAndTheScrollRange) {
  CThumbnailGrid grid;
  EXPECT_EQ(grid.CellWidth(), 162);
  EXPECT_EQ(grid.CellHeight(), 178);
  // The area and entries to lay out, then what the grid should report. A current of -1 means that
  // no entry is current.
  struct Case {
    const char* name;
    RECT area;
    int entries, current;
    int columns, rows, fullRows, scrollMax, scrollPos;
  };
  // The scroll range is the rows the entries need less the rows fully visible: 7 entries in 3
  // columns need 3 rows, 2 are full, so 1 step remains. In the 60 % case 107 of 178 pixels show,
  // which adds to the rows but not to the full rows, so the range stays 5 - 2 = 3. In the last
  // case entry 9 lies in row 4, but the position stops at 3.
  const Case cases[] = {
      {"narrower than one cell: one column", {0, 0, 100, 178}, 3, -1, 1, 1, 1, 2, 0},
      {"three columns, two full rows", {10, 10, 10 + 3 * 162 + 20, 10 + 2 * 178}, 6, -1, 3, 2, 2, 0, 0},
      {"one entry more needs one row step", {10, 10, 10 + 3 * 162 + 20, 10 + 2 * 178}, 7, -1, 3, 2, 2, 1, 0},
      {"a third row 60 % visible counts", {0, 0, 162, 2 * 178 + 107}, 5, -1, 1, 3, 2, 3, 0},
      {"the current entry's row on top", {0, 0, 2 * 162, 178}, 10, 7, 2, 1, 1, 4, 3},
      {"but not beyond the last step", {0, 0, 2 * 162, 2 * 178}, 10, 9, 2, 2, 2, 3, 3},
  };
  for (const Case& c : cases) {
    // Forced, because the grid is shared by the cases and a layout with the same columns and rows
    // would otherwise return FALSE.
    ASSERT_TRUE(grid.Relayout(c.area, c.entries, c.current, TRUE)) << c.name;
    EXPECT_EQ(grid.Columns(), c.columns) << c.name;
    EXPECT_EQ(grid.Rows(), c.rows) << c.name;
    EXPECT_EQ(grid.FullRows(), c.fullRows) << c.name;
    EXPECT_EQ(grid.ScrollMax(), c.scrollMax) << c.name;
    EXPECT_EQ(grid.ScrollPos(), c.scrollPos) << c.name;
    EXPECT_EQ(grid.FirstVisible(), c.columns * c.scrollPos) << c.name;
  }
  EXPECT_FALSE(grid.Relayout(RECT{0, 0, 2 * 162, 2 * 178}, 10, 0, FALSE)) << "same columns and rows, not forced";
  // The return value tells whether the position changed: the second call for the same step gives
  // FALSE, and 99 is cut to the last step, 3.
  EXPECT_TRUE(grid.ScrollTo(1));
  EXPECT_FALSE(grid.ScrollTo(1));
  EXPECT_TRUE(grid.ScrollTo(99));
  EXPECT_EQ(grid.ScrollPos(), 3);
}

TEST(ThumbnailGrid, OnlyThePictureCellHitsNotItsLabelStrip) {
  CThumbnailGrid grid;
  // The 5 extra pixels on the right are too few for a third column and belong to no cell.
  const RECT area{20, 30, 20 + 2 * 162 + 5, 30 + 2 * 178};
  grid.Relayout(area, 3, -1, TRUE);
  struct Case {
    POINT at;
    int hit;
  };
  // A cell is 162 pixels wide and 178 high, of which the upper 162 are the picture. Offset 161 is
  // thus its last hit, 162 to 177 the label strip, and 178 the next row.
  const Case cases[] = {
      {{20, 30}, 0},
      {{20 + 161, 30 + 161}, 0},
      {{20 + 50, 30 + 162}, -1},  // the label strip
      {{20 + 50, 30 + 177}, -1},
      {{20 + 162, 30}, 1},
      {{20 + 10, 30 + 178}, 2},
      {{20 + 162 + 10, 30 + 178}, -1},  // no fourth entry
      {{20 + 2 * 162 + 2, 40}, -1},      // beyond the columns
      {{19, 40}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(grid.HitTest(area, c.at, 3), c.hit) << c.at.x << "," << c.at.y;
  // Five entries in two columns need three rows, which gives the one scroll step used next. The
  // top left cell then shows entry 1 * 2 + 0 = 2.
  grid.Relayout(area, 5, -1, TRUE);
  ASSERT_TRUE(grid.ScrollTo(1));
  EXPECT_EQ(grid.HitTest(area, POINT{25, 35}, 5), 2) << "scrolled by a row";
  const RECT cell = grid.CellRect(area, 1, 1);
  EXPECT_EQ(cell.left, 20 + 162);
  EXPECT_EQ(cell.bottom - cell.top, 162);
}

TEST(ThumbnailGrid, PicturesFitTheirAreaCentred) {
  const RECT area{10, 10, 160, 160};
  struct Case {
    int width, height;
    RECT expected;
  };
  // The area is 150 by 150. A 300x150 picture shrinks to 150x75, and the 75 spare pixels put 37
  // above it: 10 + 37 = 47. For 151x150 the height comes to 149, and the single spare pixel halves
  // to 0, so the picture starts at the top.
  const Case cases[] = {
      {300, 150, {10, 47, 160, 122}},
      {150, 300, {47, 10, 122, 160}},
      {20, 20, {10, 10, 160, 160}},  // enlarged
      {151, 150, {10, 10, 160, 159}},
  };
  for (const Case& c : cases) {
    const RECT r = FitPictureInto(area, c.width, c.height);
    EXPECT_EQ(r.left, c.expected.left) << c.width << "x" << c.height;
    EXPECT_EQ(r.top, c.expected.top) << c.width << "x" << c.height;
    EXPECT_EQ(r.right, c.expected.right) << c.width << "x" << c.height;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.width << "x" << c.height;
  }
}

TEST(ThumbnailGrid, LabelsShortenToFitAndStopAtThreeDots) {
  // Every character is 6 pixels wide, one of two UTF-16 units too.
  const auto measure = [](WStringView text) {
    int characters = 0;
    // The low half of a surrogate pair adds nothing, so a pair counts once, through its high half.
    for (const char16_t c : text) characters += c >= 0xDC00 && c <= 0xDFFF ? 0 : 1;
    return 6 * characters;
  };
  struct Case {
    const char16_t* text;
    int width;
    const char16_t* expected;
  };
  // A label has to be narrower than the width, not equal to it: ten characters take 60 pixels, so
  // they fit in 61 and are cut in 60. In 48 pixels four kana and the dots take 42; one emoji more
  // would make exactly 48, so both go, and whole, not split in half.
  const Case cases[] = {
      {u"short.png", 100, u"short.png"},
      {u"exactly-10", 61, u"exactly-10"},
      {u"exactly-10", 60, u"exactl..."},
      {u"a-rather-long-name.jpg", 80, u"a-rather-l..."},
      {u"photo \u00e9t\u00e9 \u00fc.png", 80, u"photo \u00e9t\u00e9 ..."},
      {u"\u30c7\u30a3\u30b9\u30af\U0001F600\U0001F600\u30e9\u30d9\u30eb", 48, u"\u30c7\u30a3\u30b9\u30af..."},
      {u"abcd", 18, u"..."},
      {u"abc", 6, u""},
      {u"abcdefg", 6, u"..."},
      {u"", 0, u""},
  };
  for (const Case& c : cases) {
    // Compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(Utf16ToUtf8(ShortenLabel(c.text, c.width, measure)), Utf16ToUtf8(c.expected))
        << Utf16ToUtf8(c.text) << " in " << c.width;
  }
}

}  // namespace
