/*
 * Evaluates and measures one cubic segment by turning its four values per axis into polynomial
 * coefficients. Length queries walk samples of the curve and add up the chords: a coarse walk in
 * steps of 0.1 gives an estimate, which sets the chord count of the finer walk. The bounds and the
 * parameter of a point are instead solved from quadratic equations. Callers that pass coefficients
 * must have computed them from the same control values, because the walks take the end point from
 * the values and the other samples from the coefficients.
 */
#include "app/text/glyphs/BezierMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEstimateStep = 0.1;
constexpr int kMinChords = 2;
constexpr int kMaxChords = 2047;

double Poly(const double a[4], double t) { return a[0] + t * (a[1] + t * (a[2] + t * a[3])); }

void AxisCoefficients(const double c[4], double a[4]) {
  a[0] = c[0];
  a[1] = 3 * (c[1] - c[0]);
  a[2] = 3 * (c[0] - 2 * c[1] + c[2]);
  a[3] = 3 * (c[1] - c[2]) - c[0] + c[3];
}

// Calls visit(x, y) for every sample of step h after the start point, the
// end point last. A visitor answering true stops the walk.
template <class Visit>
bool WalkSamples(const double x[4], const double y[4], const double ax[4], const double ay[4], double h,
                 Visit visit) {
  // Repeated addition is inexact: ten additions of 0.1 give 0.9999999999999999, so that walk
  // visits a sample just before the end point as well, which adds only a tiny chord.
  for (double t = h; t < 1; t += h) {
    if (visit(Poly(ax, t), Poly(ay, t))) return true;
  }
  return visit(x[3], y[3]);
}

// Aims at chords about 5 units long: an estimate of 100 gives 20 chords, 7 gives the minimum of 2
// and 20000 the maximum of 2047.
int ChordCount(int estimate) { return std::clamp(estimate / 5, kMinChords, kMaxChords); }

}  // namespace

double BezierEval(const double v[4], double t) {
  double a[4];
  AxisCoefficients(v, a);
  return Poly(a, t);
}

double BezierDerivative(const double v[4], double t) {
  return 3 * ((v[1] - v[0]) + 2 * t * (v[0] - 2 * v[1] + v[2]) + t * t * (3 * (v[1] - v[2]) - v[0] + v[3]));
}

void BezierCoefficients(const double x[4], const double y[4], double ax[4], double ay[4]) {
  AxisCoefficients(x, ax);
  AxisCoefficients(y, ay);
}

int BezierEstimateLength(const double x[4], const double y[4], const double ax[4], const double ay[4]) {
  double length = 0;
  double px = x[0];
  double py = y[0];
  WalkSamples(x, y, ax, ay, kEstimateStep, [&](double sx, double sy) {
    length += std::hypot(sx - px, sy - py);
    px = sx;
    py = sy;
    return false;
  });
  return static_cast<int>(length + 0.5);
}

double BezierArcLength(const double x[4], const double y[4], const double ax[4], const double ay[4], int n) {
  // With both controls on their ends the curve runs straight from start to end, so the distance is
  // exact and no walk is needed.
  if (x[1] == x[0] && y[1] == y[0] && x[2] == x[3] && y[2] == y[3]) return std::hypot(x[3] - x[0], y[3] - y[0]);
  double length = 0;
  double px = x[0];
  double py = y[0];
  // Needs a positive n, as a negative step would never bring the parameter up to 1.
  WalkSamples(x, y, ax, ay, 1.0 / n, [&](double sx, double sy) {
    length += std::hypot(sx - px, sy - py);
    px = sx;
    py = sy;
    return false;
  });
  return length;
}

void BezierPointAtLength(const double x[4], const double y[4], double s, double* px, double* py) {
  double ax[4];
  double ay[4];
  BezierCoefficients(x, y, ax, ay);
  const int n = ChordCount(BezierEstimateLength(x, y, ax, ay));
  double length = 0;
  double lx = x[0];
  double ly = y[0];
  const bool reached = WalkSamples(x, y, ax, ay, 1.0 / n, [&](double sx, double sy) {
    length += std::hypot(sx - lx, sy - ly);
    lx = sx;
    ly = sy;
    // The test comes after the chord is added, so an s of 0 or less stops at the first sample, t =
    // 1 / n, and not at the start point.
    return !(s > length);
  });
  if (!reached) {
    lx = x[3];
    ly = y[3];
  }
  *px = lx;
  *py = ly;
}

