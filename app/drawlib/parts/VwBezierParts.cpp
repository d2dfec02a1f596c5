/*
 * Keeps a chain of cubic Bezier segments smooth while anchors are appended, moved, or the chain is
 * opened and closed. Edits work on a copy of the control points, let SmoothAround recompute the
 * handles near the changed anchor, and then put the result back into the part. Drag previews take
 * the same path without the last step, so the tracking curve has the shape the drop will give.
 * Drawing and feedback meet in DrawCurve. The segment count and the point count must change
 * together, because every index is derived from the segment count.
 */
#include "app/drawlib/parts/VwBezierParts.h"

#include <cmath>

#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "platform/gdi/devicecontext/DC.h"

IMPLEMENT_SERIAL(CVwBezierParts, CVwFigPointParts, VERSIONABLE_SCHEMA)

namespace {

bool Same(const DPOINT& a, const DPOINT& b) { return a.x == b.x && a.y == b.y; }

double Distance(const DPOINT& a, const DPOINT& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Points of a chain of n segments with its closing segment.
constexpr int ChainPoints(int n) { return 3 * n + 4; }

}  // namespace

CVwBezierParts::CVwBezierParts() = default;

CVwBezierParts::CVwBezierParts(const CVwBezierParts& src) : CVwFigPointParts(src), m_nSegments(src.m_nSegments) {}

CVwBezierParts::~CVwBezierParts() = default;

void CVwBezierParts::Serialize(CArchive& ar) {
  SerializeHead(ar);
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_nSegments);
  } else {
    // The limit on the count keeps 3n + 4 within an int, and the member is set only after the
    // check.
    DWORD segments = 0;
    ar >> segments;
    // The handles are read as stored; a count that does not match the
    // segments would put anchors and handles out of step.
    const bool fits = segments == 0 ? m_nPoints == 1
                                    : segments <= (INT32_MAX - 4) / 3 && m_nPoints == ChainPoints(static_cast<int>(segments));
    if (!fits) ThrowBadPartRecord(ar);
    m_nSegments = static_cast<int>(segments);
  }
  SerializeImage(ar);
}

// The count goes with the points; otherwise GetHandleCount would still report anchors that are
// gone.
void CVwBezierParts::FreePoints() {
  CVwParts::FreePoints();
  m_nSegments = 0;
}

// Puts both handles of anchor k on a line parallel to the one from its previous to its next
// anchor, each half as long as the distance to that neighbour. With neighbours (0,0) and (12,0)
// and the anchor at (6,8), both distances are 10, so the handles land at (1,8) and (11,8).
void CVwBezierParts::SmoothAnchor(DPOINT* points, int n, int k, bool closed) {
  if (closed) {
    // SmoothAround passes k - 1 and k + 1 unchecked, so a closed chain wraps -1 to n and n + 1 to
    // 0. An open chain skips these and its two end anchors, which lack a neighbour on one side.
    if (k < 0) k = n;
    if (k > n) k = 0;
  } else if (k < 1 || k > n - 1) {
    return;
  }
  const DPOINT a = points[3 * k];
  const DPOINT previous = points[3 * (k == 0 ? n : k - 1)];
  const DPOINT next = points[3 * (k == n ? 0 : k + 1)];
  DPOINT& before = points[k == 0 ? 3 * n + 2 : 3 * k - 1];
  DPOINT& after = points[3 * k + 1];
  const double dx = next.x - previous.x, dy = next.y - previous.y;
  const double d = std::hypot(dx, dy);
  // Neighbours at the same place give no direction to divide by, so both handles collapse onto the
  // anchor.
  if (d == 0) {
    before = a;
    after = a;
    return;
  }
  const double ux = dx / d, uy = dy / d;
  const double back = Distance(a, previous) / 2, ahead = Distance(a, next) / 2;
  before = {a.x - ux * back, a.y - uy * back};
  after = {a.x + ux * ahead, a.y + uy * ahead};
}

// Needs the inner handles in place first, since each end handle is aimed at the other handle of
// its segment. With one segment the two would depend on each other, so SmoothAround handles that
// case itself.
void CVwBezierParts::SmoothEndHandles(DPOINT* points, int n, bool closed) {
  if (closed || n < 1) return;
  // Each end handle points toward the neighbouring handle of its segment,
  // a third of the segment's chord long.
  auto place = [](const DPOINT& anchor, const DPOINT& toward, const DPOINT& neighbour, DPOINT* handle) {
    const double d = Distance(anchor, toward);
    if (d == 0) {
      *handle = toward;
      return;
    }
    const double length = Distance(anchor, neighbour) / 3;
    *handle = {anchor.x + (toward.x - anchor.x) / d * length, anchor.y + (toward.y - anchor.y) / d * length};
  };
  place(points[0], points[2], points[3], &points[1]);
  place(points[3 * n], points[3 * n - 2], points[3 * n - 3], &points[3 * n - 1]);
}

// An anchor's handles depend on its two neighbours, so a change at k reaches the handles of k - 1,
// k and k + 1 and no others, apart from the end handles of an open chain.
void CVwBezierParts::SmoothAround(DPOINT* points, int n, int k, bool closed) {
  if (n <= 0 || k < 0 || k > n) return;
  if (n == 1) {
    // Handles lying on their anchors make the single segment a straight line.
    points[1] = points[0];
    points[2] = points[3];
    points[4] = closed ? points[3] : points[0];
    points[5] = points[0];
    return;
  }
  SmoothAnchor(points, n, k - 1, closed);
  SmoothAnchor(points, n, k, closed);
  SmoothAnchor(points, n, k + 1, closed);
  if (!closed) {
    SmoothEndHandles(points, n, closed);
    // The closing segment of an open chain is not drawn, but its points are kept so that the list
    // still has 3n + 4 entries.
    points[3 * n + 1] = points[3 * n];
    points[3 * n + 2] = points[0];
  }
}

