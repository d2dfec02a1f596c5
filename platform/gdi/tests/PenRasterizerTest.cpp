// Wide pens against a plain stroke: cairo strokes the outline once into a
// mask of the whole limit, and every mask pixel of 128 or more must be in
// the pen's coverage and nothing else. Coordinates are multiples of a
// quarter so that the two translations of the path are exact. The figures
// are drawn at their size, where the pen's mask is read back whole, and
// twice as large, where only the columns the pen can reach are read and
// the corners of square caps on slanted ends reach past half the pen's
// width by more than the two pixels cairo's rounding can add.

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/gdi/devices/PenRasterizer.h"

namespace {

constexpr int kSide = 220;

Region ReferenceStroke(const DeviceFigures& figures, const PenSpec& pen, int side) {
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, side, side);
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, 0.5, 0.5);
  for (const DeviceFigure& figure : figures) {
    cairo_move_to(cr, figure.points[0].x, figure.points[0].y);
    for (size_t i = 1; i < figure.points.size(); ++i) cairo_line_to(cr, figure.points[i].x, figure.points[i].y);
    if (figure.points.size() == 1) cairo_line_to(cr, figure.points[0].x, figure.points[0].y);
    if (figure.closed) cairo_close_path(cr);
  }
  cairo_set_line_width(cr, pen.width);
  cairo_set_line_cap(cr, pen.endCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                         : pen.endCap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                                                        : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, pen.join == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                          : pen.join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                      : CAIRO_LINE_JOIN_ROUND);
  cairo_set_miter_limit(cr, pen.miterLimit);
  std::vector<double> dashes;
  for (DWORD d : pen.userStyle) dashes.push_back(d);
  if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  std::vector<RECT> pixels;
  for (int y = 0; y < side; ++y) {
    const unsigned char* row = cairo_image_surface_get_data(mask) + y * cairo_image_surface_get_stride(mask);
    for (int x = 0; x < side; ++x) {
      if (row[x] >= 128) pixels.push_back(RECT{x, y, x + 1, y + 1});
    }
  }
  cairo_surface_destroy(mask);
  return Region::FromRects(pixels);
}

struct FigureCase {
  const char* name;
  DeviceFigures figures;
};

struct PenCase {
  double width;
  DWORD endCap;
  DWORD join;
  double miterLimit;
  std::vector<DWORD> dashes;
};

TEST(WidePen, CoversExactlyWhatTheStrokeSets) {
  const FigureCase figures[] = {
      {"zigzag", {{{{20, 200}, {60.25, 30}, {100.5, 190.75}, {140, 25.5}, {200.25, 180}}, false}}},
      {"star", {{{{110, 20}, {130.5, 90}, {200, 110}, {130.5, 130}, {110, 200}, {89.5, 130}, {20, 110}, {89.5, 90}},
                  true}}},
      {"diagonal", {{{{40.75, 40.25}, {170.5, 171}}, false}}},
      {"point", {{{{110.5, 110.25}}, false}}},
      {"two figures past the edge", {{{{-30, 50}, {250, 70.5}}, false}, {{{150, -20}, {60, 240}, {20, 120}}, true}}},
  };
  const PenCase pens[] = {
      {3, PS_ENDCAP_ROUND, PS_JOIN_ROUND, 10, {}},
      {12.5, PS_ENDCAP_SQUARE, PS_JOIN_BEVEL, 10, {}},
      {25, PS_ENDCAP_SQUARE, PS_JOIN_MITER, 10, {}},
      {18, PS_ENDCAP_FLAT, PS_JOIN_MITER, 2, {}},
      {9, PS_ENDCAP_SQUARE, PS_JOIN_ROUND, 10, {20, 9, 3, 9}},
      {30, PS_ENDCAP_ROUND, PS_JOIN_MITER, 30, {45, 30}},
  };
  for (const int scale : {1, 2}) {
    const int side = kSide * scale;
    for (const FigureCase& f : figures) {
      DeviceFigures scaled = f.figures;
      for (DeviceFigure& figure : scaled) {
        for (DevicePoint& point : figure.points) point = {point.x * scale, point.y * scale};
      }
      for (const PenCase& p : pens) {
        PenSpec pen;
        pen.geometric = true;
        pen.style = p.dashes.empty() ? PS_SOLID : PS_USERSTYLE;
        pen.width = p.width * scale;
        pen.endCap = p.endCap;
        pen.join = p.join;
        pen.miterLimit = p.miterLimit;
        for (DWORD d : p.dashes) pen.userStyle.push_back(d * scale);
        const PenCoverage coverage = RasterizePen(scaled, pen, RECT{0, 0, side, side});
        EXPECT_TRUE(coverage.fore == ReferenceStroke(scaled, pen, side))
            << f.name << " at " << scale << " times, width " << pen.width << ", cap " << p.endCap << ", join "
            << p.join;
        EXPECT_TRUE(coverage.gaps.IsEmpty());
      }
    }
  }
}

// The rows a coverage has in column x, and the columns it has in row y.
int RowsAt(const Region& r, int x, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y) n += r.Contains(x, y);
  return n;
}
int ColumnsAt(const Region& r, int y, int left, int right) {
  int n = 0;
  for (int x = left; x < right; ++x) n += r.Contains(x, y);
  return n;
}

