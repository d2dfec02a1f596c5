// Walking the path of an art text: its length, where the characters go
// along it, the point and direction at a place, and the characters' turn.

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/text/glyphs/BezierMath.h"
#include "app/text/arttext/TypeAlign.h"

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kQuarterDegree = 0.004363323129985824;
// Axes within this share of their mean make a circle.
constexpr double kCircleTolerance = 0.01;
// An ellipse walk gives up after this many turns.
constexpr int kMaxWalkTurns = 8;

struct EllipseShape {
  DPOINT centre;
  double a;  // horizontal semi-axis
  double b;  // vertical semi-axis
};

// Works on a copy of the rectangle, so normalizing it leaves the stored path alone. A rectangle
// from (0, 0) to (200, 100) gives centre (100, 50), a = 100 and b = 50.
EllipseShape ShapeOf(DRECT r) {
  NormalizeDRect(&r);
  return {{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, (r.right - r.left) / 2, (r.bottom - r.top) / 2};
}

// The ellipse's point at angle t, relative to its centre (y down).
DPOINT EllipsePoint(const EllipseShape& e, double t) {
  const double c = std::cos(t);
  const double s = std::sin(t);
  // k is the inverse of the radius in direction t, so t is the true angle seen from the centre and
  // not the usual ellipse parameter. With a = 2, b = 1 and t at 45 degrees, k is about 0.79 and
  // the point is (0.89, -0.89), still on the diagonal.
  const double k = std::sqrt(c * c / (e.a * e.a) + s * s / (e.b * e.b));
  return k == 0 ? DPOINT{0, 0} : DPOINT{c / k, -s / k};
}

double Distance(DPOINT p, DPOINT q) { return std::hypot(q.x - p.x, q.y - p.y); }

void SplitCurve(const DPOINT curve[4], double x[4], double y[4]) {
  for (int i = 0; i < 4; ++i) {
    x[i] = curve[i].x;
    y[i] = curve[i].y;
  }
}

}  // namespace

// The preset number, not the stored path kind, selects the formula, and PlaceAt groups the presets
// the same way. An unknown preset has length 0.
double CTypeAlign::PathLength() const {
  switch (m_style.preset) {
    case 0:
    case 1: {
      const EllipseShape e = ShapeOf(m_ellipse);
      const DPOINT s{m_arcStart.x - e.centre.x, m_arcStart.y - e.centre.y};
      const DPOINT end{m_arcEnd.x - e.centre.x, m_arcEnd.y - e.centre.y};
      const double a0 = VectorAngle(s.x, s.y);
      double a1 = VectorAngle(end.x, end.y);
      if (e.a == e.b) {
        double span = a1 - a0;
        // An arc may cross angle zero: from 350 to 10 degrees the difference is -340, which
        // becomes 20.
        if (span < 0) span += kTwoPi;
        return e.a * span;
      }
      if (a1 <= a0) a1 += kTwoPi;
      // Always anticlockwise from start to end, whatever the walk's
      // direction.
      double length = 0;
      DPOINT previous = s;
      for (double t = a0 + kDegree;; t += kDegree) {
        // The last chord runs to the stored end point, so the part of a degree left over is
        // counted too.
        if (t >= a1) return length + Distance(previous, end);
        const DPOINT p = EllipsePoint(e, t);
        length += Distance(previous, p);
        previous = p;
      }
    }
    case 2:
    case 3: {
      const EllipseShape e = ShapeOf(m_ellipse);
      if (e.a == e.b) return kTwoPi * e.a;
      double quarter = 0;
      DPOINT previous{e.a, 0};
      for (int k = 1; k <= 90; ++k) {
        const DPOINT p = EllipsePoint(e, k * kDegree);
        quarter += Distance(previous, p);
        previous = p;
      }
      // The four quarters of an ellipse are equal, so 90 chords over one of them are enough.
      return 4 * quarter;
    }
    case 5:
    case 6:
    case 7: {
      double x[4];
      double y[4];
      double ax[4];
      double ay[4];
      SplitCurve(m_curve, x, y);
      BezierCoefficients(x, y, ax, ay);
      // About one segment for every 5 units of estimated length, within 2 to 2047: an estimate of
      // 1000 gives 200.
      const int segments = std::clamp(BezierEstimateLength(x, y, ax, ay) / 5, 2, 2047);
      return BezierArcLength(x, y, ax, ay, segments);
    }
    case 4:
    case 8:
    case 9:
      return Distance(m_lineStart, m_lineEnd);
    default:
      return 0;
  }
}

