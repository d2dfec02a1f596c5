/*
 * Records drawing calls into paths and checks what can be made of them: point lists, fills,
 * regions and clips. Between BeginPath and EndPath the calls add figures instead of painting, and
 * a path can be used only once it is ended. The last test goes below the handle functions to the
 * DeviceContext, where outlines are handed over in device points.
 */
#include <gtest/gtest.h>

#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/tests/GdiTestSupport.h"

namespace {

TEST(Paths, GetPathAnswersPointsAndTypes) {
  ImageDc image(50, 50);
  HDC hdc = image.hdc;
  BeginPath(hdc);
  MoveToEx(hdc, 5, 5, nullptr);
  LineTo(hdc, 20, 5);
  POINT bez[3] = {{25, 10}, {25, 20}, {20, 25}};
  PolyBezierTo(hdc, bez, 3);
  CloseFigure(hdc);
  Rectangle(hdc, 30, 30, 40, 45);
  EndPath(hdc);
  // A size of 0 asks only for the count. The first figure has a move, a line and three Bezier
  // points; the rectangle adds a move and three lines, its fourth side coming from the close flag:
  // 5 + 4 = 9.
  int n = GetPath(hdc, nullptr, nullptr, 0);
  ASSERT_EQ(n, 9);
  std::vector<POINT> pts(static_cast<size_t>(n));
  std::vector<BYTE> types(static_cast<size_t>(n));
  ASSERT_EQ(GetPath(hdc, pts.data(), types.data(), n), n);
  EXPECT_EQ(types[0], PT_MOVETO);
  EXPECT_EQ(types[1], PT_LINETO);
  EXPECT_EQ(types[2], PT_BEZIERTO);
  EXPECT_EQ(types[4], PT_BEZIERTO | PT_CLOSEFIGURE);
  EXPECT_EQ(types[5], PT_MOVETO);
  EXPECT_EQ(types[8], PT_LINETO | PT_CLOSEFIGURE);
  EXPECT_EQ(pts[5].x, 30);
  EXPECT_EQ(pts[7].x, 39);  // a rectangle's figure ends at its last pixel
  EXPECT_EQ(pts[7].y, 44);
  // Flattening replaces the three Bezier points with a run of line points, hence the larger count.
  EXPECT_TRUE(FlattenPath(hdc));
  int flat = GetPath(hdc, nullptr, nullptr, 0);
  EXPECT_GT(flat, n);
  AbortPath(hdc);
  EXPECT_EQ(GetPath(hdc, nullptr, nullptr, 0), -1);
}

TEST(Paths, FillPathMatchesPolygonAndPathToRegion) {
  ImageDc a(40, 40), b(40, 40);
  POINT pts[5] = {{3, 4}, {35, 8}, {30, 36}, {12, 30}, {20, 18}};
  for (HDC hdc : {a.hdc, b.hdc}) {
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    // Without a pen, Polygon paints its interior alone, which is what FillPath does.
    SelectObject(hdc, GetStockObject(NULL_PEN));
  }
  Polygon(a.hdc, pts, 5);
  BeginPath(b.hdc);
  Polygon(b.hdc, pts, 5);
  EndPath(b.hdc);
  FillPath(b.hdc);
  EXPECT_EQ(a.Snapshot(), b.Snapshot());

  // FillPath used up the path, so it is recorded again for the region.
  BeginPath(b.hdc);
  Polygon(b.hdc, pts, 5);
  EndPath(b.hdc);
  HRGN rgn = PathToRegion(b.hdc);
  ASSERT_NE(rgn, nullptr);
  HRGN poly = CreatePolygonRgn(pts, 5, ALTERNATE);
  EXPECT_TRUE(EqualRgn(rgn, poly));
  DeleteObject(rgn);
  DeleteObject(poly);
}

TEST(Paths, SelectClipPathLimitsLaterDrawing) {
  ImageDc image(40, 40);
  HDC hdc = image.hdc;
  BeginPath(hdc);
  Ellipse(hdc, 0, 0, 40, 40);
  EndPath(hdc);
  // Saved before clipping, so that RestoreDC can take the clip away again.
  SaveDC(hdc);
  ASSERT_TRUE(SelectClipPath(hdc, RGN_AND));
  RECT all{0, 0, 40, 40};
  FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(hdc, -1);
  EXPECT_EQ(image.At(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(image.At(20, 20), RGB(0, 0, 0));
  EXPECT_EQ(image.At(20, 1), RGB(0, 0, 0));
  // The clip went with the restored state.
  FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(image.At(1, 1), RGB(0, 0, 0));
  AbortPath(hdc);
  EXPECT_FALSE(SelectClipPath(hdc, RGN_AND));  // no path any more
}

TEST(Paths, TextLayerOutlinesFillInTextColour) {
  ImageDc image(20, 20);
  HDC hdc = image.hdc;
  DeviceContext* dc = DcFromHandle(hdc);
  BeginPath(hdc);
  DevicePoint glyph[4] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  BYTE types[4] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
  ASSERT_TRUE(dc->AddPathOutline(glyph, types, 4, false));
  EndPath(hdc);
  EXPECT_EQ(GetPath(hdc, nullptr, nullptr, 0), 4);
  AbortPath(hdc);
  // The colour is passed with the call, so no brush is selected. The square runs from 2 to 12 on
  // both axes and must cover 10 * 10 = 100 pixels.
  DeviceFigures figures{DeviceFigure{{{2, 2}, {12, 2}, {12, 12}, {2, 12}}, true}};
  dc->FillDeviceFigures(figures, WINDING, RGB(0, 0, 255));
  EXPECT_EQ(image.Count(RGB(0, 0, 255), 0, 0, 20, 20), 100);
}

}  // namespace
