/*
 * Builds a table of cut-out shapes once and turns a chosen shape into points around the centre of
 * a rectangle. Polygons are calculated directly from angles, and the triangle and rectangle from
 * the frame's corners. Bezier shapes are first scaled to the frame and then flattened into short
 * lines, with coarser steps tried until the result fits the point limit. An empty outline tells
 * the caller that no attempt fitted.
 */
#include "app/drawlib/bitmaps/DibCutOut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "app/drawlib/geometry/Geometry.h"
#include "platform/base/types/MulDiv.h"

namespace {

// Segment counts of the outline shapes 20..54.
constexpr int kSecondTableSegments[35] = {16, 16, 20, 10, 12, 5,  6,  8, 12, 12, 8,  3,  8, 12, 4, 7, 6, 5,
                                          8,  3,  16, 12, 11, 6,  10, 6, 16, 6,  16, 14, 13, 18, 16, 15, 15};

// Segment counts of the outline shapes of the first table.
int FirstTableSegments(int shape) {
  // BuildShapes asks for 8 to 18 except 11, and each of those has a case. A shape that fell
  // through to 0 would leave DesignedOutline dividing by zero and taking the front of an empty
  // list.
  switch (shape) {
    case 8: case 9: case 16: case 18: return 6;
    case 10: return 8;
    case 12: return 13;
    case 13: case 15: return 7;
    case 14: return 20;
    case 17: return 11;
    default: return 0;
  }
}

POINT P(int x, int y) { return POINT{x, y}; }

CutOutShape OfKind(CutOutShape::Kind kind) {
  CutOutShape s;
  s.kind = kind;
  return s;
}

// The designs of the outline shapes: s lobes round the centre, bulging out
// (a flower) for even shape numbers and pinched in (a scalloped seal) for
// odd ones; with few segments they read as rounded polygons. Every control
// point lies inside 0..255.
std::vector<POINT> DesignedOutline(int shape, int segments) {
  const double cx = 127.5, cy = 127.5;
  // A larger radius at the inner control points than at the anchors pushes the curve out, a
  // smaller one pulls it in. With radius 127 round 127.5 the extremes 0.5 and 254.5 round to 1 and
  // 255.
  const double anchor = shape % 2 == 0 ? 96 : 127;
  const double bulge = shape % 2 == 0 ? 127 : 96;
  std::vector<POINT> points;
  auto at = [&](double radius, double a) {
    // Angle 0 is straight up and angles grow clockwise, since y runs down.
    return P(std::clamp(static_cast<int>(std::lround(cx + radius * std::sin(a))), 0, 255),
             std::clamp(static_cast<int>(std::lround(cy - radius * std::cos(a))), 0, 255));
  };
  const double step = kTwoPi / segments;
  for (int k = 0; k < segments; ++k) {
    const double a = k * step;
    points.push_back(at(anchor, a));
    points.push_back(at(bulge, a + step / 3));
    points.push_back(at(bulge, a + 2 * step / 3));
  }
  // The first point is copied, not calculated again, so the outline closes exactly and has 3 *
  // segments + 1 points.
  points.push_back(points.front());
  return points;
}

std::array<CutOutShape, kCutOutShapeCount + 1> BuildShapes() {
  // Index 0 holds the rectangle that GetCutOutShape gives for numbers out of range.
  std::array<CutOutShape, kCutOutShapeCount + 1> shapes{};
  auto polygon = [](int n, int ratio, double phase) {
    CutOutShape s = OfKind(CutOutShape::Polygon);
    s.vertices = n;
    s.ratio = ratio;
    s.phase = phase;
    return s;
  };
  shapes[0] = OfKind(CutOutShape::Rectangle);
  shapes[1] = polygon(90, 100, 0);
  shapes[2] = polygon(4, 100, 0);
  // Ten vertices with the odd ones at 55 percent make a five-pointed star. Shape 19 does the same
  // with deeper notches.
  shapes[3] = polygon(10, 55, 0);
  shapes[4] = OfKind(CutOutShape::Triangle);
  shapes[5] = OfKind(CutOutShape::Rectangle);
  shapes[6] = polygon(5, 100, 0);
  // The phase is 30 degrees in radians, so the hexagon has a flat edge on top instead of a corner.
  shapes[7] = polygon(6, 100, 0.5235987755982988);
  shapes[11] = polygon(40, 75, 0);
  shapes[19] = polygon(10, 38, 0);
  for (int shape = 8; shape <= kCutOutShapeCount; ++shape) {
    // These two are polygons set above; going on would replace them with Bezier outlines.
    if (shape == 11 || shape == 19) continue;
    const int segments = shape < 20 ? FirstTableSegments(shape) : kSecondTableSegments[shape - 20];
    CutOutShape s = OfKind(CutOutShape::Bezier);
    s.controlPoints = DesignedOutline(shape, segments);
    shapes[shape] = s;
  }
  // The heart and the downward triangle keep their drawn outlines.
  shapes[8].controlPoints = {P(64, 0),    P(96, 0),    P(120, 16),  P(128, 48),  P(136, 16), P(161, 0), P(192, 0),
                             P(255, 0),   P(255, 48),  P(255, 96),  P(255, 160), P(192, 208), P(128, 255), P(64, 208),
                             P(0, 160),   P(0, 96),    P(0, 48),    P(0, 0),     P(64, 0)};
  // Doubled points make both control points of a segment equal to its ends, which FlattenBeziers
  // takes as a straight line. The ten points are thus three lines: bottom to top left, to top
  // right, and back.
  shapes[31].controlPoints = {P(127, 255), P(127, 255), P(1, 2),   P(1, 2),     P(1, 2),
                              P(254, 2),   P(254, 2),   P(254, 2), P(127, 255), P(127, 255)};
  return shapes;
}

}  // namespace

