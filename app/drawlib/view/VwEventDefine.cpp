// The policy answers, handle geometry and page clamping of the event sink.
// What needs the view's device context is in VwEventDefineView.cpp.

#include "app/drawlib/view/VwEventDefine.h"

#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/tools/VwToolManager.h"

namespace {

// Handle squares keep their size on the screen: half a side in pixels.
constexpr double kHandleHalfSide = 4.0;
constexpr double kDetailHandleHalfSide = 3.0;

constexpr double kResolution = 254.0;
// 8000 units are 800 mm, so with this size the clamps below keep to -4000 to 4000.
// CLbxView::UpdateScrollSizes scrolls over the same 8000 units, so the two have to change
// together.
constexpr double kPageSide = 8000.0;

}  // namespace

int CVwEventDefine::ShowsMoveFeedback() { return 1; }

int CVwEventDefine::AllowsCopyOnDrag() { return 1; }

// The base answers 1 for every part, so GetHandleSize uses the 3 pixel half side for each part and
// 4 only for a null one, until an override decides otherwise.
int CVwEventDefine::IsDetailEditing(CVwParts*) { return 1; }

DPOINT* CVwEventDefine::GetHandleSize(DPOINT* out, CVwParts* part) {
  const double half = part != nullptr && IsDetailEditing(part) ? kDetailHandleHalfSide : kHandleHalfSide;
  *out = {half, half};
  // The mapping turns pixels into logical units: at 254 units to 96 pixels, 3 pixels come to about
  // 8 units, and at twice that zoom to about 4.
  SizeDPtoLP(out);
  return out;
}

// The part must not be null here, although GetHandleSize accepts that, because the handle point is
// read through it first.
DRECT* CVwEventDefine::GetHandleRect(DRECT* out, CVwParts* part, int index) {
  DPOINT handle{};
  part->GetHandlePoint(&handle, this, index);
  DPOINT size{};
  GetHandleSize(&size, part);
  *out = {handle.x, handle.y, handle.x, handle.y};
  InflateDRectXY(out, size.x, size.y);
  return out;
}

void CVwEventDefine::ClampPointToPage(DPOINT* point) {
  DPOINT page{};
  GetPageSize(&page);
  const double halfW = page.x / 2;
  const double halfH = page.y / 2;
  if (point->y < -halfH) point->y = -halfH;
  if (point->y > halfH) point->y = halfH;
  if (point->x < -halfW) point->x = -halfW;
  if (point->x > halfW) point->x = halfW;
}

// The four outer edges are worked out first, then each margin loses just its own excess. With a
// half width of 4000, a right edge at 3950 and a margin of 100 reach 4050, so the margin becomes
// 50. If rect itself lies past the edge, the margin turns negative.
void CVwEventDefine::ClampRectToPage(DRECT* margins, const DRECT* rect) {
  DPOINT page{};
  GetPageSize(&page);
  // The page's half sizes as whole units, as the margins are measured.
  const int halfW = static_cast<int>(page.x) / 2;
  const int halfH = static_cast<int>(page.y) / 2;
  const double top = rect->top - margins->top;
  const double bottom = rect->bottom + margins->bottom;
  const double right = rect->right + margins->right;
  const double left = rect->left - margins->left;
  if (top < -halfH) margins->top -= -halfH - top;
  if (bottom > halfH) margins->bottom -= bottom - halfH;
  if (right > halfW) margins->right -= right - halfW;
  if (left < -halfW) margins->left -= -halfW - left;
}

void CVwEventDefine::SnapOffset(DPOINT* offset, const DRECT* bounds, int) { ClampOffsetToPage(offset, bounds); }

// Changes the offset, not the bounds: a right edge at 3900 moved by 200 would reach 4100, so the
// offset becomes 100. Bounds that overflow on both sides are aligned by their top and right edges,
// which are tested first.
void CVwEventDefine::ClampOffsetToPage(DPOINT* offset, const DRECT* bounds) {
  DPOINT page{};
  GetPageSize(&page);
  const double halfW = page.x / 2;
  const double halfH = page.y / 2;
  if (bounds->top + offset->y < -halfH) {
    offset->y = -halfH - bounds->top;
  } else if (bounds->bottom + offset->y > halfH) {
    offset->y = halfH - bounds->bottom;
  }
  if (bounds->right + offset->x > halfW) {
    offset->x = halfW - bounds->right;
  } else if (bounds->left + offset->x < -halfW) {
    offset->x = -halfW - bounds->left;
  }
}

void CVwEventDefine::AutoScroll(CVwToolManager*, UINT, double, double) {}

int CVwEventDefine::GetToolAfterCancel(CVwToolManager* manager) { return manager->GetCurrentKind(); }

int CVwEventDefine::GetToolAfterCreate(CVwToolManager* manager, CVwPartsContainer*, CVwParts*) {
  return manager->GetCurrentKind();
}

void CVwEventDefine::DrawRubberBand(CVwToolManager* manager) {
  const CVwTool* tool = manager->GetCurrentTool();
  // Both points are read at the moment of the call, so a band has to be erased before the tool's
  // last point changes.
  DrawRubberBandRect(tool->GetPressPoint(), tool->GetLastPoint());
}

void CVwEventDefine::OnEditRequest(CVwPartsContainer* container) {
  // GetHead needs a non-empty list, and with several parts selected there is no single one to
  // edit, so both cases are ignored.
  if (container->GetSelection().GetCount() != 1) return;
  static_cast<CVwParts*>(container->GetSelection().GetHead())->BeginInPlaceEdit(container, this);
}

int CVwEventDefine::OnPreButtonDown(CVwToolManager*, CVwPartsContainer*, UINT, double, double) { return 0; }

void CVwEventDefine::OnClaimedMouseMove(CVwToolManager*, CVwPartsContainer*, UINT, double, double) {}

void CVwEventDefine::OnClaimedButtonUp(CVwToolManager*, CVwPartsContainer*, UINT, double, double) {}

void CVwEventDefine::OnToolRectangle(CVwToolManager*, DPOINT, DPOINT) {}

void CVwEventDefine::OnToolPoint(CVwToolManager*, DPOINT) {}

void CVwEventDefine::SetToolCursor(CVwToolManager*, CVwPartsContainer*, UINT, double, double) {}

void CVwEventDefine::SetHoverCursor(CVwToolManager*, CVwPartsContainer*, UINT, double, double) {}

void CVwEventDefine::SaveUndoState() {}

double CVwEventDefine::GetResolution() { return kResolution; }

DPOINT* CVwEventDefine::GetPageSize(DPOINT* out) {
  *out = {kPageSide, kPageSide};
  return out;
}

void CVwEventDefine::SetAutoScrollTimer(int) {}

void* CVwEventDefine::BeginAppDrag(CVwToolManager*, CVwPartsContainer*, UINT, double, double) { return nullptr; }

void CVwEventDefine::AppDragMove(CVwToolManager*, void*, UINT, double, double) {}

void CVwEventDefine::AppDragEnd(CVwToolManager*, void*, UINT, double, double) {}
