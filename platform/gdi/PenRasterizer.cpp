#include "platform/gdi/PenRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
  // Advances by n pixels without drawing, a dash at a time: a user style
  // can have dashes of billions of pixels.
  void Skip(LONG n) {
    if (m_pattern.empty() || n <= 0) return;
    std::uint64_t left = static_cast<std::uint64_t>(n) % m_period;
    while (left > 0) {
      Refill();
      const DWORD taken = static_cast<DWORD>(std::min<std::uint64_t>(left, m_left));
      m_left -= taken;
      left -= taken;
    }
  }
  // Whether the current pixel is in a dash; then advances by one pixel.
  bool Step() {
    if (m_pattern.empty()) return true;
    Refill();
    bool dash = m_index % 2 == 0;
    --m_left;
    return dash;
  }

 private:
  // Moves to the next dash or gap when the current one is used up.
  void Refill() {
    while (m_left == 0) {
      m_index = (m_index + 1) % m_pattern.size();
      m_left = m_pattern[m_index];
    }
  }

  std::vector<DWORD> m_pattern;
  std::uint64_t m_period = 0;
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
  // Only the steps whose pixels can fall inside the limit are walked; the
  // others advance the dash pattern alone. Every segment is clipped, long or
  // short: a huge figure is made of many short segments too.
  LONG first = 0, last = steps;
  if (steps > 0) {
    double t0 = 0.0, t1 = 1.0;
    auto clip = [&](double p, double q) {
      if (p == 0) return q >= 0;
      double t = q / p;
      if (p < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
      return true;
    };
    const double m = 2.0;
    bool visible = clip(-dx, x0 - (limit.left - m)) && clip(dx, (limit.right + m) - x0) &&
                   clip(-dy, y0 - (limit.top - m)) && clip(dy, (limit.bottom + m) - y0);
    if (!visible) {
      style.Skip(steps);
      return;
    }
    first = std::max<LONG>(0, static_cast<LONG>(std::floor(t0 * steps)) - 1);
    last = std::min<LONG>(steps, static_cast<LONG>(std::ceil(t1 * steps)) + 1);
  }
  style.Skip(first);
  // The error term of step `first`, as if stepped from the start.
  const bool xMajor = adx >= ady;
  const LONG major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const LONG smaj = xMajor ? sx : sy;
  long long err = 2LL * minor - major;
  long long minorSteps = 0;
  if (first > 0 && major > 0) {
    // After i steps the minor coordinate moved by the number of times the
    // error crossed zero: floor((2 * i * minor + major - tie) / (2 * major)).
    long long tie = smaj > 0 ? 0 : 1;
    minorSteps = (2LL * first * minor + major - tie) / (2LL * major);
    err = 2LL * minor - major + 2LL * first * minor - 2LL * minorSteps * major;
  }
  LONG x = xMajor ? x0 + sx * first : x0 + sx * static_cast<LONG>(minorSteps);
  LONG y = xMajor ? y0 + sy * static_cast<LONG>(minorSteps) : y0 + sy * first;
  for (LONG i = first; i < last; ++i) {
    runs.Add(x, y, style.Step());
    if (err > 0 || (err == 0 && smaj > 0)) {
      if (xMajor) {
        y += sy;
      } else {
        x += sx;
      }
      err -= 2LL * major;
    }
    err += 2LL * minor;
    if (xMajor) {
      x += sx;
    } else {
      y += sy;
    }
  }
  style.Skip(steps - last);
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

// Wide pens are stroked band by band into one reused 8-bit mask, so the
// memory stays bounded whatever the size of the figure.
PenCoverage WidePen(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit) {
  double margin = pen.width / 2 + 2;
  if (pen.join == PS_JOIN_MITER) margin = pen.width * std::max(1.0, pen.miterLimit) / 2 + 2;
  RECT box = FiguresBounds(figures, margin);
  box.left = std::max(box.left, limit.left);
  box.top = std::max(box.top, limit.top);
  box.right = std::min(box.right, limit.right);
  box.bottom = std::min(box.bottom, limit.bottom);
  if (box.right <= box.left || box.bottom <= box.top) return {};
  const int w = box.right - box.left;
  const int bandRows = std::max(1, std::min<int>(box.bottom - box.top, (1 << 22) / w));
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, bandRows);
  std::vector<double> dashes = WideStylePattern(pen);
  for (double& d : dashes) d *= pen.width;
  if (pen.style == PS_USERSTYLE) {
    for (DWORD d : pen.userStyle) dashes.push_back(static_cast<double>(d));
  }
  std::vector<RECT> runs;
  for (LONG bandTop = box.top; bandTop < box.bottom; bandTop += bandRows) {
    const int rows = static_cast<int>(std::min<LONG>(bandRows, box.bottom - bandTop));
    cairo_surface_flush(mask);
    std::memset(cairo_image_surface_get_data(mask), 0,
                static_cast<size_t>(cairo_image_surface_get_stride(mask)) * bandRows);
    cairo_surface_mark_dirty(mask);
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, 0, 0, w, rows);
    cairo_clip(cr);
    // Pixel centres are at integer device points; cairo samples at x + 0.5.
    cairo_translate(cr, 0.5 - box.left, 0.5 - bandTop);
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
    if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < rows; ++y) {
      const unsigned char* row = data + static_cast<size_t>(y) * stride;
      int x = 0;
      while (x < w) {
        while (x < w && row[x] < 128) ++x;
        int start = x;
        while (x < w && row[x] >= 128) ++x;
        if (x > start) runs.push_back(RECT{box.left + start, bandTop + y, box.left + x, bandTop + y + 1});
      }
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
