#include "platform/gdi/PenRasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <cairo.h>

namespace {

// Dash lengths of the thin styled pens, in pixels, dash first.
std::vector<DWORD> ThinStylePattern(const PenSpec& pen) {
  switch (pen.style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: return pen.userStyle;
    default: return {};
  }
}

// Collects pixels into row runs, one run list per kind.
class RunCollector {
 public:
  explicit RunCollector(const RECT& limit) : m_limit(limit) {}
  void Add(LONG x, LONG y, bool fore) {
    if (x < m_limit.left || x >= m_limit.right || y < m_limit.top || y >= m_limit.bottom) return;
    std::vector<RECT>& runs = fore ? m_fore : m_gaps;
    if (!runs.empty()) {
      RECT& last = runs.back();
      if (last.top == y && last.right == x) {
        ++last.right;
        return;
      }
      if (last.top == y && last.left == x + 1) {
        --last.left;
        return;
      }
    }
    runs.push_back(RECT{x, y, x + 1, y + 1});
  }
  PenCoverage Finish() { return PenCoverage{Region::FromRects(m_fore), Region::FromRects(m_gaps)}; }

 private:
  RECT m_limit;
  std::vector<RECT> m_fore;
  std::vector<RECT> m_gaps;
};

class StyleCounter {
 public:
  explicit StyleCounter(std::vector<DWORD> pattern) : m_pattern(std::move(pattern)) {
    for (DWORD d : m_pattern) m_period += d;
    if (m_period == 0) m_pattern.clear();
  }
  // Advances by n pixels without drawing.
  void Skip(LONG n) {
    if (m_pattern.empty()) return;
    for (LONG i = 0; i < n % static_cast<LONG>(m_period); ++i) Step();
  }
  // Whether the current pixel is in a dash; then advances by one pixel.
  bool Step() {
    if (m_pattern.empty()) return true;
    while (m_left == 0) {
      m_index = (m_index + 1) % m_pattern.size();
      m_left = m_pattern[m_index];
    }
    bool dash = m_index % 2 == 0;
    --m_left;
    return dash;
  }

 private:
  std::vector<DWORD> m_pattern;
  DWORD m_period = 0;
  size_t m_index = static_cast<size_t>(-1);
  DWORD m_left = 0;
};

LONG RoundCoord(double v) { return static_cast<LONG>(std::floor(v + 0.5)); }

// Steps from (x0, y0) towards (x1, y1), leaving out the end pixel.
void ThinSegment(LONG x0, LONG y0, LONG x1, LONG y1, StyleCounter& style, RunCollector& runs, const RECT& limit) {
  LONG dx = x1 - x0, dy = y1 - y0;
  LONG adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  LONG sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  LONG steps = std::max(adx, ady);
  // A segment wholly outside the limit in its minor direction adds nothing
  // but the style phase; skip stepping through far-away pixels.
  if ((std::max(x0, x1) < limit.left || std::min(x0, x1) >= limit.right || std::max(y0, y1) < limit.top ||
       std::min(y0, y1) >= limit.bottom) &&
      steps > 4096) {
    style.Skip(steps);
    return;
  }
  LONG x = x0, y = y0;
  if (adx >= ady) {
    LONG err = 2 * ady - adx;
    for (LONG i = 0; i < steps; ++i) {
      runs.Add(x, y, style.Step());
      if (err > 0 || (err == 0 && sx > 0)) {
        y += sy;
        err -= 2 * adx;
      }
      err += 2 * ady;
      x += sx;
    }
  } else {
    LONG err = 2 * adx - ady;
    for (LONG i = 0; i < steps; ++i) {
      runs.Add(x, y, style.Step());
      if (err > 0 || (err == 0 && sy > 0)) {
        x += sx;
        err -= 2 * ady;
      }
      err += 2 * adx;
      y += sy;
    }
  }
}

PenCoverage ThinPen(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit) {
  RunCollector runs(limit);
  StyleCounter style(ThinStylePattern(pen));
  for (const DeviceFigure& figure : figures) {
    const auto& pts = figure.points;
    if (pts.empty()) continue;
    size_t n = pts.size();
    size_t segments = figure.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
      const DevicePoint& a = pts[i];
      const DevicePoint& b = pts[(i + 1) % n];
      ThinSegment(RoundCoord(a.x), RoundCoord(a.y), RoundCoord(b.x), RoundCoord(b.y), style, runs, limit);
    }
  }
  return runs.Finish();
}

