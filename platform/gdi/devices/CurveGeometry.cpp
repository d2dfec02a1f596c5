/*
 * Turns cubic curves and elliptic arcs into points appended to the caller's list, leaving what is
 * there in place. Flattening picks its step count from the size of the curve, so small curves stay
 * cheap and large ones smooth. Arcs come out either as line points or as Bezier control points,
 * and EllipseRayAngle supplies angles in the same convention.
 */
#include "platform/gdi/devices/CurveGeometry.h"

#include <algorithm>
#include <cmath>

void FlattenBezier(std::vector<DevicePoint>& out, DevicePoint p0, DevicePoint p1, DevicePoint p2, DevicePoint p3,
                   double tolerance) {
  // The second difference bounds how far the chords stray from the curve.
  double ddx = std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
  double ddy = std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
  double dd = std::hypot(ddx, ddy);
  // With n equal steps the error is at most 0.75 dd / n^2. For dd = 12 and tolerance 0.25 that
  // gives sqrt(36) = 6 chords.
  int n = static_cast<int>(std::ceil(std::sqrt(dd * 0.75 / tolerance)));
  // At least one chord, so the end point is appended even when the control points coincide.
  n = std::clamp(n, 1, 10000);
  for (int i = 1; i <= n; ++i) {
    double t = static_cast<double>(i) / n;
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

void AppendEllipseArc(std::vector<DevicePoint>& out, double cx, double cy, double rx, double ry, double start,
                      double sweep) {
  double r = std::max(std::fabs(rx), std::fabs(ry));
  // A chord of angle s strays r (1 - cos(s / 2)) ~ r s^2 / 8 from the arc.
  double maxStep = r > 0.8 ? std::sqrt(0.8 / r) : 1.0;
  // For r = 80 the step is sqrt(0.01) = 0.1 radian, so a full turn takes 63 chords and 64 points.
  int n = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / maxStep)));
  for (int i = 0; i <= n; ++i) {
    double a = start + sweep * i / n;
    out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
}

void AppendArcBeziers(std::vector<DevicePoint>& out, double cx, double cy, double rx, double ry, double start,
                      double sweep) {
  // The small subtraction keeps a quarter turn that rounding left slightly too large from being
  // split in two.
  int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
  double step = sweep / segments;
  // Length of the control arms relative to the radius, about 0.5523 for a quarter turn. It takes
  // the sign of the sweep, so clockwise arcs need no special case.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < segments; ++i) {
    double a0 = start + step * i, a1 = a0 + step;
    double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    out.push_back({cx + rx * (c0 - k * s0), cy - ry * (s0 + k * c0)});
    out.push_back({cx + rx * (c1 + k * s1), cy - ry * (s1 - k * c1)});
    out.push_back({cx + rx * c1, cy - ry * s1});
  }
}

double EllipseRayAngle(double cx, double cy, double rx, double ry, double x, double y) {
  double dx = x - cx, dy = y - cy;
  if (dx == 0 && dy == 0) return 0.0;
  // Each offset is multiplied by the other radius, which equals dividing by its own without
  // failing on a zero radius. With radii 20 and 10, the offset (10, -10) gives atan2(200, 100),
  // about 1.107, not the 0.785 of the plain direction.
  return std::atan2(-dy * std::fabs(rx), dx * std::fabs(ry));
}
