/*
 * Turns figures given in fractional device coordinates into runs of whole pixels. The polygon path
 * gathers the edges of the figures, sorts them by top, and walks the rows downward with a list of
 * edges live on the current row; the crossings of each row are sorted by x and paired by the fill
 * mode into spans. A span goes to a callback, and the region builder collects these as rectangles
 * one row high. Rounded rectangles skip the edges and work out each row's ends from the ellipse
 * equation. The two paths sample differently: polygons at whole coordinates, rounded rectangles at
 * pixel centres half a unit further on.
 */
#include "platform/gdi/ScanConverter.h"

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

// A row crosses few edges: they are put in order by insertion, one element
// at a time, and only long lists take the general sort.
void SortByX(std::vector<Crossing>& crossings) {
  // Crossings at the same x may come out in either order. At worst one span is split into two that
  // touch, so the pixels covered stay the same.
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

void ScanPolygonSpans(const DeviceFigures& polygons, int fillMode,
                      const std::function<void(LONG y, LONG x0, LONG x1)>& span) {
  std::vector<Edge> edges;
  double minY = 0, maxY = 0;
  bool any = false;
  for (const DeviceFigure& figure : polygons) {
    const auto& pts = figure.points;
    size_t n = pts.size();
    // Fewer than three points enclose no area.
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      DevicePoint a = pts[i];
      // The modulo joins the last point back to the first, so figures are closed here whether or
      // not the caller repeated the starting point.
      DevicePoint b = pts[(i + 1) % n];
      // A level edge crosses no row under the half-open rule below, and its slope would divide by
      // zero.
      if (a.y == b.y) continue;
      Edge e;
      // The direction must be taken before the swap, which puts the upper point in a and loses the
      // original order.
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

  // Rows whose centre y satisfies yTop <= y < yBottom cross an edge.
  const int firstRow = static_cast<int>(std::ceil(minY));
  // The end row is exclusive: an edge from y = 0 to 2.5 covers rows 0, 1 and 2, and ceil(2.5) = 3
  // stops the loop. An edge that ends at exactly 3 also stops before row 3, so a vertex shared by
  // two stacked edges counts once.
  const int endRow = static_cast<int>(std::ceil(maxY));
  // Holds indices into edges, which stay good because edges is neither sorted nor grown after this
  // point.
  std::vector<size_t> active;
  std::vector<Crossing> crossings;
  size_t next = 0;
  for (int y = firstRow; y < endRow; ++y) {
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
      LONG x0 = static_cast<LONG>(std::ceil(xa));
      LONG x1 = static_cast<LONG>(std::ceil(xb));
      // With xa = 1.2 and xb = 4.0 the span is 2 to 4, pixels 2 and 3. Two crossings within one
      // pixel gap, such as 1.2 and 1.8, both round to 2 and report nothing.
      if (x1 > x0) span(y, x0, x1);
    };
    if (fillMode == WINDING) {
      int winding = 0;
      double spanStart = 0.0;
      for (const Crossing& c : crossings) {
        int before = winding;
        winding += c.direction;
        // A span opens when the count leaves zero and closes when it returns. Directions +1, +1,
        // -1, -1 give counts 1, 2, 1, 0: one span from the first crossing to the last, where the
        // other mode would leave the middle empty.
        if (before == 0 && winding != 0) spanStart = c.x;
        if (before != 0 && winding == 0) emit(spanStart, c.x);
      }
    } else {
      // Any mode other than WINDING lands here and fills between crossings 0 and 1, 2 and 3, and
      // so on.
      for (size_t i = 0; i + 1 < crossings.size(); i += 2) emit(crossings[i].x, crossings[i + 1].x);
    }
  }
}

Region ScanConvertPolygons(const DeviceFigures& polygons, int fillMode) {
  std::vector<RECT> spans;
  ScanPolygonSpans(polygons, fillMode, [&spans](LONG y, LONG x0, LONG x1) { spans.push_back(RECT{x0, y, x1, y + 1}); });
  return Region::FromRects(spans);
}

Region RoundRectRegion(double left, double top, double right, double bottom, double cornerW, double cornerH) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // The corner sizes are full ellipse widths and heights, capped at the box and halved: a box 10
  // wide with cornerW 30 gets rx = 5, so the two corners meet in the middle and do not overlap.
  double rx = std::min(std::fabs(cornerW), right - left) / 2.0;
  double ry = std::min(std::fabs(cornerH), bottom - top) / 2.0;
  std::vector<RECT> spans;
  const LONG firstRow = static_cast<LONG>(std::floor(top - 0.5)) + 1;
  // Both row limits keep centres strictly inside: top = 0 and bottom = 10 give rows 0 to 9, while
  // top = 0.5 starts at row 1 because the centre of row 0 lies on the border.
  const LONG lastRow = static_cast<LONG>(std::ceil(bottom - 0.5)) - 1;
  for (LONG y = firstRow; y <= lastRow; ++y) {
    const double yc = y + 0.5;
    double inset = 0.0;
    if (ry > 0 && rx > 0) {
      double d = 0.0;
      if (yc < top + ry) {
        // d is the row's distance from the corner ellipse's centre line as a share of ry, 0 at
        // that line and 1 at the outer border. Rows between the corners keep d = 0 and get no
        // inset.
        d = (top + ry - yc) / ry;
      } else if (yc > bottom - ry) {
        d = (yc - (bottom - ry)) / ry;
      }
      if (d >= 1.0) continue;
      // For rx = 4 and d = 0.6 the root is 0.8 and the inset 0.8. The test above keeps the root's
      // argument from going negative.
      inset = rx * (1.0 - std::sqrt(1.0 - d * d));
    }
    // Centre strictly inside: left + inset < x + 0.5 < right - inset.
    LONG x0 = static_cast<LONG>(std::floor(left + inset - 0.5)) + 1;
    LONG x1 = static_cast<LONG>(std::ceil(right - inset - 0.5));
    if (x1 > x0) spans.push_back(RECT{x0, y, x1, y + 1});
  }
  return Region::FromRects(spans);
}