// A pen round on paper printed at 1440 x 720 dpi is twice as wide in
// pixels as it is high: a line across is as thick on paper as a line down,
// and its caps and dashes are as long.
TEST(WidePen, APenTwiceAsWideAsHighIsRoundOnPaperOfTwiceTheResolutionAcross) {
  struct Case {
    const char* name;
    DWORD cap;
    std::vector<DWORD> dashes;  // device pixels across
    // Expected for the line across (pixels across) and the line down
    // (pixels down): thickness, and the ink's length along the line.
    int thickAcross, thickDown, lengthAcross, lengthDown;
  };
  const Case cases[] = {
      {"flat caps", PS_ENDCAP_FLAT, {}, 12, 6, 160, 80},
      {"square caps reach half the pen further", PS_ENDCAP_SQUARE, {}, 12, 6, 172, 86},
      {"dashes of 40 across are 20 down", PS_ENDCAP_FLAT, {40, 40}, 12, 6, 80, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PenSpec pen;
    pen.geometric = true;
    pen.width = 12;
    pen.height = 6;
    pen.endCap = c.cap;
    pen.style = c.dashes.empty() ? PS_SOLID : PS_USERSTYLE;
    pen.userStyle = c.dashes;
    // 160 pixels across and 80 down: the same length on paper. Half-pixel
    // places keep every edge off the pixel centres.
    const DeviceFigures across{{{{30.5, 50.5}, {190.5, 50.5}}, false}};
    const DeviceFigures down{{{{110.5, 100.5}, {110.5, 180.5}}, false}};
    const Region a = RasterizePen(across, pen, RECT{0, 0, kSide, kSide}).fore;
    const Region d = RasterizePen(down, pen, RECT{0, 0, kSide, kSide}).fore;
    EXPECT_EQ(RowsAt(a, 40, 0, kSide), c.thickDown) << "the line across is as thick on paper as the line down";
    EXPECT_EQ(ColumnsAt(d, 110, 0, kSide), c.thickAcross);
    EXPECT_EQ(ColumnsAt(a, 50, 0, kSide), c.lengthAcross);
    EXPECT_EQ(RowsAt(d, 110, 0, kSide), c.lengthDown);
  }
}

// A mitred corner of such a pen reaches as far on paper across as down,
// and a dot of it is an ellipse twice as wide as high.
TEST(WidePen, AnEllipticalPenMitresAndDotsAsItsShapeSays) {
  PenSpec pen;
  pen.geometric = true;
  pen.width = 20;
  pen.height = 10;
  pen.join = PS_JOIN_MITER;
  pen.endCap = PS_ENDCAP_ROUND;
  const DeviceFigures box{{{{60.5, 60.5}, {160.5, 60.5}, {160.5, 110.5}, {60.5, 110.5}}, true}};
  const RECT bounds = RasterizePen(box, pen, RECT{0, 0, kSide, kSide}).fore.Bounds();
  EXPECT_EQ(bounds.left, 51);
  EXPECT_EQ(bounds.right, 171);
  EXPECT_EQ(bounds.top, 56);
  EXPECT_EQ(bounds.bottom, 116);
  const DeviceFigures dot{{{{110.5, 110.5}}, false}};
  const Region d = RasterizePen(dot, pen, RECT{0, 0, kSide, kSide}).fore;
  EXPECT_EQ(ColumnsAt(d, 110, 0, kSide), 20);
  EXPECT_EQ(RowsAt(d, 110, 0, kSide), 10);
}

}  // namespace

namespace {

// The lengths of the dashes a thin pen draws along the line from (0, 0)
// to `end`, in pixels from the line's start, within `limit`.
std::vector<LONG> ThinDashes(const PenSpec& pen, DevicePoint end, const RECT& limit) {
  const bool down = end.y != 0;
  std::vector<bool> drawn(static_cast<size_t>(down ? end.y : end.x), false);
  for (const RECT& r : RasterizePenRuns({DeviceFigure{{{0, 0}, end}}}, pen, limit).fore) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) drawn[static_cast<size_t>(down ? y : x)] = true;
    }
  }
  std::vector<LONG> dashes;
  for (size_t at = 0; at < drawn.size(); ++at) {
    if (!drawn[at]) continue;
    if (at == 0 || !drawn[at - 1]) dashes.push_back(0);
    ++dashes.back();
  }
  return dashes;
}

}  // namespace

// A thin pen's dashes count pixels across the device; where a pixel is
// longer down the device than across (or shorter), a line down it gets
// dashes of the same length on paper, also where only a part of the line
// is drawn.
TEST(ThinPen, DashesKeepTheirLengthOnPaperDownADeviceOfOtherPixelsThanAcross) {
  struct Case {
    DWORD dotsAcross, dotsDown;
    std::vector<LONG> across, down;
  };
  const Case cases[] = {
      {0, 0, {10, 10, 10}, {10, 10, 10}},
      {720, 720, {10, 10, 10}, {10, 10, 10}},
      {1440, 720, {10, 10, 10}, {5, 5, 5, 5, 5, 5}},
      {360, 720, {10, 10, 10}, {20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dotsAcross) + " x " + std::to_string(c.dotsDown));
    PenSpec pen;
    pen.style = PS_USERSTYLE;
    pen.userStyle = {10, 10};
    pen.dotsAcross = c.dotsAcross;
    pen.dotsDown = c.dotsDown;
    const RECT all{-10, -10, 1000, 1000};
    EXPECT_EQ(ThinDashes(pen, {60, 0}, all), c.across);
    EXPECT_EQ(ThinDashes(pen, {0, 60}, all), c.down);
    // Rows 300 on of a long line: the pattern runs on from its start.
    std::vector<LONG> whole = ThinDashes(pen, {0, 400}, all);
    std::vector<LONG> part = ThinDashes(pen, {0, 400}, RECT{-10, 300, 10, 1000});
    LONG before = 0;
    std::vector<LONG> expected;
    for (LONG length : whole) {
      const LONG start = before;
      before += length;
      // Each dash of the whole line, cut at row 300 (the gaps between are
      // as long as the dashes here).
      if (start + length > 300) expected.push_back(start + length - std::max<LONG>(start, 300));
      before += length;
    }
    EXPECT_EQ(part, expected);
  }
}