cairo_line_cap_t CairoCap(DWORD cap) {
  switch (cap) {
    case PS_ENDCAP_SQUARE: return CAIRO_LINE_CAP_SQUARE;
    case PS_ENDCAP_FLAT: return CAIRO_LINE_CAP_BUTT;
    default: return CAIRO_LINE_CAP_ROUND;
  }
}

cairo_line_join_t CairoJoin(DWORD join) {
  switch (join) {
    case PS_JOIN_BEVEL: return CAIRO_LINE_JOIN_BEVEL;
    case PS_JOIN_MITER: return CAIRO_LINE_JOIN_MITER;
    default: return CAIRO_LINE_JOIN_ROUND;
  }
}

// Dash lengths of wide styled pens, in multiples of the width.
std::vector<double> WideStylePattern(const PenSpec& pen) {
  switch (pen.style) {
    case PS_DASH: return {3, 1};
    case PS_DOT: return {1, 1};
    case PS_DASHDOT: return {3, 1, 1, 1};
    case PS_DASHDOTDOT: return {3, 1, 1, 1, 1, 1};
    default: return {};
  }
}

PenCoverage WidePen(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit) {
  double margin = pen.width / 2 + 2;
  if (pen.join == PS_JOIN_MITER) margin = pen.width * std::max(1.0, pen.miterLimit) / 2 + 2;
  RECT box = FiguresBounds(figures, margin);
  box.left = std::max(box.left, limit.left);
  box.top = std::max(box.top, limit.top);
  box.right = std::min(box.right, limit.right);
  box.bottom = std::min(box.bottom, limit.bottom);
  if (box.right <= box.left || box.bottom <= box.top) return {};
  int w = box.right - box.left, h = box.bottom - box.top;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Pixel centres are at integer device points; cairo samples at x + 0.5.
  cairo_translate(cr, 0.5 - box.left, 0.5 - box.top);
  for (const DeviceFigure& figure : figures) {
    if (figure.points.empty()) continue;
    cairo_move_to(cr, figure.points[0].x, figure.points[0].y);
    for (size_t i = 1; i < figure.points.size(); ++i) cairo_line_to(cr, figure.points[i].x, figure.points[i].y);
    if (figure.points.size() == 1) cairo_line_to(cr, figure.points[0].x, figure.points[0].y);
    if (figure.closed) cairo_close_path(cr);
  }
  cairo_set_line_width(cr, pen.width);
  cairo_set_line_cap(cr, CairoCap(pen.endCap));
  cairo_set_line_join(cr, CairoJoin(pen.join));
  cairo_set_miter_limit(cr, pen.miterLimit);
  std::vector<double> dashes = WideStylePattern(pen);
  if (pen.style == PS_USERSTYLE) {
    for (DWORD d : pen.userStyle) dashes.push_back(static_cast<double>(d) / pen.width);
  }
  if (!dashes.empty()) {
    for (double& d : dashes) d *= pen.width;
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  }
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  std::vector<RECT> runs;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = data + static_cast<size_t>(y) * stride;
    int x = 0;
    while (x < w) {
      while (x < w && row[x] < 128) ++x;
      int start = x;
      while (x < w && row[x] >= 128) ++x;
      if (x > start) runs.push_back(RECT{box.left + start, box.top + y, box.left + x, box.top + y + 1});
    }
  }
  cairo_surface_destroy(mask);
  return PenCoverage{Region::FromRects(runs), Region()};
}

}  // namespace

RECT FiguresBounds(const DeviceFigures& figures, double margin) {
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = -minX, maxY = -minX;
  bool any = false;
  for (const DeviceFigure& f : figures) {
    for (const DevicePoint& p : f.points) {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
      any = true;
    }
  }
  if (!any) return RECT{0, 0, 0, 0};
  auto clampL = [](double v) {
    return static_cast<LONG>(std::clamp(v, -1073741824.0, 1073741824.0));
  };
  return RECT{clampL(std::floor(minX - margin)), clampL(std::floor(minY - margin)), clampL(std::ceil(maxX + margin)) + 1,
              clampL(std::ceil(maxY + margin)) + 1};
}

PenCoverage RasterizePen(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit) {
  if (!pen.visible) return {};
  if (pen.geometric || pen.width > 1.0) return WidePen(figures, pen, limit);
  return ThinPen(figures, pen, limit);
}
