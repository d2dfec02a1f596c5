// Styled lines, the context's own dash machine, arrow heads and the open
// figures.

#include <algorithm>
#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/dc/FDC.h"
#include "app/drawlib/geometry/LineIntersection.h"

namespace {

// The dash patterns of line kinds 1 to 5: the number of lengths, then the
// lengths in line widths; odd positions are dashes, even positions gaps.
constexpr int kDashRows[5][7] = {
    {1, 3},
    {2, 1, 1},
    {2, 3, 1},
    {4, 3, 1, 1, 1},
    {6, 3, 1, 1, 1, 1, 1},
};

// Indexed by line kind, with 0 for no line. Kinds 1 to 5 must stay in step with the rows of
// kDashRows, which are reached as kind minus one.
constexpr DWORD kDevicePenStyles[6] = {PS_NULL, PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT};

// Points of up to this many are converted without allocating.
constexpr int kFixedPoints = 100;

// A list of rounded points: a fixed buffer for short lists.
class RoundedPoints {
 public:
  // Up to 100 points stay in the fixed buffer; from 101 on m_data is switched to the heap before
  // the first point is written.
  RoundedPoints(const DPOINT* points, int count) : m_count(count) {
    if (count > kFixedPoints) {
      m_heap.resize(count);
      m_data = m_heap.data();
    }
    for (int i = 0; i < count; ++i) m_data[i] = RoundDPoint(points[i]);
  }
  const POINT* Data() const { return m_data; }
  int Count() const { return m_count; }

 private:
  POINT m_fixed[kFixedPoints];
  std::vector<POINT> m_heap;
  // Points into this same object unless the heap is used, so a plain copy would go on reading the
  // source's buffer. Keep instances as locals.
  POINT* m_data = m_fixed;
  int m_count;
};

bool SamePoint(const DPOINT& a, const DPOINT& b) { return a.x == b.x && a.y == b.y; }

// The unit normal of the side from a to b that points away from other.
DPOINT OutwardNormal(const DPOINT& a, const DPOINT& b, const DPOINT& other) {
  const double sx = b.x - a.x, sy = b.y - a.y;
  const double length = std::hypot(sx, sy);
  // A side without length has no direction; the zero normal leaves its points where they are.
  if (length == 0.0) return {0.0, 0.0};
  DPOINT n = {sy / length, -sx / length};
  // For a side from (0, 0) to (10, 0) and other at (5, 5), the first normal is (0, -1). Its
  // product with the way to other is -5, so it already points away and is kept.
  if (n.x * (other.x - a.x) + n.y * (other.y - a.y) > 0.0) n = {-n.x, -n.y};
  return n;
}

}  // namespace

// With nothing remaining and the index at 0, the next DashSegment moves on to piece 1, so each
// line begins with a dash.
void CFDC::ResetDashes() {
  m_dDashRemain = 0.0;
  m_bPenDown = 1;
  m_nDashIndex = 0;
  // The clamp gives kinds outside the table a valid row, so m_pDashRow always points at a pattern.
  const int row = std::clamp(m_nLineKind, 1, kLineLastKind) - 1;
  m_pDashRow = kDashRows[row];
}

DWORD CFDC::DevicePenStyle() const {
  // Also guards the table against an index outside its range.
  if (m_nLineKind < 0 || m_nLineKind > kLineLastKind) return PS_NULL;
  return kDevicePenStyles[m_nLineKind];
}

