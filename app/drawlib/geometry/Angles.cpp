/*
 * Measures directions and turns points where y grows downwards, which is why y differences and
 * sines change sign. VectorAngle relies on the normalizers, and RotateDPoints builds on
 * VectorAngle. The corner functions lay out an upright rectangle and turn it with RotateDPoints,
 * while InscribedUprightDRect works from corner directions alone.
 */
#include "app/drawlib/geometry/Angles.h"

#include <cmath>

#include "app/drawlib/geometry/DRectFunctions.h"

namespace {

// Repeated whole turns keep the exact results callers rely on for angles a
// few turns out; beyond that fmod first brings the angle near, so that a huge
// angle cannot loop for ever.
double Normalize(double a, double turn) {
  if (!std::isfinite(a)) return 0.0;
  // For degrees the limit is 23040: an angle of 30000 goes through fmod and comes out as 120.
  if (std::fabs(a) > 64 * turn) a = std::fmod(a, turn);
  while (a < 0) a += turn;
  while (a >= turn) a -= turn;
  // A tiny negative angle can round up to exactly one turn in the first loop; the second then
  // takes it to 0, so the result stays below turn.
  return a;
}

}  // namespace

double NormalizeRadians(double a) { return Normalize(a, kTwoPi); }

double NormalizeDegrees(double a) { return Normalize(a, 360.0); }

double VectorAngle(double dx, double dy) {
  if (dy == 0) return dx >= 0 ? 0.0 : kPi;
  return NormalizeRadians(std::atan2(-dy, dx));
}

double LineAngle(double x1, double y1, double x2, double y2) { return VectorAngle(x2 - x1, y2 - y1); }

void RotateDPoints(double angle, double cx, double cy, DPOINT* points, int count) {
  for (int i = count - 1; i >= 0; --i) {
    const double dx = points[i].x - cx;
    const double dy = points[i].y - cy;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double phi = VectorAngle(dx, dy) + angle;
    // A quarter turn takes (10, 0) about the origin to (0, -10), which is up on the screen. A
    // point on the centre has radius 0 and stays.
    points[i].x = cx + r * std::cos(phi);
    points[i].y = cy - r * std::sin(phi);
  }
}

DPOINT* DRectToCorners(double left, double top, double right, double bottom, DPOINT* out) {
  out[0] = {left, top};
  out[1] = {right, top};
  out[2] = {right, bottom};
  out[3] = {left, bottom};
  return out;
}

void RotateDRectCorners(double angle, double left, double top, double right, double bottom, DPOINT* out) {
  DRectToCorners(left, top, right, bottom, out);
  RotateDPoints(angle, (left + right) / 2, (top + bottom) / 2, out, 4);
}

void DiagonalToRotatedRect(double angle, const DPOINT* diagonal, DPOINT* out, int firstDiagonal) {
  const double a = NormalizeRadians(angle);
  // pivot and q are copies, so out may be the array that holds diagonal.
  const DPOINT pivot = diagonal[1];
  DPOINT q = diagonal[0];
  // Turning q back by a makes the rectangle upright, so the two missing corners simply mix the
  // coordinates of q and pivot. The last step turns all four forward again, and pivot stays put.
  RotateDPoints(-a, pivot.x, pivot.y, &q, 1);
  if (firstDiagonal != 0) {
    out[0] = q;
    out[1] = {pivot.x, q.y};
    out[2] = pivot;
    out[3] = {q.x, pivot.y};
  } else {
    out[1] = q;
    out[3] = pivot;
    out[2] = {q.x, pivot.y};
    out[0] = {pivot.x, q.y};
  }
  RotateDPoints(a, pivot.x, pivot.y, out, 4);
}

DRECT* InscribedUprightDRect(DRECT* out, double angle, DRECT frame) {
  *out = {0, 0, 0, 0};
  NormalizeDRect(&frame);
  const double w = frame.right - frame.left;
  const double h = frame.bottom - frame.top;
  const double cx = (frame.left + frame.right) / 2;
  const double cy = (frame.top + frame.bottom) / 2;

  // A rectangle looks the same turned by a, -a, a + pi and pi - a, so the
  // turn folds into [0, pi / 2].
  double a = NormalizeRadians(angle);
  // For example, 300 degrees becomes 120 here and 60 on the next line.
  if (a >= kPi) a -= kPi;
  if (a >= kHalfPi) a = kPi - a;

  double theta = 0;
  double c = 0;
  double k = 0;
  // theta is the direction of the result's diagonal and k half its length, chosen so that the
  // corner touches the turned frame's long side, w / 2 from the centre. A 2 by 4 frame turned a
  // quarter has c 0.894 and k 1.118, which gives 1 by 2.
  if (h > w) {
    theta = LineAngle(cx, cy, frame.right, frame.top);
    c = std::cos(theta - a);
    k = (w / 2) / c;
  } else {
    // In a wide frame the long sides lie h / 2 from the centre, so the diagonal is measured from
    // the vertical and turned back into theta afterwards.
    const double theta2 = LineAngle(cx, cy, frame.left, frame.top) - kHalfPi;
    c = std::cos(theta2 - a);
    k = (h / 2) / c;
    theta = kHalfPi - theta2;
  }
  // k is no usable length when c is 0, so the zeros set at the top are answered.
  if (c == 0) return out;
  *out = {cx - k * std::cos(theta), cy - k * std::sin(theta), cx + k * std::cos(theta), cy + k * std::sin(theta)};
  NormalizeDRect(out);
  return out;
}
