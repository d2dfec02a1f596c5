// Wide pens against a plain stroke: cairo strokes the outline once into a
// mask of the whole limit, and every mask pixel of 128 or more must be in
// the pen's coverage and nothing else. Coordinates are multiples of a
// quarter so that the two translations of the path are exact.

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/gdi/PenRasterizer.h"

namespace {

constexpr int kSide = 220;

Region ReferenceStroke(const DeviceFigures& figures, const PenSpec& pen) {
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kSide, kSide);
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
  for (int y = 0; y < kSide; ++y) {
    const unsigned char* row = cairo_image_surface_get_data(mask) + y * cairo_image_surface_get_stride(mask);
    for (int x = 0; x < kSide; ++x) {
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
  for (const FigureCase& f : figures) {
    for (const PenCase& p : pens) {
      PenSpec pen;
      pen.geometric = true;
      pen.style = p.dashes.empty() ? PS_SOLID : PS_USERSTYLE;
      pen.width = p.width;
      pen.endCap = p.endCap;
      pen.join = p.join;
      pen.miterLimit = p.miterLimit;
      pen.userStyle = p.dashes;
      const PenCoverage coverage = RasterizePen(f.figures, pen, RECT{0, 0, kSide, kSide});
      EXPECT_TRUE(coverage.fore == ReferenceStroke(f.figures, pen))
          << f.name << ", width " << p.width << ", cap " << p.endCap << ", join " << p.join;
      EXPECT_TRUE(coverage.gaps.IsEmpty());
    }
  }
}

}  // namespace
