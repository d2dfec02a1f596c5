// Drawing of the group and the XOR feedback of its drags.

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwGroupParts.h"
#include "app/drawlib/parts/VwRectParts.h"

namespace {

// The closed outline of the copy's bounding box.
void BoxCorners(const std::vector<DPOINT>& copy, DPOINT out[4]) {
  DRECT box{};
  BoundingDRect(&box, copy.data(), static_cast<int>(copy.size()));
  DRectToCorners(box.left, box.top, box.right, box.bottom, out);
}

}  // namespace

// Children are drawn from first to last, so a later child covers an earlier one where they
// overlap.
void CVwGroupParts::Draw(CDC* dc, CVwEventDefine* sink) {
  for (POSITION pos = m_children.GetHeadPosition(); pos != nullptr;) {
    static_cast<CVwParts*>(m_children.GetNext(pos))->Draw(dc, sink);
  }
}

void CVwGroupParts::DrawOutline(CDC* dc, const DPOINT*) {
  DPOINT corners[4];
  GetFrame(corners, 0);
  CVwRectParts::DrawFrameOutline(dc, corners);
}

// Works on a copy of the two frame points, so the children stay untouched during the drag. The
// factors come from the same HandleScale that MovePoint uses.
void CVwGroupParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  DPOINT factors{};
  DPOINT anchor{};
  if (!HandleScale(index, dx, dy, &factors, &anchor)) return;
  std::vector<DPOINT> copy = PointsCopy();
  ScalePoints(anchor.x, anchor.y, copy.data(), factors.x, factors.y);
  DPOINT corners[4];
  // Negative factors can swap the two points; taking their box puts the corners in order again.
  BoxCorners(copy, corners);
  DrawXorFeedback(sink, corners, 4, true);
}

void CVwGroupParts::DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  // The outline keeps its proportions by using the smaller factor on both axes: 2 and 1.5 are
  // shown as 1.5.
  const double m = sx <= sy ? sx : sy;
  std::vector<DPOINT> copy = PointsCopy();
  ScalePoints(ax, ay, copy.data(), m, m);
  DPOINT corners[4];
  BoxCorners(copy, corners);
  DrawXorFeedback(sink, corners, 4, true);
}

void CVwGroupParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  // A turn needs both ends of the diagonal.
  if (m_nPoints <= 1) return;
  std::vector<DPOINT> copy = PointsCopy();
  DRECT box{};
  BoundingDRect(&box, copy.data(), m_nPoints);
  RotateDPoints(DegreesToRadians(degrees), (box.left + box.right) / 2, (box.top + box.bottom) / 2, copy.data(),
                m_nPoints);
  DPOINT corners[4];
  // Only the two diagonal points were turned above; the angle is needed again to find the other
  // two corners, since a diagonal alone does not tell how the box is tilted.
  DiagonalToRotatedRect(DegreesToRadians(degrees), copy.data(), corners, 1);
  DrawXorFeedback(sink, corners, 4, true);
}
