#pragma once
// Figure parts drawn with bare cairo, the baselines of the drawing
// benchmarks: a shape's outline, its colours, its hatch tile and its
// gradation. Cairo has no square or conical gradient; those take its radial
// and linear ones, which cost the same per pixel.

#include <cairo.h>

#include <cmath>

#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "platform/base/types/WinTypes.h"

inline void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// An 8-pixel hatch tile: lines of the hatch colour on the background.
inline cairo_pattern_t* HatchPattern(int hatch, COLORREF line, COLORREF back) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* cr = cairo_create(tile);
  SetColor(cr, back);
  cairo_paint(cr);
  SetColor(cr, line);
  for (int k = 0; k < 8; ++k) {
    if (hatch == 0 || hatch == 4) cairo_rectangle(cr, k, 4, 1, 1);
    if (hatch == 1 || hatch == 4) cairo_rectangle(cr, 4, k, 1, 1);
    if (hatch == 2 || hatch == 5) cairo_rectangle(cr, k, 7 - k, 1, 1);
    if (hatch == 3 || hatch == 5) cairo_rectangle(cr, k, k, 1, 1);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

// The gradation across a frame of w x h centred on the origin.
inline cairo_pattern_t* GradationPattern(const FIG_GRAD& grad, double w, double h) {
  cairo_pattern_t* pattern;
  if (grad.shape == 1 || grad.shape == 2) {
    const double cx = w * (grad.offsetX - 50) / 100, cy = h * (grad.offsetY - 50) / 100;
    pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::hypot(w, h) / 2);
  } else {
    const double a = grad.angle * M_PI / 180, reach = (std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a))) / 2;
    pattern = cairo_pattern_create_linear(-reach * std::cos(a), reach * std::sin(a), reach * std::cos(a),
                                          -reach * std::sin(a));
  }
  for (int s = 0; s < grad.stopCount && s < kFigGradStops; ++s) {
    const COLORREF c = grad.stopColor[s];
    cairo_pattern_add_color_stop_rgb(pattern, grad.stopPos[s] / 100.0, GetRValue(c) / 255.0, GetGValue(c) / 255.0,
                                     GetBValue(c) / 255.0);
  }
  return pattern;
}

// The outline of a figure part's shape in a w x h frame centred on the origin.
inline void FigurePath(cairo_t* cr, int shape, double w, double h) {
  cairo_new_path(cr);
  if (shape == CVwFigParts::kRectangle) {
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    return;
  }
  const double rx = shape == CVwFigParts::kEllipse ? w / 2 : w * 0.15, ry = shape == CVwFigParts::kEllipse ? h / 2 : h * 0.15;
  const double cx = w / 2 - rx, cy = h / 2 - ry;
  const double corners[4][3] = {{cx, cy, 0}, {-cx, cy, M_PI / 2}, {-cx, -cy, M_PI}, {cx, -cy, 3 * M_PI / 2}};
  for (const auto& c : corners) {
    cairo_save(cr);
    cairo_translate(cr, c[0], c[1]);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, c[2], c[2] + M_PI / 2);
    cairo_restore(cr);
  }
  cairo_close_path(cr);
}