double BezierParamAtPoint(const double x[4], const double y[4], double px, double py) {
  double ax[4];
  double ay[4];
  BezierCoefficients(x, y, ax, ay);
  const double a3x = ax[3];
  const double a3y = ay[3];
  // Crossing the curve equation with the cubic coefficient vector cancels the t^3 term, since a3y
  // * a3x - a3x * a3y = 0. What remains is the quadratic g t^2 + l t + f = 0.
  const double g = 3 * (a3y * (x[0] - 2 * x[1] + x[2]) - a3x * (y[0] - 2 * y[1] + y[2]));
  const double l = 3 * (a3y * (x[1] - x[0]) - a3x * (y[1] - y[0]));
  const double f = a3y * (x[0] - px) - a3x * (y[0] - py);
  if (g == 0) return l != 0 ? -f / l : 0;
  // A negative discriminant means that the line through the point misses the curve; with 0 in its
  // place both roots become -l / (2g), where the quadratic comes nearest to zero.
  const double d = std::max(0.0, l * l - 4 * g * f);
  const double t1 = (std::sqrt(d) - l) / (2 * g);
  const double t2 = (-std::sqrt(d) - l) / (2 * g);
  auto inside = [](double t) { return t >= 0 && t <= 1; };
  auto distance = [&](double t) {
    const double dx = Poly(ax, t) - px;
    const double dy = Poly(ay, t) - py;
    return dx * dx + dy * dy;
  };
  double t = t1;
  // When both roots lie on the segment, the one whose curve point is nearer to the given point
  // wins. If neither does, t2 is taken and clamped.
  if (!inside(t1)) {
    t = t2;
  } else if (inside(t2) && distance(t2) < distance(t1)) {
    t = t2;
  }
  return std::clamp(t, 0.0, 1.0);
}

void BezierCoordRange(const double v[4], double* minimum, double* maximum) {
  double a[4];
  AxisCoefficients(v, a);
  double variation = 0;
  double previous = v[0];
  for (double t = kEstimateStep; t < 1; t += kEstimateStep) {
    const double c = Poly(a, t);
    variation += std::abs(c - previous);
    previous = c;
  }
  variation += std::abs(v[3] - previous);
  // The movement is summed in both directions, so a coordinate that goes out and returns to its
  // start still gets enough samples.
  const int n = std::clamp(static_cast<int>(variation / 5), kMinChords, kMaxChords);
  const double h = 1.0 / n;
  double lo = std::min(v[0], v[3]);
  double hi = std::max(v[0], v[3]);
  for (double t = h; t < 1; t += h) {
    const double c = Poly(a, t);
    lo = std::min(lo, c);
    hi = std::max(hi, c);
  }
  *minimum = lo;
  *maximum = hi;
}

void BezierBounds(const double x[4], const double y[4], DRECT* out) {
  double ax[4];
  double ay[4];
  BezierCoefficients(x, y, ax, ay);
  auto range = [](const double c[4], const double a[4], double* lo, double* hi) {
    *lo = std::min(c[0], c[3]);
    *hi = std::max(c[0], c[3]);
    auto widen = [&](double t) {
      // The ends are already in the range, and roots beyond them are not on the segment.
      if (t <= 0 || t >= 1) return;
      const double v = Poly(a, t);
      *lo = std::min(*lo, v);
      *hi = std::max(*hi, v);
    };
    // A quarter of the derivative's discriminant; below zero the coordinate never turns back, so
    // its ends are its bounds.
    const double e = a[2] * a[2] - 3 * a[1] * a[3];
    if (e < 0) return;
    if (a[3] == 0) {
      // The derivative is linear here. For the values 0, 100, 100, 0 the coefficients are 0, 300,
      // -300, 0, so t = 300 / 600 = 0.5 and the maximum is 75.
      if (a[2] != 0) widen(-a[1] / (2 * a[2]));
      return;
    }
    widen((std::sqrt(e) - a[2]) / (3 * a[3]));
    widen((-std::sqrt(e) - a[2]) / (3 * a[3]));
  };
  range(x, ax, &out->left, &out->right);
  range(y, ay, &out->top, &out->bottom);
}
