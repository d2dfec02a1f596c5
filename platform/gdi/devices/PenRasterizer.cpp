#include "platform/gdi/devices/PenRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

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
  PenRuns Finish() { return PenRuns{std::move(m_fore), std::move(m_gaps)}; }

 private:
  RECT m_limit;
  std::vector<RECT> m_fore;
  std::vector<RECT> m_gaps;
};

class StyleCounter {
 public:
  // `across` and `down`: what one pixel step along each axis uses of a
  // dash, in units of which a pattern's pixel across holds `across`.
  StyleCounter(std::vector<DWORD> pattern, DWORD across, DWORD down)
      : m_pattern(std::move(pattern)), m_across(across), m_down(down), m_stepUnits(across) {
    for (DWORD d : m_pattern) m_period += std::uint64_t{d} * m_across;
    if (m_period == 0) m_pattern.clear();
  }
  // The axis the next steps go along.
  void StepAcross(bool across) { m_stepUnits = across ? m_across : m_down; }
  // Advances by n pixels without drawing, a dash at a time: a user style
  // can have dashes of billions of pixels.
  void Skip(LONG n) {
    if (m_pattern.empty() || n <= 0) return;
    const unsigned __int128 units = static_cast<unsigned __int128>(static_cast<std::uint64_t>(n) % m_period) * m_stepUnits;
    Advance(static_cast<std::uint64_t>(units % m_period));
  }
  // Whether the current pixel is in a dash; then advances by one pixel.
  bool Step() {
    if (m_pattern.empty()) return true;
    Refill();
    const bool dash = m_index % 2 == 0;
    Advance(m_stepUnits);
    return dash;
  }

 private:
  void Advance(std::uint64_t units) {
    while (units > 0) {
      Refill();
      const std::uint64_t taken = std::min(units, m_left);
      m_left -= taken;
      units -= taken;
    }
  }
  // Moves to the next dash or gap when the current one is used up.
  void Refill() {
    while (m_left == 0) {
      m_index = (m_index + 1) % m_pattern.size();
      m_left = std::uint64_t{m_pattern[m_index]} * m_across;
    }
  }

  std::vector<DWORD> m_pattern;
  std::uint64_t m_across;
  std::uint64_t m_down;
  std::uint64_t m_stepUnits;
  std::uint64_t m_period = 0;
  size_t m_index = static_cast<size_t>(-1);
  std::uint64_t m_left = 0;
};

LONG RoundCoord(double v) { return static_cast<LONG>(std::floor(v + 0.5)); }

