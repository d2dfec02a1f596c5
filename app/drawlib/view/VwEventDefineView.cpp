// The event sink's work on the view: capture, conversions through the
// view's prepared device context, XOR feedback, handle squares and
// invalidation.

#include <algorithm>

#include "app/drawlib/dc/VwClientDC.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/dc/VwXorPen.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

constexpr COLORREF kFirstHandleColor = RGB(255, 0, 0);
constexpr COLORREF kSeventhHandleColor = RGB(0, 0, 255);
constexpr COLORREF kHandleColor = RGB(0, 0, 0);

}  // namespace

HWND CVwEventDefine::CaptureMouse() { return m_pView != nullptr ? m_pView->SetCapture() : nullptr; }

int CVwEventDefine::ReleaseMouse() {
  if (m_pView == nullptr) return 0;
  // Windows reports the lost capture while ReleaseCapture is still running, so the flag must be up
  // before the call and may drop only after it.
  m_bReleasingMouse = TRUE;
  const int released = m_pView->ReleaseCapture();
  m_bReleasingMouse = FALSE;
  return released;
}

// Without a view the point stays unchanged. With one, the fraction is dropped towards zero before
// the conversion: 10.9 goes in as 10 and -10.9 as -10.
void CVwEventDefine::PointLPtoDP(DPOINT* point) {
  if (m_pView == nullptr) return;
  CVwClientDC dc(m_pView);
  POINT p{TruncateToInt(point->x), TruncateToInt(point->y)};
  dc->LPtoDP(&p, 1);
  *point = {static_cast<double>(p.x), static_cast<double>(p.y)};
}

void CVwEventDefine::PointDPtoLP(DPOINT* point) {
  if (m_pView == nullptr) return;
  CVwClientDC dc(m_pView);
  POINT p{TruncateToInt(point->x), TruncateToInt(point->y)};
  dc->DPtoLP(&p, 1);
  *point = {static_cast<double>(p.x), static_cast<double>(p.y)};
}

int CVwEventDefine::RectLPtoDP(DRECT* rect) {
  // The two corners are converted one by one and not sorted, so a rectangle with right less than
  // left stays reversed. The answer is 1 even without a view, when the values remain as they were.
  DPOINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  PointLPtoDP(&corners[0]);
  PointLPtoDP(&corners[1]);
  *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return 1;
}

int CVwEventDefine::RectDPtoLP(DRECT* rect) {
  DPOINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  PointDPtoLP(&corners[0]);
  PointDPtoLP(&corners[1]);
  *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return 1;
}

int CVwEventDefine::SizeLPtoDP(DPOINT* size) {
  // With 254 logical units mapped to 96 pixels, a size of 254 becomes 96 wherever the page is
  // scrolled.
  DRECT r{0, 0, size->x, size->y};
  const int done = RectLPtoDP(&r);
  *size = {r.right - r.left, r.bottom - r.top};
  return done;
}

int CVwEventDefine::SizeDPtoLP(DPOINT* size) {
  DRECT r{0, 0, size->x, size->y};
  const int done = RectDPtoLP(&r);
  *size = {r.right - r.left, r.bottom - r.top};
  return done;
}

void CVwEventDefine::DrawRubberBandRect(const DPOINT& press, const DPOINT& last) {
  if (m_pView == nullptr) return;
  DRECT band{press.x, press.y, last.x, last.y};
  RectLPtoDP(&band);
  RECT r{};
  DRectToRect(band, &r);
  // A drag up or to the left gives reversed edges, which are put in order for DrawFocusRect.
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  // The band is already in device pixels. A prepared context would apply the mapping a second
  // time.
  CVwClientDC dc(m_pView, false);
  dc->DrawFocusRect(&r);
}

template <class DrawParts>
void CVwEventDefine::DrawXorOutlines(const DPOINT* offset, DrawParts drawParts) {
  if (m_pView == nullptr) return;
  CVwClientDC dc(m_pView);
  // Declared after dc and therefore destroyed before it, while the context still exists.
  CVwXorPen xor_(dc.Get());
  const int shiftX = offset != nullptr ? TruncateToInt(offset->x) : 0;
  const int shiftY = offset != nullptr ? TruncateToInt(offset->y) : 0;
  // Lowering the window origin moves the output the other way: with an offset of 50, an origin of
  // -4000 becomes -4050 and everything appears 50 units further right. The same whole-unit shift
  // is taken back after drawing.
  dc->OffsetWindowOrg(-shiftX, -shiftY);
  drawParts(dc.Get());
  dc->OffsetWindowOrg(shiftX, shiftY);
}

void CVwEventDefine::DrawMoveFeedback(CVwPartsContainer* container, DPOINT offset) {
  DrawXorOutlines(&offset, [container](CDC* dc) {
    const CPtrList& selection = container->GetSelection();
    for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
      auto* part = static_cast<CVwParts*>(selection.GetNext(pos));
      // Parts that are locked or opt out get no outline. GetNext has already advanced pos, so
      // skipping one cannot stall the loop.
      if (part->IsLocked() || part->ExcludeFromRubberBand()) continue;
      part->DrawOutline(dc, nullptr);
    }
  });
}

void CVwEventDefine::DrawOutlineFeedback(CVwParts* part, const DPOINT* point) {
  DrawXorOutlines(nullptr, [part, point](CDC* dc) { part->DrawOutline(dc, point); });
}

void CVwEventDefine::DrawOffsetOutline(CVwParts* part, const DPOINT* offset) {
  DrawXorOutlines(offset, [part](CDC* dc) { part->DrawOutline(dc, nullptr); });
}

void CVwEventDefine::DrawPartHandles(CDC* dc, CVwParts* part) {
  if (dc == nullptr) {
    if (m_pView == nullptr) return;
    CVwClientDC own(m_pView);
    // The nested call runs while own is alive, so the context is not given back before the last
    // square is drawn.
    DrawPartHandles(own.Get(), part);
    return;
  }
  // Counting down draws handle 0 last, so its red square stays on top where squares overlap.
  for (int i = part->GetHandleCount(this) - 1; i >= 0; --i) {
    DRECT square{};
    GetHandleRect(&square, part, i);
    RECT r{};
    DRectToRect(square, &r);
    const COLORREF color = i == 0 ? kFirstHandleColor : (i == 6 ? kSeventhHandleColor : kHandleColor);
    dc->FillSolidRect(&r, color);
  }
}

int CVwEventDefine::InvalidateDRect(const DRECT* rect, BOOL erase) {
  if (m_pView == nullptr) return 0;
  if (rect == nullptr) {
    m_pView->InvalidateRect(nullptr, erase);
    return 1;
  }
  // Works on a copy because RectLPtoDP converts in place. The result holds whole pixels already,
  // so the rounding below only changes the type.
  DRECT device = *rect;
  RectLPtoDP(&device);
  const RECT r{RoundHalfAway(device.left), RoundHalfAway(device.top), RoundHalfAway(device.right),
               RoundHalfAway(device.bottom)};
  m_pView->InvalidateRect(&r, erase);
  return 1;
}
