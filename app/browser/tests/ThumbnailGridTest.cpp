// The thumbnail grid's geometry: cells, rows that count, the scroll range,
// hit testing, fitting pictures and shortening labels.

#include <gtest/gtest.h>

#include <string>

#include "app/browser/sheet/ThumbnailGrid.h"

namespace {

TEST(ThumbnailGrid, CellsColumnsRowsAndTheScrollRange) {
  CThumbnailGrid grid;
  EXPECT_EQ(grid.CellWidth(), 162);
  EXPECT_EQ(grid.CellHeight(), 178);
  struct Case {
    const char* name;
    RECT area;
    int entries, current;
    int columns, rows, fullRows, scrollMax, scrollPos;
  };
  const Case cases[] = {
      {"narrower than one cell: one column", {0, 0, 100, 178}, 3, -1, 1, 1, 1, 2, 0},
      {"three columns, two full rows", {10, 10, 10 + 3 * 162 + 20, 10 + 2 * 178}, 6, -1, 3, 2, 2, 0, 0},
      {"one entry more needs one row step", {10, 10, 10 + 3 * 162 + 20, 10 + 2 * 178}, 7, -1, 3, 2, 2, 1, 0},
      {"a third row 60 % visible counts", {0, 0, 162, 2 * 178 + 107}, 5, -1, 1, 3, 2, 3, 0},
      {"the current entry's row on top", {0, 0, 2 * 162, 178}, 10, 7, 2, 1, 1, 4, 3},
      {"but not beyond the last step", {0, 0, 2 * 162, 2 * 178}, 10, 9, 2, 2, 2, 3, 3},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(grid.Relayout(c.area, c.entries, c.current, TRUE)) << c.name;
    EXPECT_EQ(grid.Columns(), c.columns) << c.name;
    EXPECT_EQ(grid.Rows(), c.rows) << c.name;
    EXPECT_EQ(grid.FullRows(), c.fullRows) << c.name;
    EXPECT_EQ(grid.ScrollMax(), c.scrollMax) << c.name;
    EXPECT_EQ(grid.ScrollPos(), c.scrollPos) << c.name;
    EXPECT_EQ(grid.FirstVisible(), c.columns * c.scrollPos) << c.name;
  }
  EXPECT_FALSE(grid.Relayout(RECT{0, 0, 2 * 162, 2 * 178}, 10, 0, FALSE)) << "same columns and rows, not forced";
  EXPECT_TRUE(grid.ScrollTo(1));
  EXPECT_FALSE(grid.ScrollTo(1));
  EXPECT_TRUE(grid.ScrollTo(99));
  EXPECT_EQ(grid.ScrollPos(), 3);
}

TEST(ThumbnailGrid, OnlyThePictureCellHitsNotItsLabelStrip) {
  CThumbnailGrid grid;
  const RECT area{20, 30, 20 + 2 * 162 + 5, 30 + 2 * 178};
  grid.Relayout(area, 3, -1, TRUE);
  struct Case {
    POINT at;
    int hit;
  };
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
  // Every character is 6 pixels wide.
  const auto measure = [](const CString& text) { return 6 * text.GetLength(); };
  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {"short.png", 100, "short.png"},
      {"exactly-10", 61, "exactly-10"},
      {"exactly-10", 60, "exactl..."},
      {"a-rather-long-name.jpg", 80, "a-rather-l..."},
      {"abcd", 18, "..."},
      {"abc", 6, ""},
      {"abcdefg", 6, "..."},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(ShortenLabel(c.text, c.width, measure)), c.expected) << c.text << " in " << c.width;
  }
}

}  // namespace