const CutOutShape& GetCutOutShape(int shape) {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::array<CutOutShape, kCutOutShapeCount + 1> shapes = BuildShapes();
  return shapes[shape >= 1 && shape <= kCutOutShapeCount ? shape : 0];
}

int FlattenBeziers(int divisor, const POINT* c, int segments, POINT* out, int* count) {
  int n = 0;
  out[n++] = c[0];
  int done = 0;
  for (int s = 0; s < segments; ++s) {
    // Neighbouring segments share a point: the end of one is the start of the next.
    const POINT p0 = c[3 * s], p1 = c[3 * s + 1], p2 = c[3 * s + 2], p3 = c[3 * s + 3];
    const bool straight = p0.x == p1.x && p0.y == p1.y && p2.x == p3.x && p2.y == p3.y;
    if (!straight) {
      // This is the point of the curve at t = 1/2. The length is estimated over it, so a bulging
      // curve gets more steps than its end points alone would suggest.
      const float mx = (p0.x + 3.0f * p1.x + 3.0f * p2.x + p3.x) / 8;
      const float my = (p0.y + 3.0f * p1.y + 3.0f * p2.y + p3.y) / 8;
      int steps = static_cast<int>(std::fabs(mx - p0.x) + std::fabs(my - p0.y) + std::fabs(p3.x - mx) +
                                   std::fabs(p3.y - my));
      // A segment from (0, 0) to (300, 0) with controls at 100 and 200 has midpoint 150 and length
      // 300; divisor 6 gives 50 steps.
      if (steps > 2) steps /= divisor;
      steps = std::clamp(steps, 2, 2048);
      // A segment adds steps points, its end included. The test comes before the first of them is
      // written, so a segment is stored whole or not at all.
      if (n + steps - 1 + 1 > kMaxFlattenedPoints) break;
      for (int k = 1; k < steps; ++k) {
        const float t = static_cast<float>(k) / steps;
        auto coord = [t](float a, float b, float c2, float d) {
          return a + t * 3 * (b - a) + t * t * 3 * (a - 2 * b + c2) + t * t * t * (d + 3 * (b - c2) - a);
        };
        out[n++] = POINT{static_cast<LONG>(coord(p0.x, p1.x, p2.x, p3.x) + 0.5f),
                         static_cast<LONG>(coord(p0.y, p1.y, p2.y, p3.y) + 0.5f)};
      }
    } else if (n + 1 > kMaxFlattenedPoints) {
      break;
    }
    // The end point is copied exactly, so rounding cannot open a gap between segments.
    out[n++] = p3;
    ++done;
  }
  *count = n;
  return done;
}

