// Regions, hit tests, the rubber-band test and invalidation of the base
// part. The part's own outlines truncate toward zero.

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/view/VwView.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// Handles reach this far beyond the frame, in handle sizes.
constexpr double kRegionHandleMargin = 1.5;

RECT TruncatedRect(const DRECT& r) {
  RECT out{};
  DRectToRect(r, &out);
  return out;
}

}  // namespace

// The margin comes from the handle's width alone: a handle 6 wide grows the frame by 9 on each
// side. Without a sink there is neither a handle size nor a mapping, so the bare frame is used and
// toDevice has no effect.
int CVwParts::GetRegion(CRgn* rgn, CVwEventDefine* sink, int toDevice) {
  DPOINT corners[4];
  if (sink != nullptr) {
    DPOINT handle{};
    sink->GetHandleSize(&handle, this);
    GetFrame(corners, kRegionHandleMargin * handle.x);
    if (!InDetailMode(sink)) {
      DRECT box{};
      BoundingDRect(&box, corners, 4);
      DRectToCorners(box.left, box.top, box.right, box.bottom, corners);
    }
    // Mapping comes last, so that the margin and the upright box are both worked out in logical
    // units.
    if (toDevice) {
      for (DPOINT& c : corners) sink->PointLPtoDP(&c);
    }
  } else {
    GetFrame(corners, 0);
  }
  POINT polygon[4];
  for (int i = 0; i < 4; ++i) polygon[i] = {TruncateToInt(corners[i].x), TruncateToInt(corners[i].y)};
  return rgn->CreatePolygonRgn(polygon, 4, WINDING);
}

// The region decides. Only when it cannot be made does the test fall back to the bounding box of
// the points, which has no handle margin.
int CVwParts::HitTest(double x, double y, CVwEventDefine* sink) {
  const int px = TruncateToInt(x);
  const int py = TruncateToInt(y);
  CRgn region;
  if (GetRegion(&region, sink, 0)) return region.PtInRegion(px, py) ? 1 : 0;
  DRECT box{};
  BoundingDRect(&box, GetPoints(), m_nPoints);
  const RECT r = TruncatedRect(box);
  // The right and bottom edges count as outside, as in GDI rectangles, so a box without width or
  // height is not hit.
  return px >= r.left && px < r.right && py >= r.top && py < r.bottom ? 1 : 0;
}

int CVwParts::IsInsideRect(DRECT rect, CVwEventDefine* sink, int wholly) {
  CRgn region;
  if (GetRegion(&region, sink, 0)) {
    const RECT r = TruncatedRect(rect);
    if (!wholly) return region.RectInRegion(&r) ? 1 : 0;
    CRgn band;
    band.CreateRectRgnIndirect(&r);
    // The part lies wholly inside when cutting its region down to the band gives the same region
    // back. An empty result, or one made of several rectangles, answers 0.
    const int kind = band.CombineRgn(&band, &region, RGN_AND);
    return kind == SIMPLEREGION && band.EqualRgn(&region) ? 1 : 0;
  }
  DRECT box{};
  BoundingDRect(&box, GetPoints(), m_nPoints);
  DRECT overlap{};
  const int touches = IntersectDRect(&overlap, &box, &rect);
  if (!wholly) return touches;
  // The overlap equals the box only when no side of the box sticks out of the rectangle.
  return EqualDRect(&box, &overlap);
}

// Writes index only on a hit; on 0 the caller's value is left as it was.
int CVwParts::HitTestHandle(double x, double y, int* index, CVwEventDefine* sink) {
  if (m_bLocked || sink == nullptr) return 0;
  for (int i = GetHandleCount(sink) - 1; i >= 0; --i) {
    DRECT r{};
    sink->GetHandleRect(&r, this, i);
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
      *index = i;
      return 1;
    }
  }
  return 0;
}

void CVwParts::Invalidate(CVwEventDefine* sink, int) {
  if (sink == nullptr || sink->GetView() == nullptr) return;
  CRgn region;
  // InvalidateRgn works in client coordinates, hence the region in device units; the fallback
  // below maps its box for the same reason.
  if (GetRegion(&region, sink, 1)) {
    sink->GetView()->InvalidateRgn(&region, TRUE);
    return;
  }
  DRECT box{};
  BoundingDRect(&box, GetPoints(), m_nPoints);
  sink->RectLPtoDP(&box);
  const RECT r = TruncatedRect(box);
  sink->GetView()->InvalidateRect(&r, TRUE);
}
