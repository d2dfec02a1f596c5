#include "app/drawlib/geometry/BezierFlattening.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxPartsPerSegment = 2048;

DPOINT BezierPoint(const DPOINT* p, double t) {
  const double s = 1.0 - t;
  const double a = s * s * s;
  const double b = 3.0 * s * s * t;
  const double c = 3.0 * s * t * t;
  const double d = t * t * t;
  return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

bool Same(const DPOINT& a, const DPOINT& b) { return a.x == b.x && a.y == b.y; }

// The number of parts of one segment: its size measured at the middle of the
// curve, in steps.
int SegmentParts(const DPOINT* p, int step) {
  const double mx = std::trunc((p[0].x + 3.0 * p[1].x + 3.0 * p[2].x + p[3].x) / 8.0);
  const double my = std::trunc((p[0].y + 3.0 * p[1].y + 3.0 * p[2].y + p[3].y) / 8.0);
  const double size = std::fabs(mx - p[0].x) + std::fabs(my - p[0].y) + std::fabs(mx - p[3].x) + std::fabs(my - p[3].y);
  long long n = size < 1e12 ? static_cast<long long>(size) : 1000000000000LL;
  if (n > 2) n /= step;
  return static_cast<int>(std::clamp<long long>(n, 2, kMaxPartsPerSegment));
}

}  // namespace

int FlattenBezierSegments(const DPOINT* points, int segments, int step, DPOINT* out, int capacity) {
  step = std::max(step, kMinFlattenStep);
  int count = 0;
  auto failed = [&](int finished) { return finished == 0 ? 0 : -finished; };
  if (count >= capacity) return 0;
  out[count++] = points[0];
  for (int s = 0; s < segments; ++s) {
    const DPOINT* p = points + 3 * s;
    if (Same(p[1], p[0]) && Same(p[3], p[2])) {
      if (count >= capacity) return failed(s);
      out[count++] = p[3];
      continue;
    }
    const int n = SegmentParts(p, step);
    for (int i = 1; i < n; ++i) {
      if (count >= capacity) return failed(s);
      // The flattened points stay in doubles; they are rounded once when
      // drawn.
      out[count++] = BezierPoint(p, static_cast<double>(i) / n);
    }
    if (count >= capacity) return failed(s);
    out[count++] = p[3];
  }
  return count;
}

int FlattenBezierToFit(const DPOINT* points, int count, DPOINT* out, int capacity, int step) {
  const int segments = (count - 1) / 3;
  if (count < 4 || segments < 1) return 0;
  // A step below the minimum (0 when 6 device pixels are less than half a
  // logical unit) would never grow by doubling; start from the minimum.
  step = std::max(step, kMinFlattenStep);
  for (; step <= kMaxFlattenStep; step *= 2) {
    const int written = FlattenBezierSegments(points, segments, step, out, capacity);
    if (written > 0) return written;
  }
  return 0;
}
