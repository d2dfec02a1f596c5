/*
 * Finds where two infinite lines cross, by cross products. The factor t along the first line is
 * not limited to 0 to 1, so the crossing may lie outside both pairs of points.
 */
#include "app/drawlib/geometry/LineIntersection.h"

#include "app/drawlib/geometry/Geometry.h"

int IntersectLines(POINT a1, POINT a2, POINT b1, POINT b2, POINT* out) {
  const double adx = static_cast<double>(a2.x) - a1.x;
  const double ady = static_cast<double>(a2.y) - a1.y;
  const double bdx = static_cast<double>(b2.x) - b1.x;
  const double bdy = static_cast<double>(b2.y) - b1.y;
  const double denominator = adx * bdy - ady * bdx;
  // Parallel lines leave out untouched.
  if (denominator == 0.0) return 0;
  const double t = ((static_cast<double>(b1.x) - a1.x) * bdy - (static_cast<double>(b1.y) - a1.y) * bdx) / denominator;
  out->x = RoundHalfAway(a1.x + t * adx);
  out->y = RoundHalfAway(a1.y + t * ady);
  return 1;
}