// Shares the space left by the advances equally between the characters. For advances 10, 20, 10 on
// a length of 100, an open path has gaps of 30 and places at 5, 50 and 95; a closed one has gaps
// of 20 and places at 15, 50 and 85. Text longer than the path makes the gap negative, so
// characters overlap. A single character on an open path sits at its start.
std::vector<double> CTypeAlign::SpreadPositions(const std::vector<double>& advances, double length) const {
  const int n = static_cast<int>(advances.size());
  std::vector<double> positions(static_cast<std::size_t>(n));
  if (n == 0) return positions;
  double total = 0;
  for (double a : advances) total += a;
  // A closed path has a gap after its last character too.
  const bool closed = m_style.preset == 2 || m_style.preset == 3;
  double gap = 0;
  if (closed) {
    gap = (length - total) / n;
  } else if (n > 1) {
    gap = (length - total) / (n - 1);
  }
  double start = closed ? gap / 2 : 0;
  for (int i = 0; i < n; ++i) {
    positions[i] = start + advances[i] / 2;
    start += advances[i] + gap;
  }
  return positions;
}

CTypeAlign::Placement CTypeAlign::PlaceAt(double s) const {
  switch (m_style.preset) {
    case 4:
    case 8:
    case 9: {
      const double length = Distance(m_lineStart, m_lineEnd);
      const DPOINT u = length < 1e-6 ? DPOINT{0, 0}
                                     : DPOINT{(m_lineEnd.x - m_lineStart.x) / length,
                                              (m_lineEnd.y - m_lineStart.y) / length};
      return {{m_lineStart.x + s * u.x, m_lineStart.y + s * u.y}, u};
    }
    case 5:
    case 6:
    case 7: {
      double x[4];
      double y[4];
      SplitCurve(m_curve, x, y);
      Placement at{};
      BezierPointAtLength(x, y, s, &at.point.x, &at.point.y);
      // The length walk yields only a point, so the parameter is found back from it to get the
      // derivative. The tangent is not of unit length; only its direction counts.
      const double t = BezierParamAtPoint(x, y, at.point.x, at.point.y);
      at.tangent = {BezierDerivative(x, t), BezierDerivative(y, t)};
      return at;
    }
    case 0:
    case 1:
    case 2:
    case 3:
      break;
    default:
      return {{0, 0}, {1, 0}};
  }
  const EllipseShape e = ShapeOf(m_ellipse);
  // A reversed path starts at the arc's end and runs clockwise, but the tangents below still point
  // anticlockwise; CharacterAngle relies on that.
  const DPOINT first = m_bReverse ? m_arcEnd : m_arcStart;
  const DPOINT from{first.x - e.centre.x, first.y - e.centre.y};
  const double start = VectorAngle(from.x, from.y);
  const double mean = (e.a + e.b) / 2;
  if (e.a == e.b || (mean != 0 && std::abs(e.a - e.b) / mean <= kCircleTolerance)) {
    const double angle = m_bReverse ? start - s / e.a : start + s / e.a;
    return {{e.centre.x + e.a * std::cos(angle), e.centre.y - e.a * std::sin(angle)},
            {std::cos(angle + kHalfPi), -std::sin(angle + kHalfPi)}};
  }
  // An ellipse is walked in quarter degrees until the length is reached.
  double step = m_bReverse ? -kQuarterDegree : kQuarterDegree;
  // A place can be negative on a closed path when the text is too long: advances 10 and 90 on a
  // length of 40 put the first character at -10.
  if (s < 0) step = -step;
  const double wanted = std::abs(s);
  double walked = 0;
  double angle = start;
  DPOINT previous = from;
  DPOINT p = from;
  // The walk stops on the first step at or past the wanted length, without interpolating. A turn
  // has 1440 quarter degrees, so the limit also ends walks that never get there.
  for (int i = 0; walked < wanted && i < kMaxWalkTurns * 1440; ++i) {
    angle += step;
    p = EllipsePoint(e, angle);
    walked += Distance(previous, p);
    previous = p;
  }
  // The direction is at right angles to the ellipse's normal, scaled so that the larger factor is
  // 1. With a = 200 and b = 100, ky is 0.25, which flattens the tangent as the wide ellipse needs.
  const double kx = e.b <= e.a ? 1 : (e.a * e.a) / (e.b * e.b);
  const double ky = e.b <= e.a ? (e.b * e.b) / (e.a * e.a) : 1;
  return {{e.centre.x + p.x, e.centre.y + p.y}, {-std::sin(angle) * kx, -std::cos(angle) * ky}};
}

double CTypeAlign::CharacterAngle(DPOINT tangent) const {
  if (m_style.upright == 1) return 0;
  const double g = NormalizeRadians(std::atan2(-tangent.y, tangent.x));
  const bool horizontal = m_style.IsHorizontal();
  // Presets 0 and 2 have the text on the outer side. At the top of a circle the tangent points
  // left, g is pi, and horizontal text gets 0, so it stands upright. For the others a tangent to
  // the right gives 0, and vertical text on a line running down has g at three quarter turns, also
  // giving 0.
  if (m_style.preset == 0 || m_style.preset == 2) return horizontal ? g - kPi : g - kHalfPi;
  return horizontal ? g : g - 3 * kHalfPi;
}
