// Bending, stretching and straightening the arc of a disc-label text part
// with its bulge handle (8) and its end handles, and the feedback of such a
// drag.

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/text/disclabel/RodurevTextParts.h"

namespace {

// Sides of a dragged frame that meet are pulled this far apart each.
constexpr double kMeetingGap = 0.1;
// An arc of a smaller radius draws nothing and can be neither hit nor
// caught by the rubber band: the drag keeps the last arc instead.
constexpr double kSmallestRadius = 1.0;

// Turns a drag step back into the axes of the unturned frame, so that it can be added straight to
// the frame's sides and the bulge point. The step is a vector, hence the turn about (0, 0).
DPOINT TurnedBack(double dx, double dy, double degrees) {
  DPOINT d{dx, dy};
  if (degrees != 0) RotateDPoints(-DegreesToRadians(degrees), 0, 0, &d, 1);
  return d;
}

bool Inside(const DPOINT& p, const DPOINT& centre, double radius) {
  return std::hypot(p.x - centre.x, p.y - centre.y) <= radius;
}

}  // namespace

// The outcome of an arc drag before it is applied: the frame, the circle,
// the chord ends and the bulge point.
struct CRodurevTextParts::ArcDrag {
  // The points are in the coordinates of the unturned frame, already shifted so that turning the
  // frame about its own centre gives the dragged place.
  DRECT frame;
  DPOINT centre;
  double radius;
  DPOINT p1;
  DPOINT p2;
  DPOINT bulge;
};

// Returns 0 when the bulge point ends up within the lens between two circles through the chord's
// ends, one over each side of the frame. A horizontal frame 100 wide and 20 high gives radii of
// (50 * 50 + 10 * 10) / 20 = 130, so a bulge at most 10 off the middle of the chord counts as
// straight.
int CRodurevTextParts::IsArcDrag(CVwEventDefine*, int handle, double dx, double dy) {
  if (m_bDiscCentred) return 1;
  double degrees = m_dAngle;
  // One mirror reverses the sense of the turn and a second one undoes that: 30 degrees becomes
  // 330, then 30 again.
  if (m_wMirror & kMirrorX) degrees = NormalizeDegrees(360 - degrees);
  if (m_wMirror & kMirrorY) degrees = NormalizeDegrees(360 - degrees);
  const DPOINT d = TurnedBack(dx, dy, degrees);
  DPOINT n{};
  GetArcHandlePoint(&n, 0);
  if (handle == 8) {
    n.x += d.x;
    n.y += d.y;
  }
  const DRECT f = FrameRect();
  const DPOINT c = FrameCentre();
  const bool horizontal = IsHorizontal();
  const DPOINT s = horizontal ? DPOINT{f.left, c.y} : DPOINT{c.x, f.top};
  const DPOINT e = horizontal ? DPOINT{f.right, c.y} : DPOINT{c.x, f.bottom};
  const DPOINT one = horizontal ? DPOINT{c.x, f.top} : DPOINT{f.right, c.y};
  const DPOINT two = horizontal ? DPOINT{c.x, f.bottom} : DPOINT{f.left, c.y};
  DPOINT o1{};
  double r1 = 0;
  DPOINT o2{};
  double r2 = 0;
  // A flat frame spans no lens: every drag bends.
  if (!CircleFromThreePoints(s, one, e, &o1, &r1) || !CircleFromThreePoints(s, two, e, &o2, &r2)) return 1;
  if (std::hypot(n.x - o1.x, n.y - o1.y) > r1) return 1;
  return Inside(n, o2, r2) ? 0 : 1;
}

// Shrinks the circle until it touches the page edge it crosses on the bulge side, still passing
// through the chord's ends. The page is centred on the origin, so its edges lie at plus and minus
// half its size. The result 1 tells ComputeArcDrag that centre and radius have changed.
int CRodurevTextParts::FitArcToPage(CVwEventDefine* sink, DPOINT p1, DPOINT bulge, DPOINT* centre, double* radius) {
  DPOINT page{8000, 8000};
  if (sink != nullptr) sink->GetPageSize(&page);
  const bool horizontal = IsHorizontal();
  // Along the chord's axis a is the chord end's coordinate, across it the
  // circle centre's; towards the low edge when the arc bulges that way.
  const double chordAcross = horizontal ? p1.y : p1.x;
  const double bulgeAcross = horizontal ? bulge.y : bulge.x;
  const double centreAcross = horizontal ? centre->y : centre->x;
  const double half = (horizontal ? page.y : page.x) / 2;
  const double d = horizontal ? std::abs(p1.x - centre->x) : std::abs(p1.y - centre->y);
  double edge = 0;
  double direction = 0;
  if (bulgeAcross <= chordAcross && centreAcross - *radius < -half) {
    edge = -half;
    direction = 1;
  } else if (bulgeAcross > chordAcross && centreAcross + *radius > half) {
    edge = half;
    direction = -1;
  } else {
    return 0;
  }
  // The circle through the chord's ends that touches the edge.
  const double c = std::abs(chordAcross - edge);
  if (c == 0) return 0;
  // With the edge at -4000, the chord at -3900 and d at 300, c is 100 and the radius is (10000 +
  // 90000) / 200 = 500, which puts the centre at -3500.
  const double fitted = (c * c + d * d) / (2 * c);
  if (!(fitted < *radius)) return 0;
  (horizontal ? centre->y : centre->x) = edge + direction * fitted;
  *radius = fitted;
  return 1;
}

