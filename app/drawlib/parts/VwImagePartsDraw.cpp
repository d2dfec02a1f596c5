// The picture part on the editing view: the area it invalidates and the XOR
// feedback of its drags, which follow the mirrored content.

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/view/VwView.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// The handles reach this far beyond the drawn area, in handle sizes.
constexpr double kInvalidateHandleMargin = 1.5;

}  // namespace

void CVwImageParts::Invalidate(CVwEventDefine* sink, int) {
  if (sink == nullptr || sink->GetView() == nullptr) return;
  DPOINT handle{};
  sink->GetHandleSize(&handle, this);
  DPOINT corners[4];
  GetDrawFrame(corners, kInvalidateHandleMargin * handle.x);
  if (!sink->IsDetailEditing(this)) {
    DRECT box{};
    BoundingDRect(&box, corners, 4);
    DRectToCorners(box.left, box.top, box.right, box.bottom, corners);
  }
  POINT polygon[4];
  for (int i = 0; i < 4; ++i) {
    sink->PointLPtoDP(&corners[i]);
    polygon[i] = {TruncateToInt(corners[i].x), TruncateToInt(corners[i].y)};
  }
  CRgn region;
  if (region.CreatePolygonRgn(polygon, 4, WINDING)) {
    sink->GetView()->InvalidateRgn(&region, TRUE);
    return;
  }
  DRECT box{};
  BoundingDRect(&box, corners, 4);
  RECT r{};
  DRectToRect(box, &r);
  sink->GetView()->InvalidateRect(&r, TRUE);
}

void CVwImageParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  // The frame as the drag would leave it, before the shift of MovePoint:
  // the mirror about the present frame's centre stands for that shift.
  CVwImageParts ghost(*this);
  DPOINT offset{dx, dy};
  if (!ghost.ScaleByHandle(index, &offset)) return;
  DPOINT corners[4];
  ghost.GetFrame(corners, 0);
  DPOINT present[4];
  GetFrame(present, 0);
  DRECT box{};
  BoundingDRect(&box, present, 4);
  const double cx = (box.left + box.right) / 2;
  const double cy = (box.top + box.bottom) / 2;
  for (DPOINT& c : corners) {
    if (m_wMirror & kMirrorX) c.x = 2 * cx - c.x;
    if (m_wMirror & kMirrorY) c.y = 2 * cy - c.y;
  }
  DrawXorFeedback(sink, corners, 4, true);
}

void CVwImageParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  CVwRectParts::DrawRotateFeedback(sink, MirroredOnce() ? -degrees : degrees);
}
