#include <gtest/gtest.h>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/DibCutOut.h"
#include "app/drawlib/bitmaps/ImageAttr.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

TEST(CutOutTest, EveryShapeHasItsSegmentCountAndStaysInsideTheFrame) {
  const std::pair<int, int> counts[] = {{8, 6}, {10, 8}, {12, 13}, {14, 20}, {17, 11}, {20, 16}, {25, 5}, {31, 3}, {54, 15}};
  for (const auto& [shape, segments] : counts) EXPECT_EQ(GetCutOutShape(shape).Segments(), segments) << shape;
  for (int shape = 1; shape <= kCutOutShapeCount; ++shape) {
    const CutOutShape& s = GetCutOutShape(shape);
    if (s.kind != CutOutShape::Bezier) continue;
    EXPECT_EQ(s.controlPoints.front().x, s.controlPoints.back().x) << shape;
    for (const POINT& p : s.controlPoints) {
      ASSERT_GE(p.x, 0);
      ASSERT_LE(p.x, 255);
      ASSERT_GE(p.y, 0);
      ASSERT_LE(p.y, 255);
    }
  }
  EXPECT_EQ(GetCutOutShape(99).kind, CutOutShape::Rectangle);
}

TEST(CutOutTest, HugeOutlineIsFlattenedAgainWithALargerDivisor) {
  const RECT huge{0, 0, 40000, 40000};  // about 20,000 points at divisor 6
  const std::vector<POINT> points = ShapeOutlineToPoints(huge, GetCutOutShape(14).controlPoints);
  ASSERT_FALSE(points.empty());
  EXPECT_LE(points.size(), static_cast<size_t>(kMaxFlattenedPoints));
  EXPECT_EQ(points.back().x, points.front().x);
}

TEST(CutOutTest, RectangleAtFullSizeIsTheFrameAndInvertLeavesTheOutside) {
  CDIB dib;
  IMAGE_ATTR attr;  // shape 5 at 100 %
  const RECT frame{10, 20, 110, 220};
  CRgn region;
  ASSERT_TRUE(dib.MakeCutOutRegion(&region, &frame, &attr, 0, 0));
  RECT box;
  region.GetRgnBox(&box);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 220);
  attr.cutOutShape = 1;
  dib.m_bInvertCutOut = TRUE;
  CRgn inverted;
  dib.MakeCutOutRegion(&inverted, &frame, &attr, 0, 0);
  EXPECT_FALSE(inverted.PtInRegion(60, 120)) << "the ellipse's inside is cut away";
  EXPECT_TRUE(inverted.PtInRegion(11, 21)) << "the frame's corner shows";
}

TEST(CutOutTest, ZeroPercentSizesAndOffsetsNeverDivide) {
  CDIB dib;
  IMAGE_ATTR attr;
  attr.cutOutShape = 19;
  attr.cutOutWidth = 0;
  attr.cutOutHeight = 0;
  const RECT frame{0, 0, 0, 0};
  CRgn region;
  EXPECT_TRUE(dib.MakeCutOutRegion(&region, &frame, &attr, 3, 45));
  RECT box{1, 1, 1, 1};
  region.GetRgnBox(&box);
  EXPECT_TRUE(box.left == box.right || box.top == box.bottom) << "a frame of no size cuts out nothing";
  // In a frame of some size the smallest shape stays inside it.
  const RECT some{0, 0, 100, 100};
  CRgn inside;
  ASSERT_TRUE(dib.MakeCutOutRegion(&inside, &some, &attr, 3, 45));
  inside.GetRgnBox(&box);
  EXPECT_GE(box.left, some.left);
  EXPECT_GE(box.top, some.top);
  EXPECT_LE(box.right, some.right);
  EXPECT_LE(box.bottom, some.bottom);
}

}  // namespace
