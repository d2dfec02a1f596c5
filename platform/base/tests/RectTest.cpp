#include "platform/base/Rect.h"

#include <gtest/gtest.h>

TEST(RectFunctions, IntersectAndUnionTreatEmptyRectanglesAsNothing) {
  RECT out{1, 1, 1, 1};
  const RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, apart{30, 30, 40, 40}, empty{3, 3, 3, 9};
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT{5, 5, 10, 10}));
  EXPECT_FALSE(IntersectRect(&out, &a, &apart));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_FALSE(IntersectRect(&out, &a, &empty));
  EXPECT_TRUE(UnionRect(&out, &a, &empty));
  EXPECT_EQ(CRect(out), CRect(0, 0, 10, 10));
  EXPECT_TRUE(UnionRect(&out, &a, &apart));
  EXPECT_EQ(CRect(out), CRect(0, 0, 40, 40));
  EXPECT_FALSE(UnionRect(&out, &empty, &empty));
}

TEST(RectFunctions, PointsOnTheRightAndBottomEdgeLieOutside) {
  const RECT r{0, 0, 10, 10};
  EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
  EXPECT_TRUE(PtInRect(&r, POINT{9, 9}));
  EXPECT_FALSE(PtInRect(&r, POINT{10, 5}));
  EXPECT_FALSE(PtInRect(&r, POINT{5, 10}));
}

TEST(CRect, GeometryHelpers) {
  CRect r(10, 20, 30, 60);
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_EQ(r.CenterPoint(), CPoint(20, 40));
  r.OffsetRect(CPoint(-10, -20));
  EXPECT_EQ(r, CRect(0, 0, 20, 40));
  r.DeflateRect(1, 2);
  EXPECT_EQ(r, CRect(1, 2, 19, 38));
  CRect flipped(5, 5, 0, 0);
  flipped.NormalizeRect();
  EXPECT_EQ(flipped, CRect(0, 0, 5, 5));
  EXPECT_EQ(CPoint(static_cast<LPARAM>(0xFFFE0003)), CPoint(3, -2));
}