// Steps from (x0, y0) towards (x1, y1), leaving out the end pixel.
void ThinSegment(LONG x0, LONG y0, LONG x1, LONG y1, StyleCounter& style, RunCollector& runs, const RECT& limit) {
  LONG dx = x1 - x0, dy = y1 - y0;
  LONG adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  LONG sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  LONG steps = std::max(adx, ady);
  style.StepAcross(adx >= ady);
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

PenRuns ThinPen(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit) {
  RunCollector runs(limit);
  // Where a pixel is longer down than across (or the reverse), a step down
  // uses as much of a dash as that many pixels across.
  DWORD across = 1, down = 1;
  if (pen.dotsAcross > 0 && pen.dotsDown > 0 && pen.dotsAcross != pen.dotsDown) {
    const DWORD common = std::gcd(pen.dotsAcross, pen.dotsDown);
    across = pen.dotsDown / common;
    down = pen.dotsAcross / common;
  }
  StyleCounter style(ThinStylePattern(pen), across, down);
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

// Rows of the mask read back with one set of reachable columns.
constexpr int kReachBlockRows = 16;
// Boxes of up to this many pixels are read back whole: their zero words
// are passed over faster than the reachable columns can be worked out.
constexpr long long kReadWholeBoxPixels = 256 * 256;

// The 8-bit mask wide pens are stroked into, kept per thread and all zero
// between uses: whoever reads a band clears what the stroke set. A use that
// did not finish (an exception) leaves it to be cleared whole.
class PenMask {
 public:
  // A zeroed mask of at least width x rows; the surface draws on it. Done
  // says the mask is clear again.
  cairo_surface_t* Surface(int width, int rows) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    const size_t bytes = static_cast<size_t>(stride) * rows;
    if (bytes > m_bytes.size() || !m_clear) m_bytes.assign(std::max(bytes, m_bytes.size()), 0);
    m_stride = stride;
    m_clear = false;
    return cairo_image_surface_create_for_data(m_bytes.data(), CAIRO_FORMAT_A8, width, rows, stride);
  }
  unsigned char* Row(int y) { return m_bytes.data() + static_cast<size_t>(y) * m_stride; }
  void Done() { m_clear = true; }

  static PenMask& ForThisThread() {
    thread_local PenMask mask;
    return mask;
  }

 private:
  std::vector<unsigned char> m_bytes;
  int m_stride = 0;
  bool m_clear = true;
};

// Appends the runs of mask bytes of 128 or more in one mask row of width w
// as one-pixel-high rectangles at (left, y), and clears the row. Zero bytes
// are passed over eight at a time.
void TakeRowRuns(unsigned char* row, int w, LONG left, LONG y, std::vector<RECT>& runs) {
  int start = -1;
  auto endRun = [&](int x) {
    if (start >= 0) runs.push_back(RECT{left + start, y, left + x, y + 1});
    start = -1;
  };
  int x = 0;
  while (x < w) {
    if (x + 8 <= w) {
      uint64_t word;
      std::memcpy(&word, row + x, sizeof word);
      if (word == 0) {
        endRun(x);
        x += 8;
        continue;
      }
    }
    const int stop = std::min(w, x + 8);
    for (; x < stop; ++x) {
      if (row[x] >= 128) {
        if (start < 0) start = x;
      } else {
        endRun(x);
      }
      row[x] = 0;
    }
  }
  endRun(w);
}

// The columns a wide stroke can reach, row block by row block: every
// stroked pixel lies within `reach` of a segment of the path, so only the
// columns within reach of the segments that come within reach of a block's
// rows need to be read back from the mask. Walked from the top down. A
// small box is read whole.
class StrokeReach {
 public:
  StrokeReach(const DeviceFigures& figures, double reach, const RECT& box) : m_box(box) {
    if (static_cast<long long>(box.right - box.left) * (box.bottom - box.top) <= kReadWholeBoxPixels) {
      m_everywhere = true;
      return;
    }
    for (const DeviceFigure& figure : figures) {
      const auto& pts = figure.points;
      const size_t n = pts.size();
      const size_t segments = n == 1 ? 1 : figure.closed ? n : n - 1;
      for (size_t i = 0; i < segments && n > 0; ++i) {
        const DevicePoint& a = pts[i];
        const DevicePoint& b = pts[(i + 1) % n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
          m_everywhere = true;
          return;
        }
        m_segments.push_back({std::min(a.y, b.y) - reach, std::max(a.y, b.y) + reach, std::min(a.x, b.x) - reach,
                              std::max(a.x, b.x) + reach});
      }
    }
    std::sort(m_segments.begin(), m_segments.end(), [](const Span& p, const Span& q) { return p.top < q.top; });
  }

  // The sorted, disjoint column intervals [first, end) of the box that the
  // rows [top, bottom) can have stroked; blocks are asked for top down.
  const std::vector<std::pair<LONG, LONG>>& Columns(LONG top, LONG bottom) {
    m_columns.clear();
    if (m_everywhere) {
      m_columns.emplace_back(m_box.left, m_box.right);
      return m_columns;
    }
    while (m_next < m_segments.size() && m_segments[m_next].top <= bottom) m_active.push_back(m_segments[m_next++]);
    std::erase_if(m_active, [top](const Span& s) { return s.bottom < top; });
    for (const Span& s : m_active) {
      const LONG first = static_cast<LONG>(std::max<double>(std::floor(s.left), m_box.left));
      const LONG end = static_cast<LONG>(std::min<double>(std::ceil(s.right) + 1, m_box.right));
      if (end > first) m_columns.emplace_back(first, end);
    }
    std::sort(m_columns.begin(), m_columns.end());
    size_t kept = 0;
    for (const auto& c : m_columns) {
      if (kept > 0 && c.first <= m_columns[kept - 1].second) {
        m_columns[kept - 1].second = std::max(m_columns[kept - 1].second, c.second);
      } else {
        m_columns[kept++] = c;
      }
    }
    m_columns.resize(kept);
    return m_columns;
  }

 private:
  struct Span {
    double top, bottom, left, right;
  };
  RECT m_box;
  bool m_everywhere = false;
  std::vector<Span> m_segments;
  std::vector<Span> m_active;
  size_t m_next = 0;
  std::vector<std::pair<LONG, LONG>> m_columns;
};

// Wide pens are stroked band by band into one reused 8-bit mask, so the
// memory stays bounded whatever the size of the figure.
//
// A pen higher or lower than wide (round on paper where the device's two
// resolutions differ) is stroked in a space scaled down the page so that
// the pen is round in it: the width, the dashes and the miter limit all
// keep their meaning across the page, and cairo's pen becomes the ellipse
// on the device.
PenRuns WidePen(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit) {
  const double largest = std::max(pen.width, pen.Height());
  const double squeeze = pen.Height() / pen.width;  // the space's scale down
  // Caps reach half the width (square ones along the diagonal too), miter
  // joins the miter length; two pixels more for cairo's own rounding.
  double penReach = largest / 2 * std::sqrt(2.0);
  if (pen.join == PS_JOIN_MITER) penReach = std::max(penReach, largest * std::max(1.0, pen.miterLimit) / 2);
  RECT box = FiguresBounds(figures, penReach + 2);
  box.left = std::max(box.left, limit.left);
  box.top = std::max(box.top, limit.top);
  box.right = std::min(box.right, limit.right);
  box.bottom = std::min(box.bottom, limit.bottom);
  if (box.right <= box.left || box.bottom <= box.top) return {};
  const int w = box.right - box.left;
  const int bandRows = std::max(1, std::min<int>(box.bottom - box.top, (1 << 22) / w));
  PenMask& maskBytes = PenMask::ForThisThread();
  cairo_surface_t* mask = maskBytes.Surface(w, bandRows);
  const std::vector<double> dashes = WidePenDashes(pen);
  StrokeReach reach(figures, penReach + 2, box);
  std::vector<RECT> runs;
  for (LONG bandTop = box.top; bandTop < box.bottom; bandTop += bandRows) {
    const int rows = static_cast<int>(std::min<LONG>(bandRows, box.bottom - bandTop));
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, 0, 0, w, rows);
    cairo_clip(cr);
    // Pixel centres are at integer device points; cairo samples at x + 0.5.
    cairo_translate(cr, 0.5 - box.left, 0.5 - bandTop);
    if (pen.height > 0.0) cairo_scale(cr, 1.0, squeeze);
    const double down = pen.height > 0.0 ? 1.0 / squeeze : 1.0;
    for (const DeviceFigure& figure : figures) {
      if (figure.points.empty()) continue;
      cairo_move_to(cr, figure.points[0].x, figure.points[0].y * down);
      for (size_t i = 1; i < figure.points.size(); ++i) {
        cairo_line_to(cr, figure.points[i].x, figure.points[i].y * down);
      }
      if (figure.points.size() == 1) cairo_line_to(cr, figure.points[0].x, figure.points[0].y * down);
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
    for (int blockTop = 0; blockTop < rows; blockTop += kReachBlockRows) {
      const int blockRows = std::min(kReachBlockRows, rows - blockTop);
      const LONG top = bandTop + blockTop;
      const auto& columns = reach.Columns(top, top + blockRows - 1);
      for (int y = blockTop; y < blockTop + blockRows; ++y) {
        for (const auto& [first, end] : columns) {
          TakeRowRuns(maskBytes.Row(y) + (first - box.left), end - first, first, bandTop + y, runs);
        }
      }
    }
    cairo_surface_mark_dirty(mask);
  }
  cairo_surface_destroy(mask);
  maskBytes.Done();
  return PenRuns{std::move(runs), {}};
}

}  // namespace

std::vector<double> WidePenDashes(const PenSpec& pen) {
  std::vector<double> dashes;
  switch (pen.style) {
    case PS_DASH: dashes = {3, 1}; break;
    case PS_DOT: dashes = {1, 1}; break;
    case PS_DASHDOT: dashes = {3, 1, 1, 1}; break;
    case PS_DASHDOTDOT: dashes = {3, 1, 1, 1, 1, 1}; break;
    case PS_USERSTYLE: return std::vector<double>(pen.userStyle.begin(), pen.userStyle.end());
    default: return {};
  }
  for (double& d : dashes) d *= pen.width;
  return dashes;
}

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

PenRuns RasterizePenRuns(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit) {
  if (!pen.visible) return {};
  if (pen.geometric || pen.width > 1.0 || pen.Height() > 1.0) return WidePen(figures, pen, limit);
  return ThinPen(figures, pen, limit);
}

PenCoverage RasterizePen(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit) {
  const PenRuns runs = RasterizePenRuns(figures, pen, limit);
  return PenCoverage{Region::FromRects(runs.fore), Region::FromRects(runs.gaps)};
}
