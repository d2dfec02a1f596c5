/*
 * Checks rectangle arithmetic with small hand-computed cases: the first test changes one rectangle
 * step by step, so its expectations depend on their order, and the second reuses one output
 * rectangle.
 */
#include <gtest/gtest.h>

#include "platform/framework/types/Rect.h"

TEST(Rect, ShapesAndEdges) {
  CRect r(10, 20, 40, 60);
  EXPECT_EQ(r.Width(), 30);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_EQ(r.CenterPoint(), CPoint(25, 40));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(40, 60)));
  EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1));  // halves toward zero

  r.InflateRect(1, 2);
  EXPECT_EQ(r, CRect(9, 18, 41, 62));
  // Each edge moves inward by its own amount: 9+1, 18+2, 41-3 and 62-4.
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_EQ(r, CRect(10, 20, 38, 58));
  r.OffsetRect(CPoint(-10, -20));
  EXPECT_EQ(r, CRect(0, 0, 28, 38));
  // The move keeps the 28 by 38 size.
  r.MoveToXY(5, 5);
  EXPECT_EQ(r, CRect(5, 5, 33, 43));

  CRect flipped(10, 10, 0, 0);
  EXPECT_TRUE(flipped.IsRectEmpty());
  flipped.NormalizeRect();
  EXPECT_EQ(flipped, CRect(0, 0, 10, 10));
  EXPECT_FALSE(flipped.IsRectEmpty());
  EXPECT_TRUE(CRect().IsRectNull());
}

TEST(Rect, IntersectionAndUnionFollowGdi) {
  CRect out;
  EXPECT_TRUE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
  EXPECT_EQ(out, CRect(5, 5, 10, 10));
  // These two share only the line x = 10, which lies outside the first, so there is no overlap.
  EXPECT_FALSE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
  EXPECT_TRUE(out.IsRectNull());

  EXPECT_TRUE(out.UnionRect(CRect(0, 0, 0, 0), CRect(5, 5, 6, 6)));
  EXPECT_EQ(out, CRect(5, 5, 6, 6));  // an empty operand is left out
  EXPECT_TRUE(out.UnionRect(CRect(0, 0, 1, 1), CRect(5, 5, 6, 6)));
  EXPECT_EQ(out, CRect(0, 0, 6, 6));
  // The second operand has height but no width, so both count as empty.
  EXPECT_FALSE(out.UnionRect(CRect(), CRect(3, 3, 3, 9)));
  EXPECT_TRUE(out.IsRectNull());
  EXPECT_EQ(CRect(0, 0, 4, 4) | CRect(2, 2, 8, 8), CRect(0, 0, 8, 8));
  EXPECT_EQ(CRect(0, 0, 4, 4) & CRect(2, 2, 8, 8), CRect(2, 2, 4, 4));
}
