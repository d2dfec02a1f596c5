/*
 * Checks which pixels regions contain, how they combine, and how they limit drawing as clips.
 * Shapes are tested by asking for single pixels, by comparing whole regions, or by the type a call
 * returns: empty, one rectangle, or more complex. CombineRgn writes into an existing region, so
 * tests first create an empty one to receive the result. The clipping test also shows which
 * coordinates are logical and which are device pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/tests/GdiTestSupport.h"

namespace {

// Deletes the region at the end of the scope, also when a test returns early. Each handle needs
// exactly one such owner, or it would be deleted twice.
struct OwnedRgn {
  explicit OwnedRgn(HRGN h) : rgn(h) {}
  ~OwnedRgn() { DeleteObject(rgn); }
  HRGN rgn;
};

TEST(Regions, RectangleExcludesRightAndBottomEdges) {
  OwnedRgn r(CreateRectRgn(0, 0, 10, 10));
  EXPECT_TRUE(PtInRegion(r.rgn, 0, 0));
  EXPECT_TRUE(PtInRegion(r.rgn, 9, 9));
  EXPECT_FALSE(PtInRegion(r.rgn, 10, 5));
  EXPECT_FALSE(PtInRegion(r.rgn, 5, 10));
  RECT box;
  EXPECT_EQ(GetRgnBox(r.rgn, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 10);
  // The same square as a polygon covers the same pixels.
  POINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  OwnedRgn p(CreatePolygonRgn(square, 4, ALTERNATE));
  EXPECT_TRUE(EqualRgn(r.rgn, p.rgn));
}

// The two triangles split a 17 x 11 rectangle along its diagonal. That line runs exactly through
// the centre of pixel (8, 5), since 8.5 / 17 = 5.5 / 11, so the tie must go to one triangle only.
// An overlap would show in the AND, a hole in the OR.
TEST(Regions, PolygonsSharingAnEdgeShareNoPixel) {
  POINT upper[3] = {{0, 0}, {17, 0}, {17, 11}};
  POINT lower[3] = {{0, 0}, {17, 11}, {0, 11}};
  OwnedRgn a(CreatePolygonRgn(upper, 3, ALTERNATE));
  OwnedRgn b(CreatePolygonRgn(lower, 3, ALTERNATE));
  OwnedRgn both(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(CombineRgn(both.rgn, a.rgn, b.rgn, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(both.rgn, a.rgn, b.rgn, RGN_OR), SIMPLEREGION);
  OwnedRgn rect(CreateRectRgn(0, 0, 17, 11));
  EXPECT_TRUE(EqualRgn(both.rgn, rect.rgn));
}

TEST(Regions, FivePointedStarDiffersBetweenAlternateAndWinding) {
  // A pentagram drawn as one line through every second point.
  POINT star[5];
  for (int i = 0; i < 5; ++i) {
    // Starts at the top, (50, 10), and turns 144 degrees a step, two fifths of a circle. The
    // outline therefore winds twice around the middle: an even count is outside for ALTERNATE, a
    // nonzero one inside for WINDING.
    double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star[i] = POINT{static_cast<LONG>(std::lround(50 + 40 * std::cos(a))),
                    static_cast<LONG>(std::lround(50 + 40 * std::sin(a)))};
  }
  OwnedRgn alternate(CreatePolygonRgn(star, 5, ALTERNATE));
  OwnedRgn winding(CreatePolygonRgn(star, 5, WINDING));
  EXPECT_FALSE(PtInRegion(alternate.rgn, 50, 50));  // the pentagon in the middle is crossed twice
  EXPECT_TRUE(PtInRegion(winding.rgn, 50, 50));
  EXPECT_FALSE(EqualRgn(alternate.rgn, winding.rgn));
  OwnedRgn diff(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(CombineRgn(diff.rgn, alternate.rgn, winding.rgn, RGN_DIFF), NULLREGION);  // winding covers alternate
  EXPECT_EQ(CombineRgn(diff.rgn, winding.rgn, alternate.rgn, RGN_DIFF), COMPLEXREGION);
  // The points of the star are in both.
  EXPECT_TRUE(PtInRegion(alternate.rgn, 50, 14));
  EXPECT_TRUE(PtInRegion(winding.rgn, 50, 14));
}

// Whether pixel (x, y) belongs to the ellipse inscribed in the pixel box:
// its centre lies strictly inside.
bool InEllipse(int x, int y, double l, double t, double r, double b) {
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // The half moves from the pixel's corner to its centre. For the box 0 to 61, pixel 0 in the
  // middle row gives (0.5 - 30.5) / 30.5 = -0.98, just inside, so the ellipse reaches its box's
  // left edge.
  double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
  return dx * dx + dy * dy < 1.0;
}

TEST(Regions, EllipseXorSmallerEllipseIsTheRing) {
  OwnedRgn outer(CreateEllipticRgn(0, 0, 61, 41));
  // Has the same centre as the outer ellipse, (30.5, 20.5), and lies wholly within it, so XOR only
  // cuts a hole.
  OwnedRgn inner(CreateEllipticRgn(15, 10, 46, 31));
  OwnedRgn ring(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(CombineRgn(ring.rgn, outer.rgn, inner.rgn, RGN_XOR), COMPLEXREGION);
  int mismatches = 0;
  // Starts and ends outside the outer box, so that stray pixels beyond it are counted too.
  for (int y = -2; y < 44; ++y) {
    for (int x = -2; x < 64; ++x) {
      bool expected = InEllipse(x, y, 0, 0, 61, 41) != InEllipse(x, y, 15, 10, 46, 31);
      mismatches += expected != static_cast<bool>(PtInRegion(ring.rgn, x, y));
    }
  }
  EXPECT_EQ(mismatches, 0);
  RECT box;
  GetRgnBox(outer.rgn, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 61);
  EXPECT_EQ(box.bottom, 41);
  EXPECT_FALSE(PtInRegion(ring.rgn, 30, 20));
}

TEST(Regions, CombineAnswersTheRegionType) {
  OwnedRgn a(CreateRectRgn(0, 0, 10, 10));
  // Touches the first square without overlapping it; their union is the single rectangle 20 x 10.
  OwnedRgn b(CreateRectRgn(10, 0, 20, 10));
  // Overlaps the first square in 5 to 10 on both axes. The overlap is one rectangle, but the union
  // and the difference have corners cut out and need several.
  OwnedRgn c(CreateRectRgn(5, 5, 15, 15));
  OwnedRgn far(CreateRectRgn(50, 50, 60, 60));
  OwnedRgn out(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(CombineRgn(out.rgn, a.rgn, far.rgn, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(out.rgn, a.rgn, b.rgn, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(CombineRgn(out.rgn, a.rgn, c.rgn, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(CombineRgn(out.rgn, a.rgn, c.rgn, RGN_AND), SIMPLEREGION);
  EXPECT_EQ(CombineRgn(out.rgn, a.rgn, c.rgn, RGN_DIFF), COMPLEXREGION);
  EXPECT_EQ(CombineRgn(out.rgn, a.rgn, a.rgn, RGN_XOR), NULLREGION);
  // RGN_COPY reads only the first source, so the second may be null. RGN_OR needs both and fails
  // below, leaving the target as it was: moved by -5 it still equals the first square.
  EXPECT_EQ(CombineRgn(out.rgn, c.rgn, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(out.rgn, c.rgn));
  EXPECT_EQ(CombineRgn(out.rgn, a.rgn, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(OffsetRgn(out.rgn, -5, -5), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(out.rgn, a.rgn));
  // The first rectangle shares just pixel (9, 9) with the square; the second starts at x = 10, the
  // excluded edge, and shares none.
  RECT inside{9, 9, 30, 30}, outside{10, 0, 30, 30};
  EXPECT_TRUE(RectInRegion(a.rgn, &inside));
  EXPECT_FALSE(RectInRegion(a.rgn, &outside));
}

TEST(Regions, RoundRectRegionIsSymmetric) {
  OwnedRgn r(CreateRoundRectRgn(0, 0, 40, 30, 16, 12));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      bool p = PtInRegion(r.rgn, x, y);
      // Columns run from 0 to 39 and rows from 0 to 29, so x mirrors to 39 - x and y to 29 - y.
      EXPECT_EQ(p, static_cast<bool>(PtInRegion(r.rgn, 39 - x, y)));
      EXPECT_EQ(p, static_cast<bool>(PtInRegion(r.rgn, x, 29 - y)));
    }
  }
  EXPECT_FALSE(PtInRegion(r.rgn, 0, 0));
  EXPECT_TRUE(PtInRegion(r.rgn, 20, 0));
  EXPECT_TRUE(PtInRegion(r.rgn, 0, 15));
}

TEST(Clipping, ClipRegionLimitsDrawingAndClipBoxIsLogical) {
  ImageDc image(40, 40);
  HDC hdc = image.hdc;
  OwnedRgn clip(CreateEllipticRgn(0, 0, 40, 40));
  EXPECT_EQ(SelectClipRgn(hdc, clip.rgn), COMPLEXREGION);
  // Cuts a square hole into the elliptical clip, so of the three pixels read below only (10, 20)
  // is painted: (0, 0) is outside the ellipse and (20, 20) in the hole.
  EXPECT_EQ(ExcludeClipRect(hdc, 15, 15, 25, 25), COMPLEXREGION);
  RECT all{0, 0, 40, 40};
  FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(image.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(image.At(20, 20), RGB(255, 255, 255));
  EXPECT_EQ(image.At(10, 20), RGB(0, 0, 0));
  // The clip stays where it is on the device; only its logical description shifts, from 0 to 40
  // into -10 to 30.
  SetViewportOrgEx(hdc, 10, 10, nullptr);
  RECT box;
  EXPECT_EQ(GetClipBox(hdc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, -10);
  EXPECT_EQ(box.right, 30);
  // The rectangle is logical, so it covers device pixels 10 to 15. These lie inside the ellipse
  // and end where the hole begins, which leaves a plain rectangle.
  EXPECT_EQ(IntersectClipRect(hdc, 0, 0, 5, 5), SIMPLEREGION);
  EXPECT_TRUE(PtVisible(hdc, 0, 0));
  EXPECT_FALSE(PtVisible(hdc, 5, 0));
  EXPECT_EQ(SelectClipRgn(hdc, nullptr), SIMPLEREGION);
  // Device pixel (35, 35), which the ellipse had left out, is visible once the clip is removed.
  EXPECT_TRUE(PtVisible(hdc, 25, 25));
}

}  // namespace
