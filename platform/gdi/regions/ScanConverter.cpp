#include "platform/gdi/regions/ScanConverter.h"

#include <algorithm>
#include <cmath>

namespace {

struct Edge {
  double yTop;     // the smaller y
  double yBottom;  // the larger y
  double xAtTop;
  double slope;    // dx / dy
  int direction;   // +1 downward in the original order, -1 upward
};

struct Crossing {
  double x;
  int direction;
};

// The whole pixel coordinate ceil(v), held within [low, high] first so that
// no coordinate of a huge figure is converted out of range.
LONG CeilWithin(double v, LONG low, LONG high) {
  if (std::isnan(v)) return low;
  return static_cast<LONG>(std::ceil(std::clamp(v, static_cast<double>(low), static_cast<double>(high))));
}

LONG FloorWithin(double v, LONG low, LONG high) {
  if (std::isnan(v)) return low;
  return static_cast<LONG>(std::floor(std::clamp(v, static_cast<double>(low), static_cast<double>(high))));
}

// A row crosses few edges: they are put in order by insertion, one element
// at a time, and only long lists take the general sort.
void SortByX(std::vector<Crossing>& crossings) {
  const size_t n = crossings.size();
  if (n > 16) {
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    return;
  }
  for (size_t i = 1; i < n; ++i) {
    const Crossing c = crossings[i];
    size_t j = i;
    for (; j > 0 && c.x < crossings[j - 1].x; --j) crossings[j] = crossings[j - 1];
    crossings[j] = c;
  }
}

}  // namespace

void ScanPolygonSpans(const DeviceFigures& polygons, int fillMode, const RECT& limit,
                      const std::function<void(LONG y, LONG x0, LONG x1)>& span) {
  std::vector<Edge> edges;
  double minY = 0, maxY = 0;
  bool any = false;
  for (const DeviceFigure& figure : polygons) {
    const auto& pts = figure.points;
    size_t n = pts.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      DevicePoint a = pts[i];
      DevicePoint b = pts[(i + 1) % n];
      if (a.y == b.y) continue;
      Edge e;
      e.direction = a.y < b.y ? 1 : -1;
      if (a.y > b.y) std::swap(a, b);
      e.yTop = a.y;
      e.yBottom = b.y;
      e.xAtTop = a.x;
      e.slope = (b.x - a.x) / (b.y - a.y);
      edges.push_back(e);
      if (!any) {
        minY = a.y;
        maxY = b.y;
        any = true;
      }
      minY = std::min(minY, a.y);
      maxY = std::max(maxY, b.y);
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });

  // Rows whose centre y satisfies yTop <= y < yBottom cross an edge; only
  // those within the limit are converted.
  const LONG firstRow = CeilWithin(minY, limit.top, limit.bottom);
  const LONG endRow = CeilWithin(maxY, limit.top, limit.bottom);
  std::vector<size_t> active;
  std::vector<Crossing> crossings;
  size_t next = 0;
  for (LONG y = firstRow; y < endRow; ++y) {
    const double fy = y;
    while (next < edges.size() && edges[next].yTop <= fy) active.push_back(next++);
    active.erase(std::remove_if(active.begin(), active.end(), [&](size_t i) { return edges[i].yBottom <= fy; }),
                 active.end());
    crossings.clear();
    for (size_t i : active) {
      const Edge& e = edges[i];
      if (e.yTop > fy) continue;
      crossings.push_back({e.xAtTop + (fy - e.yTop) * e.slope, e.direction});
    }
    SortByX(crossings);
    // A span from crossing a to crossing b covers the pixels x with a <= x < b.
    auto emit = [&](double xa, double xb) {
      const LONG x0 = CeilWithin(xa, limit.left, limit.right);
      const LONG x1 = CeilWithin(xb, limit.left, limit.right);
      if (x1 > x0) span(y, x0, x1);
    };
    if (fillMode == WINDING) {
      int winding = 0;
      double spanStart = 0.0;
      for (const Crossing& c : crossings) {
        int before = winding;
        winding += c.direction;
        if (before == 0 && winding != 0) spanStart = c.x;
        if (before != 0 && winding == 0) emit(spanStart, c.x);
      }
    } else {
      for (size_t i = 0; i + 1 < crossings.size(); i += 2) emit(crossings[i].x, crossings[i + 1].x);
    }
  }
}

Region ScanConvertPolygons(const DeviceFigures& polygons, int fillMode, const RECT& limit) {
  std::vector<RECT> spans;
  ScanPolygonSpans(polygons, fillMode, limit,
                   [&spans](LONG y, LONG x0, LONG x1) { spans.push_back(RECT{x0, y, x1, y + 1}); });
  return Region::FromRects(spans);
}

Region RoundRectRegion(double left, double top, double right, double bottom, double cornerW, double cornerH,
                       const RECT& limit) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  double rx = std::min(std::fabs(cornerW), right - left) / 2.0;
  double ry = std::min(std::fabs(cornerH), bottom - top) / 2.0;
  std::vector<RECT> spans;
  const LONG firstRow = FloorWithin(top - 0.5, limit.top - 1, limit.bottom) + 1;
  const LONG lastRow = CeilWithin(bottom - 0.5, limit.top, limit.bottom) - 1;
  for (LONG y = firstRow; y <= lastRow; ++y) {
    const double yc = y + 0.5;
    double inset = 0.0;
    if (ry > 0 && rx > 0) {
      double d = 0.0;
      if (yc < top + ry) {
        d = (top + ry - yc) / ry;
      } else if (yc > bottom - ry) {
        d = (yc - (bottom - ry)) / ry;
      }
      if (d >= 1.0) continue;
      inset = rx * (1.0 - std::sqrt(1.0 - d * d));
    }
    // Centre strictly inside: left + inset < x + 0.5 < right - inset.
    const LONG x0 = FloorWithin(left + inset - 0.5, limit.left - 1, limit.right) + 1;
    const LONG x1 = CeilWithin(right - inset - 0.5, limit.left, limit.right);
    if (x1 > x0) spans.push_back(RECT{x0, y, x1, y + 1});
  }
  return Region::FromRects(spans);
}