std::vector<POINT> ShapeOutlineToPoints(const RECT& inset, const std::vector<POINT>& control) {
  const int width = inset.right - inset.left;
  const int height = inset.bottom - inset.top;
  std::vector<POINT> scaled(control.size());
  // The scale is 256 while control points end at 255, so the outline stops just short of the far
  // edge: 255 on a width of 512 lands at 510.
  for (size_t i = 0; i < control.size(); ++i)
    scaled[i] = POINT{inset.left + MulDiv(width, control[i].x, 256), inset.top + MulDiv(height, control[i].y, 256)};
  const int segments = static_cast<int>(control.size() - 1) / 3;
  std::vector<POINT> out(kMaxFlattenedPoints);
  int count = 0;
  int divisor = 6;
  int done = FlattenBeziers(divisor, scaled.data(), segments, out.data(), &count);
  if (done < segments) {
    // The next divisor is estimated from how far the first try came: 10 of 16 segments give (96 +
    // 60 - 6) / 10 = 15. With none done the formula would divide by zero, so 64 is used.
    divisor = done == 0 ? 64 : (6 * segments + 6 * done - 6) / done;
    if (divisor > 2048) return {};
    while ((done = FlattenBeziers(divisor, scaled.data(), segments, out.data(), &count)) < segments) {
      // Doubling from 64 reaches 2048 exactly, which still gets a try; going past it gives up with
      // an empty outline.
      divisor *= 2;
      if (divisor > 2046 && divisor != 2048) return {};
    }
  }
  out.resize(count);
  return out;
}

std::vector<DPOINT> CutOutOutline(const CutOutShape& shape, const RECT& inset) {
  const double cx = (inset.left + inset.right) / 2.0;
  const double cy = (inset.top + inset.bottom) / 2.0;
  std::vector<DPOINT> points;
  if (shape.kind == CutOutShape::Polygon) {
    const double rx = (inset.right - inset.left) / 2.0;
    const double ry = (inset.bottom - inset.top) / 2.0;
    for (int k = 0; k < shape.vertices; ++k) {
      const double t = kTwoPi * k / shape.vertices + shape.phase;
      // With ratio 55 in a 200 by 200 frame, vertex 0 lies at (0, -100) and vertex 1 at a radius
      // of 55.
      const double f = (k % 2) ? shape.ratio / 100.0 : 1.0;
      points.push_back(DPOINT{std::sin(t) * rx * f, -std::cos(t) * ry * f});
    }
    return points;
  }
  std::vector<POINT> outline;
  if (shape.kind == CutOutShape::Triangle)
    outline = {{(inset.left + inset.right) / 2, inset.top}, {inset.right, inset.bottom}, {inset.left, inset.bottom}};
  else if (shape.kind == CutOutShape::Rectangle)
    outline = {{inset.left, inset.top}, {inset.right, inset.top}, {inset.right, inset.bottom}, {inset.left, inset.bottom}};
  else
    outline = ShapeOutlineToPoints(inset, shape.controlPoints);
  // Polygon points were relative to the centre from the start; these are in frame coordinates and
  // have to be moved.
  for (const POINT& p : outline) points.push_back(DPOINT{p.x - cx, p.y - cy});
  return points;
}
