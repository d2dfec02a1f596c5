/*
 * Works out how much of the view a part covers when drawn, and adapts fill records for drawing.
 * InvalidateDrawFrame asks the part for its frame, converts the corners to device points and
 * invalidates that area. DrawFrameGrowth gives parts the extra reach of pen and heads for the
 * frame they return.
 */
#include "app/drawlib/parts/VwFigureSupport.h"

#include <algorithm>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/view/VwView.h"
#include "platform/gdi/api/GdiObject.h"

namespace {

constexpr int kScreenGradationSide = 64;
constexpr double kPenGrowth = 0.6;

}  // namespace

void InvalidateDrawFrame(CVwParts* part, CVwEventDefine* sink, double handleSizes) {
  if (sink == nullptr || sink->GetView() == nullptr) return;
  DPOINT handle{};
  sink->GetHandleSize(&handle, part);
  DPOINT corners[4];
  // The margin follows the handle size on this view: 1.5 handles of 6 units give 9.
  part->GetDrawFrame(corners, handleSizes * handle.x);
  if (!sink->IsDetailEditing(part)) {
    DRECT box{};
    BoundingDRect(&box, corners, 4);
    DRectToCorners(box.left, box.top, box.right, box.bottom, corners);
  }
  POINT polygon[4];
  // Each corner is converted by itself, so a turned frame stays a turned polygon.
  for (int i = 0; i < 4; ++i) {
    sink->PointLPtoDP(&corners[i]);
    polygon[i] = {TruncateToInt(corners[i].x), TruncateToInt(corners[i].y)};
  }
  CRgn region;
  if (region.CreatePolygonRgn(polygon, 4, WINDING)) {
    sink->GetView()->InvalidateRgn(&region, TRUE);
    return;
  }
  // Without a region, the upright rectangle around the same four points is repainted instead; it
  // may cover more, but not less.
  RECT bounds = {polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
  for (const POINT& p : polygon) {
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  sink->GetView()->InvalidateRect(&bounds, TRUE);
}

FIG_FILL FillForDrawing(const FIG_FILL& fill, bool printing) {
  FIG_FILL copy = fill;
  copy.grad.angle = -copy.grad.angle;
  if (!printing) copy.grad.dibSize = kScreenGradationSide;
  return copy;
}

double DrawFrameGrowth(const FIG_PEN& pen, const FIG_ARROW& arrow, bool withHeads) {
  // A pen of width 10 adds 6: half the width, plus a little to spare.
  double growth = kPenGrowth * pen.width;
  if (withHeads) growth += ArrowHeadLength(pen, arrow);
  return growth;
}
