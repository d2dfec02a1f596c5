// Drawing of the base part: its polyline, its handles and the XOR feedback
// of drags.

#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/dc/VwClientDC.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/dc/VwXorPen.h"
#include "platform/gdi/devicecontext/DC.h"

// Returns before reading pts[0] when there are no points, so callers may pass a null array with a
// count of 0.
void CVwParts::DrawLines(CDC* dc, const DPOINT* pts, int count, bool closed) {
  if (count <= 0) return;
  dc->MoveTo(TruncateToInt(pts[0].x), TruncateToInt(pts[0].y));
  for (int i = 1; i < count; ++i) dc->LineTo(TruncateToInt(pts[i].x), TruncateToInt(pts[i].y));
  if (closed) dc->LineTo(TruncateToInt(pts[0].x), TruncateToInt(pts[0].y));
}

// The pen is declared after the context, so it is destroyed first and does not outlive the context
// it was given.
void CVwParts::DrawXorFeedback(CVwEventDefine* sink, const DPOINT* pts, int count, bool closed) {
  if (sink == nullptr || sink->GetView() == nullptr) return;
  CVwClientDC dc(sink->GetView());
  CVwXorPen xorPen(dc.Get());
  DrawLines(dc.Get(), pts, count, closed);
}

void CVwParts::Draw(CDC* dc, CVwEventDefine*) { DrawLines(dc, GetPoints(), m_nPoints, false); }

// The extra line continues from the current position that DrawLines left at the last point. A part
// without points sets no such position, so nothing is drawn for it.
void CVwParts::DrawOutline(CDC* dc, const DPOINT* extra) {
  const DPOINT* pts = GetPoints();
  DrawLines(dc, pts, m_nPoints, false);
  if (extra != nullptr && m_nPoints > 0) dc->LineTo(TruncateToInt(extra->x), TruncateToInt(extra->y));
}

void CVwParts::DrawHandles(CDC* dc, CVwEventDefine* sink) { sink->DrawPartHandles(dc, this); }

// The scaling runs on a copy: the part keeps its points until the drag is applied, and a second
// call with the same factors retraces the same lines and erases them.
void CVwParts::DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  std::vector<DPOINT> copy(GetPoints(), GetPoints() + m_nPoints);
  ScalePoints(ax, ay, copy.data(), sx, sy);
  DrawXorFeedback(sink, copy.data(), m_nPoints, false);
}

// Here index counts points, not the eight handles of the bounding box; an index outside the points
// draws nothing.
void CVwParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  if (index < 0 || index >= m_nPoints) return;
  std::vector<DPOINT> copy(GetPoints(), GetPoints() + m_nPoints);
  copy[static_cast<std::size_t>(index)].x += dx;
  copy[static_cast<std::size_t>(index)].y += dy;
  DrawXorFeedback(sink, copy.data(), m_nPoints, false);
}

// The pivot is the centre of the points' bounding box: points (0,0) and (10,4) turn about (5,2). A
// single point has nothing to turn.
void CVwParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  if (m_nPoints <= 1) return;
  std::vector<DPOINT> copy(GetPoints(), GetPoints() + m_nPoints);
  DRECT box{};
  BoundingDRect(&box, copy.data(), m_nPoints);
  RotateDPoints(DegreesToRadians(degrees), (box.left + box.right) / 2, (box.top + box.bottom) / 2, copy.data(),
                m_nPoints);
  DrawXorFeedback(sink, copy.data(), m_nPoints, false);
}
