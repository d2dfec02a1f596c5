/*
 * Conversions from logical doubles to integers, with small point helpers. RoundHalfAway and
 * DRectToRect both go through TruncateToInt, so the handling of NaN and range sits there alone.
 */
#include "app/drawlib/geometry/Geometry.h"

#include <climits>
#include <cmath>

int TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  // The range is tested before the cast because converting an out-of-range double to int is
  // undefined.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

bool IsPartCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxPartCoordinate; }

int RoundHalfAway(double v) { return TruncateToInt(v < 0 ? v - 0.5 : v + 0.5); }

void CenterOfDPoints(const DPOINT* points, DPOINT* out) {
  out->x = (points[0].x + points[1].x) * 0.5;
  out->y = (points[0].y + points[1].y) * 0.5;
}

int DPointEquals(const DPOINT& p, double x, double y) { return p.x == x && p.y == y ? 1 : 0; }

void DRectToRect(const DRECT& r, RECT* out) {
  out->left = TruncateToInt(r.left);
  out->top = TruncateToInt(r.top);
  out->right = TruncateToInt(r.right);
  out->bottom = TruncateToInt(r.bottom);
}
