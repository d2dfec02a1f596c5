// The pixels a path covers: its figures flattened to polygons and scanned
// row by row at the pixel centres; rows with the same spans merge into
// rectangles.

#include <algorithm>
#include <cmath>

#include "platform/print/engine/EngDevice.h"

namespace {

// Turns a path into pixel rectangles by flattening its curves to chords and intersecting the
// polygon edges with the centre line of each pixel row. The sorted crossings of a row become spans
// by the winding or alternate rule, and a row equal to the one above only lengthens that row's
// rectangles. The result is disjoint and ordered by top, then left.
struct Point {
  double x;
  double y;
};

Point ToPoint(const POINTFIX& p) { return Point{p.x / 16.0, p.y / 16.0}; }

std::vector<std::vector<Point>> Flatten(const EngPath& path) {
  std::vector<std::vector<Point>> figures;
  for (const EngPath::Record& record : path.records) {
    if ((record.flags & PD_BEGINSUBPATH) || figures.empty()) figures.emplace_back();
    std::vector<Point>& figure = figures.back();
    if (!(record.flags & PD_BEZIERS)) {
      for (const POINTFIX& p : record.points) figure.push_back(ToPoint(p));
      continue;
    }
    // Each curve starts at the figure's last point, so a curve record with no point before it adds
    // nothing, and an incomplete group of three at the end is ignored.
    for (std::size_t i = 0; i + 2 < record.points.size() && !figure.empty(); i += 3) {
      const Point p0 = figure.back(), p1 = ToPoint(record.points[i]), p2 = ToPoint(record.points[i + 1]),
                  p3 = ToPoint(record.points[i + 2]);
      constexpr int kSteps = 16;
      // Starts at 1 because p0 is already in the figure; the last step, t = 1, lands on p3.
      for (int step = 1; step <= kSteps; ++step) {
        const double t = static_cast<double>(step) / kSteps, u = 1 - t;
        figure.push_back(Point{u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                               u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
      }
    }
  }
  return figures;
}

}  // namespace

std::vector<RECTL> PathRegion(const EngPath& path, bool winding) {
  const std::vector<std::vector<Point>> figures = Flatten(path);
  double top = 1e18, bottom = -1e18;
  for (const auto& figure : figures) {
    for (const Point& p : figure) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
  }
  std::vector<RECTL> rects;
  if (top > bottom) return rects;
  std::vector<std::pair<LONG, LONG>> previous;
  for (LONG y = static_cast<LONG>(std::floor(top)); y <= static_cast<LONG>(std::ceil(bottom)); ++y) {
    const double centre = y + 0.5;
    std::vector<std::pair<double, int>> crossings;
    for (const auto& figure : figures) {
      for (std::size_t i = 0; i < figure.size(); ++i) {
        // The index wraps round, so an open figure is filled as if closed.
        const Point a = figure[i], b = figure[(i + 1) % figure.size()];
        // Counting a point on the centre line as above it makes a shared vertex cross
        // consistently, and skips horizontal edges, which would divide by zero below.
        if ((a.y <= centre) == (b.y <= centre)) continue;
        crossings.emplace_back(a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y), a.y < b.y ? 1 : -1);
      }
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<std::pair<LONG, LONG>> spans;
    int inside = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      // For two nested squares drawn the same way, the winding sum runs 1, 2, 1, 0 and fills the
      // inner one; the alternate rule runs 1, 0, 1, 0 and leaves a hole.
      inside = winding ? inside + crossings[i].second : inside ^ 1;
      if (inside == 0) continue;
      // Pixels whose centre lies in [left, right).
      const LONG left = static_cast<LONG>(std::ceil(crossings[i].first - 0.5));
      // Crossings at 1.5 and 4.2 give left 1 and right 4, so pixels 1 to 3 are covered.
      const LONG right = static_cast<LONG>(std::ceil(crossings[i + 1].first - 0.5));
      if (left >= right) continue;
      if (!spans.empty() && spans.back().second >= left) {
        spans.back().second = std::max(spans.back().second, right);
      } else {
        spans.emplace_back(left, right);
      }
    }
    if (spans == previous && !spans.empty()) {
      // The previous row's rectangles are the last ones in the list, one per span and in the same
      // order.
      for (std::size_t i = rects.size() - spans.size(); i < rects.size(); ++i) rects[i].bottom = y + 1;
    } else {
      for (const auto& [left, right] : spans) rects.push_back(RECTL{left, y, right, y + 1});
    }
    // Stored for empty rows too, so equal spans on both sides of a gap are not joined.
    previous = spans;
  }
  return rects;
}