void CVwBezierParts::AppendAnchor(std::vector<DPOINT>& points, int* n, DPOINT p, bool closed) {
  if (points.empty()) {
    *n = 0;
    points.push_back(p);
    return;
  }
  if (Same(points[static_cast<size_t>(3 * *n)], p)) return;
  const int grown = *n + 1;
  // Anchors and handles up to the last anchor stay; the rest is rebuilt.
  points.resize(static_cast<size_t>(3 * *n + 1));
  // Filling with p already places the new anchor. From n = 1, the 7 points are cut to 4 and grown
  // to 10: index 6 is the new anchor, and index 9 then becomes the copy of anchor 0.
  points.resize(static_cast<size_t>(ChainPoints(grown)), p);
  points[static_cast<size_t>(3 * grown + 3)] = points[0];
  *n = grown;
  SmoothAround(points.data(), grown, grown, closed);
}

void CVwBezierParts::AddPoint(DPOINT p) {
  std::vector<DPOINT> points = Points();
  if (points.empty()) m_nSegments = 0;
  AppendAnchor(points, &m_nSegments, p, m_bClosed != 0);
  ReplacePoints(static_cast<int>(points.size()), points.data());
}

std::vector<DPOINT> CVwBezierParts::MovedCopy(int index, double dx, double dy) const {
  std::vector<DPOINT> points = Points();
  if (index < 0 || index > m_nSegments || points.empty()) return points;
  auto move = [&](size_t i) { points[i] = {points[i].x + dx, points[i].y + dy}; };
  move(static_cast<size_t>(3 * index));
  // Anchor 0 is stored twice; without moving the copy too, the closing segment would end at the
  // old place.
  if (index == 0 && m_nSegments > 0) move(static_cast<size_t>(3 * m_nSegments + 3));
  SmoothAround(points.data(), m_nSegments, index, m_bClosed != 0);
  return points;
}

void CVwBezierParts::MovePoint(CVwEventDefine*, int index, double dx, double dy) {
  if (m_bLocked) return;
  const std::vector<DPOINT> points = MovedCopy(index, dx, dy);
  // The copy has as many points as the part, so they fit the existing array.
  std::copy(points.begin(), points.end(), m_pPoints.get());
}

void CVwBezierParts::ToggleClosed() {
  m_bClosed = !m_bClosed;
  // Smoothing around the last anchor is enough: when closed, the wrap also reaches anchor 0, and
  // when open, both end handles are set anew. A lone point fails the count test and has no handles
  // to compute.
  if (m_nPoints == ChainPoints(m_nSegments)) SmoothAround(m_pPoints.get(), m_nSegments, m_nSegments, m_bClosed != 0);
}

int CVwBezierParts::GetHandleCount(CVwEventDefine* sink) { return InDetailMode(sink) ? m_nSegments + 1 : 8; }

DPOINT* CVwBezierParts::GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) {
  if (InDetailMode(sink)) {
    *out = index >= 0 && index <= m_nSegments && 3 * index < m_nPoints ? m_pPoints[3 * index] : DPOINT{0, 0};
    return out;
  }
  return CVwParts::GetHandlePoint(out, nullptr, index);
}

void CVwBezierParts::DrawCurve(CVwFDC& fdc, const std::vector<DPOINT>& points, int n) const {
  const int count = static_cast<int>(points.size());
  // One closed segment has no area and is drawn as an open line. For an open chain with n = 2, 7
  // of the 10 points are drawn, which is two segments.
  if (m_bClosed && n > 1) {
    fdc.ClosedBezier(points.data(), count, 0);
  } else {
    // The open chain leaves out the closing segment.
    fdc.PolyBezier(points.data(), count >= 7 ? count - 3 : count);
  }
}

void CVwBezierParts::Draw(CDC* dc, CVwEventDefine*) {
  CVwFDC fdc(dc->GetSafeHdc());
  SetUpContext(fdc, dc, 0);
  DrawCurve(fdc, Points(), m_nSegments);
}

void CVwBezierParts::DrawOutline(CDC* dc, const DPOINT* extra) {
  std::vector<DPOINT> points = Points();
  int n = m_nSegments;
  const bool repeatsEnd = n == 1 && extra != nullptr && points.size() > 3 && Same(points[3], *extra);
  // The extra point is appended to the local copy and count, so the part itself does not grow
  // while the outline follows the pointer.
  if (extra != nullptr && !repeatsEnd) AppendAnchor(points, &n, *extra, m_bClosed != 0);
  CVwFDC fdc(dc->GetSafeHdc());
  fdc.SetTrackingStyle();
  DrawCurve(fdc, points, n);
}

void CVwBezierParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  const std::vector<DPOINT> points = MovedCopy(index, dx, dy);
  DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawCurve(fdc, points, m_nSegments); });
}

void CVwBezierParts::DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  std::vector<DPOINT> points = Points();
  // Handles are scaled along with the anchors and are not smoothed again.
  ScaleInBox(points.data(), m_nPoints, sx, sy, ax, ay);
  DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawCurve(fdc, points, m_nSegments); });
}

void CVwBezierParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  const std::vector<DPOINT> points = TurnedCopy(degrees);
  DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawCurve(fdc, points, m_nSegments); });
}

CVwParts* CVwBezierParts::Clone(int flag) {
  auto* copy = new CVwBezierParts(*this);
  copy->CopyImageFrom(*this, flag);
  return copy;
}