// Returns 0 when there is nothing to draw, which the callers take as the sign to leave out the
// arrow heads as well.
int CFDC::DrawPolyline(const DPOINT* points, int count, BOOL closed) {
  if (m_nLineKind == kLineNone || m_crLine == kNoColor) return 0;
  ResetDashes();
  const int width = static_cast<int>(m_dLineWidth);
  // The pen width is judged in device units: a line may be thin in page units and yet cover
  // several pixels on a printer.
  SIZE device = {width, 0};
  LPtoDP(&device);

  if (device.cx > 1 && CLbxApp::GetCurrent()->m_dwPlatformId != CLbxApp::kPlatformNT) {
    // Systems of the older family draw wide pens solid only: the dashes are
    // walked here with a round-ended solid pen.
    CPen pen(PS_SOLID, width, m_crLine);
    CPen* oldPen = SelectObject(&pen);
    const int oldMode = SetBkMode(TRANSPARENT);
    // The dash state carries over from one segment to the next, so the pattern runs on around
    // corners.
    for (int i = 0; i + 1 < count; ++i) DashSegment(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    // A figure whose last point repeats the first is already closed and gets no extra segment.
    if (closed && count > 1 && !SamePoint(points[count - 1], points[0])) {
      DashSegment(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y);
    }
    SetBkMode(oldMode);
    SelectObject(oldPen);
    return 1;
  }

  CPen pen;
  if (device.cx > 1) {
    // A geometric pen keeps its dashes at any width, while a plain styled pen wider than one pixel
    // turns solid. The other branch is therefore limited to widths of at most one.
    LOGBRUSH brush = {BS_SOLID, m_crLine, 0};
    pen.CreatePen(static_cast<int>(PS_GEOMETRIC | DevicePenStyle()), width, &brush);
  } else {
    pen.CreatePen(static_cast<int>(DevicePenStyle()), device.cx, m_crLine);
  }
  CPen* oldPen = SelectObject(&pen);
  const int oldMode = SetBkMode(TRANSPARENT);
  const RoundedPoints rounded(points, count);
  if (closed) {
    // Polygon would fill the interior with the current brush; only the outline is wanted here.
    CGdiObject* oldBrush = SelectStockObject(NULL_BRUSH);
    CDC::Polygon(rounded.Data(), rounded.Count());
    SelectObject(oldBrush);
  } else {
    CDC::Polyline(rounded.Data(), rounded.Count());
  }
  SetBkMode(oldMode);
  SelectObject(oldPen);
  return 1;
}

// Walks one segment and leaves the unfinished piece in m_dDashRemain for the next call.
// ResetDashes must have run before the first segment, since it sets the row and the index.
void CFDC::DashSegment(double x1, double y1, double x2, double y2) {
  if (m_nLineKind == kLineNone || m_crLine == kNoColor) return;
  if (m_nLineKind == kLineSolid) {
    const POINT a = RoundDPoint({x1, y1});
    const POINT b = RoundDPoint({x2, y2});
    MoveTo(a);
    LineTo(b);
    return;
  }
  const double length = std::hypot(x2 - x1, y2 - y1);
  // A segment without length gets a zero direction instead of a division by zero, and the loop
  // ends after one pass.
  const double ux = length > 0.0 ? (x2 - x1) / length : 0.0;
  const double uy = length > 0.0 ? (y2 - y1) / length : 0.0;
  double walked = 0.0;
  for (;;) {
    if (m_dDashRemain == 0.0) {
      // Position 0 of the row holds the number of pieces, so the index wraps to 1: a row of two
      // runs 1, 2, 1, 2.
      if (++m_nDashIndex > m_pDashRow[0]) m_nDashIndex = 1;
      m_bPenDown = m_nDashIndex % 2;
      const double pieceLength = m_pDashRow[m_nDashIndex];
      // A wide pen's round ends add one width to each dash and take one from
      // each gap, so the pieces come out pieceLength widths long.
      if (m_dLineWidth > 1.0) {
        // With width 4 and the row {2, 3, 1}, the dash is walked for 8 and the gap for 8. The
        // round ends turn that into 12 and 4, three widths and one. A dash one width long has
        // nothing to walk and becomes a dot; the gap after it moves the loop on.
        m_dDashRemain = m_bPenDown ? m_dLineWidth * (pieceLength - 1.0) : m_dLineWidth * (pieceLength + 1.0);
      } else {
        m_dDashRemain = pieceLength;
      }
    }
    MoveTo(RoundDPoint({x1 + ux * walked, y1 + uy * walked}));
    DPOINT to;
    const double rest = length - walked;
    // A piece that ends inside the segment makes the next pass fetch a new one. Otherwise the
    // segment ends first: with 2 left to walk and 8 remaining, 6 pass on to the next segment.
    if (rest > m_dDashRemain) {
      walked += m_dDashRemain;
      m_dDashRemain = 0.0;
      to = {x1 + ux * walked, y1 + uy * walked};
    } else {
      walked = length;
      m_dDashRemain -= rest;
      to = {x2, y2};
    }
    if (m_bPenDown) LineTo(RoundDPoint(to));
    if (walked >= length) return;
  }
}

// The tip lies at (x, y), and (dx, dy) leads from it back along the line; only its direction
// counts. A zero vector is replaced, as its length is a divisor below.
void CFDC::DrawArrowHead(double x, double y, double dx, double dy) {
  if (dx == 0.0 && dy == 0.0) dx = 100.0;
  const double length = std::hypot(dx, dy);
  const DPOINT u = {dx / length, dy / length};
  const double w = std::max(m_dLineWidth, 1.0);
  const double h = (w + 1.0) / 2.0;
  const bool filled = m_nArrowShape == 1 || m_nArrowShape == 2;
  const double headLength = m_dArrowLength + (filled ? h : 0.0);
  // The clamp keeps the tangent positive and finite. At 60 degrees the half angle is 30, so each
  // half of the base is about 0.58 of the head's length.
  const double t = std::tan(DegreesToRadians(std::clamp(m_dArrowAngle, 1.0, 80.0) / 2.0));
  const DPOINT tip = {x, y};
  const DPOINT base = {x + headLength * u.x, y + headLength * u.y};
  const DPOINT across = {u.y, -u.x};
  const DPOINT p1 = {base.x + t * headLength * across.x, base.y + t * headLength * across.y};
  const DPOINT p2 = {base.x - t * headLength * across.x, base.y - t * headLength * across.y};
  const int penWidth = static_cast<int>(w);

  if (filled) {
    // The triangle grows outward by half the pen so that it covers the
    // line's width; its base stays.
    const DPOINT n1 = OutwardNormal(tip, p1, p2);
    // Each normal is taken away from the opposite base corner, so both sides move outward
    // whichever way the arrow points.
    const DPOINT n2 = OutwardNormal(tip, p2, p1);
    const POINT side1a = RoundDPoint({tip.x + h * n1.x, tip.y + h * n1.y});
    const POINT side1b = RoundDPoint({p1.x + h * n1.x + 0.5, p1.y + h * n1.y + 0.5});
    const POINT side2a = RoundDPoint({tip.x + h * n2.x, tip.y + h * n2.y});
    const POINT side2b = RoundDPoint({p2.x + h * n2.x + 0.5, p2.y + h * n2.y + 0.5});
    const POINT base1 = RoundDPoint(p1);
    const POINT base2 = RoundDPoint(p2);
    POINT corners[4];
    // A degenerate head has parallel sides; its corners stay unmoved.
    if (!IntersectLines(side1a, side1b, base1, base2, &corners[0])) corners[0] = base1;
    if (!IntersectLines(side1a, side1b, side2a, side2b, &corners[1])) corners[1] = RoundDPoint(tip);
    if (!IntersectLines(side2a, side2b, base1, base2, &corners[2])) corners[2] = base2;
    int cornerCount = 3;
    if (m_nArrowShape == 2) {
      // Shape 2 gets a notch halfway between the tip and the middle of the base. It has to come
      // last, between the two base corners, or the outline would cross itself.
      corners[cornerCount++] = {static_cast<LONG>((base.x + x) / 2.0 + 0.5), static_cast<LONG>((base.y + y) / 2.0 + 0.5)};
    }
    CBrush brush(m_crLine);
    CBrush* oldBrush = SelectObject(&brush);
    // The triangle has already grown by the pen's half width; drawing an outline as well would
    // enlarge it again.
    CGdiObject* oldPen = SelectStockObject(NULL_PEN);
    CDC::Polygon(corners, cornerCount);
    SelectObject(oldPen);
    SelectObject(oldBrush);
    return;
  }

  CPen pen(PS_SOLID, penWidth, m_crLine);
  CPen* oldPen = SelectObject(&pen);
  if (m_nArrowShape == 3) {
    // The circle is centred on the end of the line: with x = 50 and a length of 10 it reaches from
    // 45 to 55.
    const int left = static_cast<int>(x - headLength / 2.0);
    const int top = static_cast<int>(y - headLength / 2.0);
    const int side = static_cast<int>(headLength);
    CBrush brush(m_crLine);
    CBrush* oldBrush = SelectObject(&brush);
    CDC::Ellipse(left, top, left + side, top + side);
    SelectObject(oldBrush);
  } else {
    // Both strokes are drawn as one run through the tip, so they join there.
    MoveTo(RoundDPoint(p1));
    LineTo(static_cast<int>(x), static_cast<int>(y));
    LineTo(RoundDPoint(p2));
  }
  SelectObject(oldPen);
}

int CFDC::Line(double x1, double y1, double x2, double y2) {
  const DPOINT points[2] = {{x1, y1}, {x2, y2}};
  if (!DrawPolyline(points, 2, FALSE)) return 0;
  HeadsOfPolyline(points, 2);
  return 1;
}

int CFDC::Polyline(const DPOINT* points, int count) {
  // HeadsOfPolyline reads the neighbour of each end, so fewer than two points cannot be handled.
  if (count < 2) return 0;
  if (!DrawPolyline(points, count, FALSE)) return 0;
  HeadsOfPolyline(points, count);
  return 1;
}

void CFDC::HeadsOfPolyline(const DPOINT* points, int count) {
  if (m_dwArrowPos & kArrowStart) {
    // The vector runs from the end point to its neighbour, into the line, as DrawArrowHead
    // expects. If the two coincide, DrawArrowHead uses its default direction.
    DrawArrowHead(points[0].x, points[0].y, points[1].x - points[0].x, points[1].y - points[0].y);
  }
  if (m_dwArrowPos & kArrowEnd) {
    const DPOINT& last = points[count - 1];
    const DPOINT& before = points[count - 2];
    DrawArrowHead(last.x, last.y, before.x - last.x, before.y - last.y);
  }
}

int CFDC::PolyBezier(const DPOINT* points, int count) {
  // One cubic curve takes four points.
  if (count < 4) return 0;
  std::vector<DPOINT> flat;
  FlattenForDrawing(points, count, flat);
  // Drawing the flattened curve as a polyline gives it the same dashes and arrow heads as straight
  // lines. The heads follow the first and last short pieces.
  return Polyline(flat.data(), static_cast<int>(flat.size()));
}

int CFDC::Arc(double left, double top, double right, double bottom, double x1, double y1, double x2, double y2,
              double angle, double cx, double cy) {
  std::vector<DPOINT> outline;
  const int count = BuildArcOutline(outline, left, top, right, bottom, x1, y1, x2, y2, angle, cx, cy, FALSE);
  if (!DrawPolyline(outline.data(), count, FALSE)) return 0;
  // The heads are worked out from the arc's own geometry, not from the outline's end pieces as in
  // Polyline.
  if (m_dwArrowPos & (kArrowStart | kArrowEnd)) DrawArcArrowHeads(left, top, right, bottom, x1, y1, x2, y2, angle, cx, cy);
  return 1;
}
