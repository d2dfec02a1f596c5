/*
 * Checks rectangle intersection, union and point tests. Left and top belong to a rectangle, right
 * and bottom don't, so one with equal left and right is empty.
 */
#include "platform/base/types/RectFunctions.h"

#include <gtest/gtest.h>

TEST(RectFunctions, IntersectAndUnionTreatEmptyRectanglesAsNothing) {
  RECT out{1, 1, 1, 1};
  const RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, apart{30, 30, 40, 40}, empty{3, 3, 3, 9};
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  // The cast gives the temporary an address; it lives until the end of the statement.
  EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT{5, 5, 10, 10}));
  EXPECT_FALSE(IntersectRect(&out, &a, &apart));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_FALSE(IntersectRect(&out, &a, &empty));
  EXPECT_TRUE(UnionRect(&out, &a, &empty));
  EXPECT_TRUE(EqualRect(&out, &a));
  // The union is the bounding box, gap included.
  EXPECT_TRUE(UnionRect(&out, &a, &apart));
  const RECT both{0, 0, 40, 40};
  EXPECT_TRUE(EqualRect(&out, &both));
  EXPECT_FALSE(UnionRect(&out, &empty, &empty));
}

TEST(RectFunctions, PointsOnTheRightAndBottomEdgeLieOutside) {
  const RECT r{0, 0, 10, 10};
  EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
  EXPECT_TRUE(PtInRect(&r, POINT{9, 9}));
  EXPECT_FALSE(PtInRect(&r, POINT{10, 5}));
  EXPECT_FALSE(PtInRect(&r, POINT{5, 10}));
}
