#include <gtest/gtest.h>

#include <vector>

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
  // At 0 % the inset frame is the frame's centre, in a frame of some size
  // too: the shape has shrunk to nothing.
  const RECT some{0, 0, 100, 100};
  CRgn inside;
  ASSERT_TRUE(dib.MakeCutOutRegion(&inside, &some, &attr, 3, 45));
  for (const POINT p : {POINT{50, 50}, POINT{49, 49}, POINT{10, 10}})
    EXPECT_FALSE(inside.PtInRegion(p.x, p.y)) << p.x << ", " << p.y;
}

// Points inside and outside the cut-out of a 200 x 100 frame, worked out
// from the inset frame, the offset, the turn and the mirror.
TEST(CutOutTest, TheRegionIsTheShapeWhereTheAttributesPutIt) {
  const RECT frame{0, 0, 200, 100};
  const struct {
    const char* name;
    SHORT shape;
    LONG width, height, offsetX;
    int flags, angle;
    std::vector<POINT> inside, outside;
  } cases[] = {
      // Inset by 50 and 25 to (50, 25, 150, 75), moved right by 20 % of 200.
      {"half-size rectangle moved right", 5, 50, 50, 10, 0, 0,
       {{100, 50}, {75, 30}, {165, 70}},
       {{65, 50}, {175, 50}, {100, 20}, {100, 80}}},
      // The same mirrored about the centre's x (100): 30 to 130.
      {"mirrored", 5, 50, 50, 10, 1, 0, {{35, 50}, {125, 50}}, {{25, 50}, {135, 50}, {160, 50}}},
      // The full-frame ellipse (radii 100 and 50) turned a quarter: 50 across
      // and 100 up and down from the centre (100, 50).
      {"ellipse turned 90 degrees", 1, 100, 100, 0, 0, 90,
       {{100, 5}, {100, 95}, {140, 50}, {60, 50}},
       {{20, 50}, {160, 50}, {180, 50}}},
      {"ellipse unturned", 1, 100, 100, 0, 0, 0, {{20, 50}, {180, 50}, {100, 10}}, {{100, -20}, {5, 5}, {195, 95}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDIB dib;
    IMAGE_ATTR attr;
    attr.cutOutShape = c.shape;
    attr.cutOutWidth = c.width;
    attr.cutOutHeight = c.height;
    attr.cutOutOffsetX = c.offsetX;
    CRgn region;
    ASSERT_TRUE(dib.MakeCutOutRegion(&region, &frame, &attr, c.flags, c.angle));
    for (const POINT& p : c.inside) EXPECT_TRUE(region.PtInRegion(p.x, p.y)) << "inside " << p.x << ", " << p.y;
    for (const POINT& p : c.outside) EXPECT_FALSE(region.PtInRegion(p.x, p.y)) << "outside " << p.x << ", " << p.y;
  }
}

}  // namespace
