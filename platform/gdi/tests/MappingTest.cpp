/*
 * Checks how logical units become device pixels under different mapping modes, with results worked
 * out by hand. Tests draw nothing: they set modes, origins and extents on a small image context,
 * convert points or sizes and compare whole numbers. The editing view tests share one setup helper
 * working through CDC; the rest call the plain functions on the handle. Extents are set after the
 * mode, since fixed modes ignore them.
 */
#include <gtest/gtest.h>

#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/tests/GdiTestSupport.h"

namespace {

// The editing view's mapping: 254 logical units per inch scaled to the
// screen's 96 pixels per inch at 100 %, the page's top-left corner
// (-4000, -4000) at the top-left of the scroll area, scrolled by `scroll`.
void PrepareEditingView(CDC& dc, POINT scroll) {
  dc.SetViewportOrg(-scroll.x, -scroll.y);
  // The mode comes before the extents because the default MM_TEXT would ignore them.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
  dc.SetWindowExt(254, 254);
  dc.SetWindowOrg(0, 0);
  // Moves the window origin from (0, 0) to (-4000, -4000). A point then lands at (logical + 4000)
  // * 96 / 254 - scroll, so logical 0 at scroll 500 gives 1511.8 - 500, rounded to 1012.
  dc.OffsetWindowOrg(-4000, -4000);
}

// One row of the conversion table: the scroll position in pixels, a logical point, and the device
// pixel it must land on.
struct PointCase {
  POINT scroll;
  POINT logical;
  POINT device;
};

class EditingViewMapping : public ::testing::TestWithParam<PointCase> {};

TEST_P(EditingViewMapping, ConvertsLogicalToDeviceAndBack) {
  ImageDc image(64, 64);
  CDC dc;
  dc.Attach(image.hdc);
  PrepareEditingView(dc, GetParam().scroll);
  POINT p = GetParam().logical;
  dc.LPtoDP(&p);
  EXPECT_EQ(p.x, GetParam().device.x);
  EXPECT_EQ(p.y, GetParam().device.y);
  // The image deletes this handle in its own destructor, so the wrapper gives it up first.
  dc.Detach();
}

// 96 / 254 pixels per unit; halves round upward.
INSTANTIATE_TEST_SUITE_P(
    Table, EditingViewMapping,
    ::testing::Values(PointCase{{0, 0}, {-4000, -4000}, {0, 0}}, PointCase{{0, 0}, {0, 0}, {1512, 1512}},
                      PointCase{{0, 0}, {254, -254}, {1608, 1416}}, PointCase{{0, 0}, {4000, 4000}, {3024, 3024}},
                      PointCase{{0, 0}, {127, -127}, {1560, 1464}}, PointCase{{500, 300}, {-4000, -4000}, {-500, -300}},
                      PointCase{{500, 300}, {0, 0}, {1012, 1212}}, PointCase{{1000, 1000}, {-1354, -1354}, {0, 0}}));

TEST(Mapping, EditingViewDeviceToLogicalRounds) {
  ImageDc image(64, 64);
  CDC dc;
  dc.Attach(image.hdc);
  PrepareEditingView(dc, POINT{500, 300});
  POINT p{0, 0};
  dc.DPtoLP(&p);
  // (0 + 500) * 254 / 96 - 4000 = -2677.08; (0 + 300) * 254 / 96 - 4000 = -3206.25
  EXPECT_EQ(p.x, -2677);
  EXPECT_EQ(p.y, -3206);
  POINT q{96, 96};
  dc.DPtoLP(&q);
  EXPECT_EQ(q.x, -2677 + 254);
  EXPECT_EQ(q.y, -3206 + 254);
  dc.Detach();
}

// A size is only scaled, so neither scroll nor page corner may show in the result: 100 * 96 / 254
// = 37.8 gives 38 and -10 gives -3.8, so -4.
TEST(Mapping, EditingViewSizesIgnoreOrigins) {
  ImageDc image(64, 64);
  CDC dc;
  dc.Attach(image.hdc);
  PrepareEditingView(dc, POINT{1234, 77});
  struct {
    SIZE logical;
    SIZE device;
  } cases[] = {{{254, 254}, {96, 96}}, {{100, 100}, {38, 38}}, {{-10, 5}, {-4, 2}}, {{0, 1}, {0, 0}}, {{8000, 8000}, {3024, 3024}}};
  for (const auto& c : cases) {
    SIZE s = c.logical;
    dc.LPtoDP(&s);
    EXPECT_EQ(s.cx, c.device.cx) << c.logical.cx;
    EXPECT_EQ(s.cy, c.device.cy) << c.logical.cy;
  }
  // One pixel is 254 / 96 = 2.65 units, which rounds to 3.
  SIZE back{96, 1};
  dc.DPtoLP(&back);
  EXPECT_EQ(back.cx, 254);
  EXPECT_EQ(back.cy, 3);
  dc.Detach();
}

TEST(Mapping, IsotropicSheetFitsRectangle) {
  ImageDc image(300, 400);
  HDC hdc = image.hdc;
  SetMapMode(hdc, MM_ISOTROPIC);
  SetWindowExtEx(hdc, 2100, 2970, nullptr);
  // In isotropic mode the window extent must be set before the viewport extent, which is fitted to
  // it. Here both axes already have the scale 0.1, so nothing is shrunk.
  SetViewportExtEx(hdc, 210, 297, nullptr);
  SetViewportOrgEx(hdc, 105, 148, nullptr);
  POINT p[3] = {{0, 0}, {-1050, -1485}, {1050, 1485}};
  LPtoDP(hdc, p, 3);
  EXPECT_EQ(p[0].x, 105);
  EXPECT_EQ(p[0].y, 148);
  EXPECT_EQ(p[1].x, 0);
  EXPECT_EQ(p[1].y, 0);  // -148.5 + 148 rounds up
  EXPECT_EQ(p[2].x, 210);
  EXPECT_EQ(p[2].y, 297);
}

TEST(Mapping, IsotropicShrinksTheLargerScaleKeepingSigns) {
  ImageDc image(16, 16);
  HDC hdc = image.hdc;
  SetMapMode(hdc, MM_ISOTROPIC);
  SetWindowExtEx(hdc, 100, 100, nullptr);
  // The scales asked for are 200 / 100 = 2 across and 50 / 100 = 0.5 down. The smaller one wins
  // for both axes, so the width drops to 50 while the height keeps its minus sign.
  SetViewportExtEx(hdc, 200, -50, nullptr);
  SIZE vp;
  GetViewportExtEx(hdc, &vp);
  EXPECT_EQ(vp.cx, 50);
  EXPECT_EQ(vp.cy, -50);
}

TEST(Mapping, LowMetricIsTenthsOfMillimetresUpward) {
  ImageDc image(16, 16);
  SetMapMode(image.hdc, MM_LOMETRIC);
  // 254 tenths of a millimetre are one inch, so 96 pixels on this context. Logical y grows upward,
  // so -254 lies below the origin and becomes +96.
  POINT p{254, -254};
  LPtoDP(image.hdc, &p, 1);
  EXPECT_EQ(p.x, 96);
  EXPECT_EQ(p.y, 96);
}

TEST(Mapping, AnisotropicKeepsScaleAndTextResets) {
  ImageDc image(16, 16);
  HDC hdc = image.hdc;
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, 10, 20, nullptr);
  SetViewportExtEx(hdc, 30, 40, nullptr);
  // Multiplies by the first number of each pair and divides by the second: 30 * 1 / 3 = 10 and 40
  // * 1 / 2 = 20.
  ScaleViewportExtEx(hdc, 1, 3, 1, 2, nullptr);
  SIZE vp;
  GetViewportExtEx(hdc, &vp);
  EXPECT_EQ(vp.cx, 10);
  EXPECT_EQ(vp.cy, 20);
  SetMapMode(hdc, MM_TEXT);
  POINT p{7, 9};
  LPtoDP(hdc, &p, 1);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 9);
}

}  // namespace
