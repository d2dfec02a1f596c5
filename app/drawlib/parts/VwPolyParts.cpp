/*
 * Keeps a point list that is drawn as one polygon, several polygons or an open polyline, and draws
 * its outline while it is created or dragged. SetPolyPoints sets the points together with the
 * kind, the count and the per-polygon counts; these must agree, because Draw hands them to
 * PolyPolygon as they stand, so FreePoints and loading reset them. The drag feedback methods
 * change a copy of the points and pass it to DrawTrackingOutline, leaving the part itself alone.
 */
#include "app/drawlib/parts/VwPolyParts.h"

#include <numeric>

#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "platform/gdi/devicecontext/DC.h"

IMPLEMENT_SERIAL(CVwPolyParts, CVwFigPointParts, VERSIONABLE_SCHEMA)

CVwPolyParts::CVwPolyParts() = default;

// Members are listed by hand: a field added to the class but not here would silently take its
// default in every copy. Clone brings the picture over in a separate step.
CVwPolyParts::CVwPolyParts(const CVwPolyParts& src)
    : CVwFigPointParts(src),
      m_bFreehand(src.m_bFreehand),
      m_nPolyKind(src.m_nPolyKind),
      m_nPolyCount(src.m_nPolyCount),
      m_counts(src.m_counts) {}

CVwPolyParts::~CVwPolyParts() = default;

void CVwPolyParts::Serialize(CArchive& ar) {
  SerializeHead(ar);
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_bFreehand);
  } else {
    DWORD freehand = 0;
    ar >> freehand;
    m_bFreehand = static_cast<BOOL>(freehand);
    // The record holds no counts, so those of an earlier point list are dropped; otherwise Draw
    // would split the loaded points by them.
    m_nPolyKind = 0;
    m_nPolyCount = 0;
    m_counts.clear();
  }
  SerializeImage(ar);
}

void CVwPolyParts::FreePoints() {
  CVwParts::FreePoints();
  m_counts.clear();
  m_nPolyKind = 0;
  m_nPolyCount = 0;
}

void CVwPolyParts::ToggleClosed() { m_bClosed = !m_bClosed; }

int CVwPolyParts::DragsHandleExactly() { return m_bFreehand ? 1 : 0; }

// The meaning of number depends on counts. With counts {3, 4} and number 2, seven points are read
// and form two polygons; with null counts, number 2 means two points. The points array must hold
// the whole total.
void CVwPolyParts::SetPolyPoints(const POINT* points, int number, const int* counts) {
  m_nPolyCount = number;
  int total = number;
  if (counts != nullptr) {
    m_counts.assign(counts, counts + number);
    total = std::accumulate(m_counts.begin(), m_counts.end(), 0);
    m_nPolyKind = kSeveralPolygons;
  } else {
    m_counts.clear();
    m_nPolyKind = 0;
  }
  std::vector<DPOINT> converted(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) converted[static_cast<size_t>(i)] = {static_cast<double>(points[i].x), static_cast<double>(points[i].y)};
  ReplacePoints(total, converted.data());
}

void CVwPolyParts::Draw(CDC* dc, CVwEventDefine* sink) {
  CVwFDC fdc(dc->GetSafeHdc());
  SetUpContext(fdc, dc, sink != nullptr ? static_cast<DWORD>(sink->m_nState) : 0);
  // Filling needs a closed outline of at least three points. Anything else is one polyline through
  // all points, even when counts are set.
  if (m_bClosed && m_nPoints >= 3) {
    if (m_nPolyKind == kSeveralPolygons) {
      fdc.PolyPolygon(m_pPoints.get(), m_counts.data(), m_nPolyCount, 0);
    } else {
      fdc.Polygon(m_pPoints.get(), m_nPoints, 0);
    }
  } else {
    fdc.Polyline(m_pPoints.get(), m_nPoints);
  }
}

// Ignores the per-polygon counts: during tracking, several polygons show as a single outline
// through all their points.
void CVwPolyParts::DrawTrackingOutline(CVwFDC& fdc, const std::vector<DPOINT>& points) const {
  const int count = static_cast<int>(points.size());
  if (m_bClosed && count > 2) {
    fdc.Polygon(points.data(), count, 0);
  } else {
    fdc.Polyline(points.data(), count);
  }
}

// The extra point counts towards the outline, so a closed part with two placed points already
// shows as a triangle.
void CVwPolyParts::DrawOutline(CDC* dc, const DPOINT* extra) {
  std::vector<DPOINT> points(m_pPoints.get(), m_pPoints.get() + m_nPoints);
  if (extra != nullptr) points.push_back(*extra);
  CVwFDC fdc(dc->GetSafeHdc());
  fdc.SetTrackingStyle();
  DrawTrackingOutline(fdc, points);
}

void CVwPolyParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  std::vector<DPOINT> points(m_pPoints.get(), m_pPoints.get() + m_nPoints);
  // An index outside the points leaves the copy unchanged, and the outline is still drawn, unlike
  // in the base part.
  if (index >= 0 && index < m_nPoints) {
    points[static_cast<size_t>(index)].x += dx;
    points[static_cast<size_t>(index)].y += dy;
  }
  DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawTrackingOutline(fdc, points); });
}

void CVwPolyParts::DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  std::vector<DPOINT> points(m_pPoints.get(), m_pPoints.get() + m_nPoints);
  ScaleInBox(points.data(), m_nPoints, sx, sy, ax, ay);
  DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawTrackingOutline(fdc, points); });
}

void CVwPolyParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  const std::vector<DPOINT> points = TurnedCopy(degrees);
  DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawTrackingOutline(fdc, points); });
}

CVwParts* CVwPolyParts::Clone(int flag) {
  auto* copy = new CVwPolyParts(*this);
  copy->CopyImageFrom(*this, flag);
  return copy;
}
