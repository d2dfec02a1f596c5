// Elliptic arcs: points along an ellipse, arc and pie outlines, their
// bounds and the arrow heads at their ends.

#include <climits>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/dc/FDC.h"

namespace {

// Arc and ellipse outlines hold at most this many points (one per degree
// plus the ends and the centre).
constexpr size_t kArcPoints = 370;

// (x, y) turned by radians counter-clockwise on the page about (cx, cy).
DPOINT Turn(double x, double y, double radians, double cx, double cy) {
  // The signs suit a y axis that points down: (1, 0) turned by 90 degrees about the origin gives
  // (0, -1), which is up on the page.
  const double c = std::cos(radians), s = std::sin(radians);
  const double px = x - cx, py = y - cy;
  return {cx + px * c + py * s, cy + py * c - px * s};
}

struct EllipseShape {
  double cx, cy, rx, ry;
};

EllipseShape EllipseOf(double left, double top, double right, double bottom) {
  return {(left + right) / 2.0, (top + bottom) / 2.0, (right - left) / 2.0, (bottom - top) / 2.0};
}

DPOINT EllipsePoint(const EllipseShape& e, double radians) {
  return {e.cx + e.rx * std::cos(radians), e.cy - e.ry * std::sin(radians)};
}

bool Same(const DPOINT& a, const DPOINT& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void CFDC::ArcEndAngles(double left, double top, double right, double bottom, double x1, double y1, double x2,
                        double y2, double* start, double* end) const {
  // With radii 200 and 100, k is 2 and an offset of (100, -50) is measured as (100, -100). That is
  // parameter angle 45, whose ellipse point, offset about (141, -71), lies on the same ray. A
  // radius of 1 or less leaves k at 1, which also keeps a flat ellipse from dividing by zero.
  const EllipseShape e = EllipseOf(left, top, right, bottom);
  // The rays are measured on the ellipse stretched into a circle, so that a
  // point's direction is the ellipse's parameter angle there.
  const double k = (e.rx > 1.0 && e.ry > 1.0) ? e.rx / e.ry : 1.0;
  *start = VectorAngle(x1 - e.cx, (y1 - e.cy) * k) * 180.0 / kPi;
  *end = VectorAngle(x2 - e.cx, (y2 - e.cy) * k) * 180.0 / kPi;
  // Keeps end above start for the loops that count upwards: 270 to 90 becomes 270 to 450. Equal
  // rays give a full turn, not an empty arc.
  if (*end <= *start) *end += 360.0;
}

int CFDC::AppendEllipsePoints(std::vector<DPOINT>& buffer, double cx, double cy, double rx, double ry, double from,
                              double to, double angle, double rcx, double rcy) {
  // This length is about half the circumference, so 180 degrees divided by its device pixels gives
  // one point per pixel. The division is in whole numbers: 40 pixels give steps of 4 degrees, and
  // more than 180 give 0, which is raised to 1. At 3 pixels or fewer the step stays 45.
  SIZE quarter = {static_cast<LONG>((rx + ry) * kPi / 2.0), 0};
  LPtoDP(&quarter);
  // About one point per device pixel of a quarter of the circumference.
  double step = 45.0;
  if (quarter.cx > 3) step = std::max<LONG>(180 / quarter.cx, 1);
  const double turn = DegreesToRadians(NormalizeDegrees(angle));
  DPOINT last = buffer.empty() ? DPOINT{INT_MAX, INT_MAX} : buffer.back();
  // The end angle is reached only when the step divides the span: 0 to 90 in steps of 4 stops at
  // 88. A caller that needs the exact end adds it, as BuildArcOutline does.
  for (double q = from; q <= to; q += step) {
    const double r = DegreesToRadians(q);
    const DPOINT p = Turn(cx + rx * std::cos(r), cy - ry * std::sin(r), turn, rcx, rcy);
    if (Same(p, last)) continue;
    buffer.push_back(p);
    last = p;
  }
  return static_cast<int>(buffer.size());
}

int CFDC::BuildArcOutline(std::vector<DPOINT>& buffer, double left, double top, double right, double bottom,
                          double x1, double y1, double x2, double y2, double angle, double rcx, double rcy,
                          BOOL withCentre) {
  buffer.clear();
  buffer.reserve(kArcPoints);
  double start = 0.0, end = 0.0;
  ArcEndAngles(left, top, right, bottom, x1, y1, x2, y2, &start, &end);
  const EllipseShape e = EllipseOf(left, top, right, bottom);
  const double turn = DegreesToRadians(NormalizeDegrees(angle));
  auto turned = [&](const DPOINT& p) { return Turn(p.x, p.y, turn, rcx, rcy); };
  // The centre goes first, so closing the outline draws the side from the arc's end back to the
  // centre, and the step to the next point draws the other side.
  if (withCentre) buffer.push_back(turned({e.cx, e.cy}));
  buffer.push_back(turned(EllipsePoint(e, DegreesToRadians(start))));
  AppendEllipsePoints(buffer, e.cx, e.cy, e.rx, e.ry, start, end, angle, rcx, rcy);
  const DPOINT last = turned(EllipsePoint(e, DegreesToRadians(end)));
  if (!Same(last, buffer.back())) buffer.push_back(last);
  return static_cast<int>(buffer.size());
}

DRECT CFDC::GetArcBounds(const DRECT& rect, double x1, double y1, double x2, double y2, BOOL withCentre) {
  double start = 0.0, end = 0.0;
  ArcEndAngles(rect.left, rect.top, rect.right, rect.bottom, x1, y1, x2, y2, &start, &end);
  const EllipseShape e = EllipseOf(rect.left, rect.top, rect.right, rect.bottom);
  std::vector<DPOINT> points;
  points.reserve(kArcPoints);
  auto add = [&](const DPOINT& p) {
    if (points.empty() || !Same(points.back(), p)) points.push_back(p);
  };
  if (withCentre) add({e.cx, e.cy});
  add(EllipsePoint(e, DegreesToRadians(start)));
  // Steps of one degree whatever the mapping, so the box does not change with the zoom. A start of
  // 0.5 samples 89.5 and 90.5 but not 90, which puts the top of a 1000 unit radius about 0.04 low.
  for (double q = start + 1.0; q <= end; q += 1.0) add(EllipsePoint(e, DegreesToRadians(q)));
  add(EllipsePoint(e, DegreesToRadians(end)));
  DRECT bounds;
  BoundingDRect(&bounds, points.data(), static_cast<int>(points.size()));
  return bounds;
}

void CFDC::DrawArcArrowHeads(double left, double top, double right, double bottom, double x1, double y1, double x2,
                             double y2, double angle, double cx, double cy) {
  if ((m_dwArrowPos & (kArrowStart | kArrowEnd)) == 0) return;
  double start = 0.0, end = 0.0;
  ArcEndAngles(left, top, right, bottom, x1, y1, x2, y2, &start, &end);
  const EllipseShape e = EllipseOf(left, top, right, bottom);
  const double turn = DegreesToRadians(angle);
  auto head = [&](double degrees, double sign) {
    const double q = DegreesToRadians(degrees);
    const DPOINT tip = Turn(e.cx + e.rx * std::cos(q), e.cy - e.ry * std::sin(q), turn, cx, cy);
    // The derivative of the ellipse point, so it points along growing angles: into the arc at its
    // start and, negated, at its end. It is a direction, hence turned about the origin and not
    // about (cx, cy).
    const DPOINT tangent = Turn(-e.rx * std::sin(q), -e.ry * std::cos(q), turn, 0.0, 0.0);
    DrawArrowHead(tip.x, tip.y, sign * tangent.x, sign * tangent.y);
  };
  if (m_dwArrowPos & kArrowStart) head(start, 1.0);
  if (m_dwArrowPos & kArrowEnd) head(end, -1.0);
}