// Works out the dragged arc without changing the part, so that the feedback and the final apply
// share one result. On false, drag is left untouched and both callers do nothing.
bool CRodurevTextParts::ComputeArcDrag(CVwEventDefine* sink, int handle, double dx, double dy, ArcDrag* drag) {
  const bool horizontal = IsHorizontal();
  const WORD bits = m_wMirror & (kMirrorX | kMirrorY);
  if (m_wMirror & kMirrorX) {
    if (horizontal && (handle == 3 || handle == 7)) handle = 10 - handle;
    if (!horizontal && (handle == 1 || handle == 5)) handle = 6 - handle;
  }
  const bool once = bits == kMirrorX || bits == kMirrorY;
  const DPOINT d = TurnedBack(dx, dy, once ? NormalizeDegrees(360 - m_dAngle) : m_dAngle);
  const DRECT before = FrameRect();
  const DPOINT oldCentre = FrameCentre();
  DPOINT b{};
  GetArcHandlePoint(&b, 0);

  DRECT f = before;
  if (handle == 8) {
    b.x += d.x;
    b.y += d.y;
  } else if (horizontal) {
    // Both ends move by the same amount in opposite directions: when handle 3 goes 10 to the
    // right, a frame from 0 to 100 becomes -10 to 110. The bulge point stays, and the new circle
    // runs through it and the moved ends.
    const double grow = handle == 7 ? -d.x : d.x;
    f.left -= grow;
    f.right += grow;
    f.top += d.y;
    f.bottom += d.y;
  } else {
    const double grow = handle == 1 ? -d.y : d.y;
    f.top -= grow;
    f.bottom += grow;
    f.left += d.x;
    f.right += d.x;
  }
  double& lo = horizontal ? f.left : f.top;
  double& hi = horizontal ? f.right : f.bottom;
  // An end dragged past the other turns the frame inside out. Equal sides would make the chord's
  // ends coincide, and no circle could be found.
  if (lo > hi) std::swap(lo, hi);
  if (lo == hi) {
    lo -= kMeetingGap;
    hi += kMeetingGap;
  }
  auto chordEnds = [&](const DRECT& r, DPOINT* p1, DPOINT* p2) {
    const DPOINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    *p1 = horizontal ? DPOINT{r.right, c.y} : DPOINT{c.x, r.top};
    *p2 = horizontal ? DPOINT{r.left, c.y} : DPOINT{c.x, r.bottom};
  };
  DPOINT p1{};
  DPOINT p2{};
  chordEnds(f, &p1, &p2);
  // A turned frame keeps its turned place: the shift from the old centre.
  auto keepTurnedPlace = [&](DPOINT from, DPOINT* o) {
    if (m_dAngle == 0) return;
    const DPOINT c{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    DPOINT turned = c;
    // The frame is turned about its own centre, so in a frame turned by 90 degrees a centre step
    // of (10, 0) must become a step along y. The shift replaces the unturned step with the turned
    // one and takes the points along.
    RotateDPoints(DegreesToRadians(m_dAngle), from.x, from.y, &turned, 1);
    const double sx = turned.x - c.x;
    const double sy = turned.y - c.y;
    f.left += sx;
    f.right += sx;
    f.top += sy;
    f.bottom += sy;
    for (DPOINT* p : {&p1, &p2, &b, o}) {
      if (p == nullptr) continue;
      p->x += sx;
      p->y += sy;
    }
  };
  if (handle != 8 && !m_bDiscCentred) keepTurnedPlace(oldCentre, nullptr);

  DPOINT o{};
  double r = 0;
  bool onCircle = false;
  if (m_bDiscCentred) {
    // The centre stays where it was relative to the frame before the drag, so the distance to the
    // bulge point gives the radius.
    o = {before.left + m_layout.arcCentreX, before.top + m_layout.arcCentreY};
    r = std::hypot(b.x - o.x, b.y - o.y);
    if (sink != nullptr) {
      DPOINT page{};
      sink->GetPageSize(&page);
      const double limit = std::min(page.x, page.y) / 2;
      if (r > limit) {
        r = limit;
        // Onto the circle along the axis on which the bulge lies farther out.
        if (std::abs(b.x - o.x) > std::abs(b.y - o.y)) {
          const double other = b.y - o.y;
          const double along = std::sqrt(std::max(0.0, r * r - other * other));
          b.x = o.x + (b.x >= o.x ? along : -along);
        } else {
          const double other = b.x - o.x;
          // With a limit of 50 and a bulge at (30, 80) from the centre, x stays 30 and y becomes
          // 40. The max keeps the root from a negative argument when the other offset exceeds the
          // radius.
          const double along = std::sqrt(std::max(0.0, r * r - other * other));
          b.y = o.y + (b.y >= o.y ? along : -along);
        }
      }
    }
    onCircle = true;
  } else {
    if (!CircleFromThreePoints(p1, b, p2, &o, &r)) return false;
    onCircle = FitArcToPage(sink, p1, b, &o, &r) != 0;
  }
  // The negated comparison also refuses a radius that is not a number.
  if (!(r >= kSmallestRadius)) return false;
  if (onCircle) {
    const double m = LineAngle(o.x, o.y, p1.x, p1.y);
    const double n = LineAngle(o.x, o.y, p2.x, p2.y);
    // The chord's ends keep their direction from the centre: for a radius of 100, an end at (30,
    // -40) moves to (60, -80). The sine is subtracted because y grows downwards.
    const DPOINT q1{o.x + r * std::cos(m), o.y - r * std::sin(m)};
    const DPOINT q2{o.x + r * std::cos(n), o.y - r * std::sin(n)};
    const DPOINT stepFrom{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    if (horizontal) {
      const double height = f.bottom - f.top;
      f = {std::min(q1.x, q2.x), q1.y - height / 2, std::max(q1.x, q2.x), q1.y + height / 2};
    } else {
      const double width = f.right - f.left;
      f = {q1.x - width / 2, std::min(q1.y, q2.y), q1.x + width / 2, std::max(q1.y, q2.y)};
    }
    p1 = q1;
    p2 = q2;
    // The new frame may have another centre, so its turned place is worked out once more, this
    // time with the circle's centre moving along.
    keepTurnedPlace(stepFrom, &o);
  }
  *drag = {f, o, r, p1, p2, b};
  return true;
}

void CRodurevTextParts::ApplyArcDrag(CVwEventDefine* sink, int handle, double dx, double dy) {
  ArcDrag drag{};
  if (!ComputeArcDrag(sink, handle, dx, dy, &drag)) return;
  // The side is 1 for a bulge below a horizontal chord or to the left of a vertical one.
  m_layout.arcSide = (IsHorizontal() ? drag.p1.y < drag.bulge.y : drag.p1.x > drag.bulge.x) ? 1 : 0;
  m_layout.mode = TEXTLAYOUT::kArc;
  SetFrameRect(drag.frame);
  SetArcCentre(drag.centre);
  AdjustArcPosition();
}

void CRodurevTextParts::DrawArcDragFeedback(CVwEventDefine* sink, int handle, double dx, double dy) {
  ArcDrag drag{};
  if (!ComputeArcDrag(sink, handle, dx, dy, &drag)) return;
  const bool horizontal = IsHorizontal();
  const DRECT& f = drag.frame;
  const DPOINT c{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
  const DPOINT s = horizontal ? DPOINT{f.left, c.y} : DPOINT{c.x, f.top};
  const DPOINT e = horizontal ? DPOINT{f.right, c.y} : DPOINT{c.x, f.bottom};
  // The band is built on the unturned frame and then transformed about that frame's centre; the
  // part itself keeps its old arc during the drag.
  TEXT_ARC_BAND band = BandOfCircle(drag.centre, drag.radius, s, e, drag.bulge, GetTextBlockHeight());
  TransformBand(&band, c);
  DrawTrackingFeedback(sink, [&](CFDC& fdc) {
    const DRECT& o = band.outer;
    const DRECT& i = band.inner;
    fdc.Arc(o.left, o.top, o.right, o.bottom, band.outerStart.x, band.outerStart.y, band.outerEnd.x,
            band.outerEnd.y, 0, 0, 0);
    fdc.Arc(i.left, i.top, i.right, i.bottom, band.innerStart.x, band.innerStart.y, band.innerEnd.x,
            band.innerEnd.y, 0, 0, 0);
    fdc.Line(band.outerStart.x, band.outerStart.y, band.innerStart.x, band.innerStart.y);
    fdc.Line(band.outerEnd.x, band.outerEnd.y, band.innerEnd.x, band.innerEnd.y);
  });
}
