/*
 * Forwards drawing to an inner device after moving it by a fixed offset. Each draw call shifts
 * copies of the geometry, brush origin and clip, so the caller's records stay unchanged. Bounds
 * and Pixels go the other way and present the inner surface in this device's own coordinates.
 */
#include "platform/gdi/devices/OffsetDevice.h"

#include <algorithm>

#include "platform/gdi/regions/Region.h"

OffsetDevice::OffsetDevice(std::unique_ptr<DcDevice> inner, int dx, int dy)
    : m_inner(std::move(inner)), m_dx(dx), m_dy(dy) {}

RECT OffsetDevice::Bounds() const {
  RECT r = m_inner->Bounds();
  // Subtracts where drawing adds: an inner surface from 0 to 800 with an offset of 100 spans -100
  // to 700 here.
  return RECT{r.left - m_dx, r.top - m_dy, r.right - m_dx, r.bottom - m_dy};
}

// No clip stays no clip; an empty region would instead cut everything away.
std::optional<Region> OffsetDevice::Shift(const Region* clip) const {
  if (!clip) return std::nullopt;
  Region shifted(*clip);
  shifted.Offset(m_dx, m_dy);
  return shifted;
}

void OffsetDevice::Shift(DeviceFigures& figures) const {
  for (DeviceFigure& figure : figures) {
    for (DevicePoint& p : figure.points) {
      p.x += m_dx;
      p.y += m_dy;
    }
  }
}

void OffsetDevice::Shift(PaintSource& source) const {
  // Patterns stay aligned to the window, as they are on screen.
  source.originX += m_dx;
  source.originY += m_dy;
}

void OffsetDevice::DrawFigure(const FigureDraw& figure, const Region* clip) {
  FigureDraw shifted = figure;
  Shift(shifted.fill);
  Shift(shifted.outline);
  // The exact pixel region must move along with the polygons, or the two descriptions of one
  // figure would disagree.
  if (shifted.fillRegion) shifted.fillRegion->Offset(m_dx, m_dy);
  Shift(shifted.brush);
  // The shifted clip is held in a local because the inner device receives a pointer into it, which
  // must stay valid during the call.
  const std::optional<Region> area = Shift(clip);
  m_inner->DrawFigure(shifted, area ? &*area : nullptr);
}

void OffsetDevice::Blt(const BltDraw& blt, const Region* clip) {
  BltDraw shifted = blt;
  // Only the destination moves. The source rectangle refers to the source's own pixels, which this
  // offset does not concern.
  shifted.dstX += m_dx;
  shifted.dstY += m_dy;
  Shift(shifted.brush);
  const std::optional<Region> area = Shift(clip);
  m_inner->Blt(shifted, area ? &*area : nullptr);
}

void OffsetDevice::PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color,
                             int rop2, const Region* clip) {
  const std::optional<Region> area = Shift(clip);
  m_inner->PaintMask(x + m_dx, y + m_dy, coverage, width, height, stride, color, rop2, area ? &*area : nullptr);
}

void OffsetDevice::PaintPicture(int x, int y, const uint32_t* pixels, int width, int height, const Region* clip) {
  const std::optional<Region> area = Shift(clip);
  m_inner->PaintPicture(x + m_dx, y + m_dy, pixels, width, height, area ? &*area : nullptr);
}

std::optional<PixelView> OffsetDevice::Pixels() {
  std::optional<PixelView> view = m_inner->Pixels();
  if (!view || view->monochrome) return std::nullopt;
  // The part of the inner pixels from the origin on; an origin outside them
  // leaves nothing to read.
  if (m_dx < 0 || m_dy < 0 || m_dx >= view->width || m_dy >= view->height) return std::nullopt;
  // The stride stays that of the inner surface, since rows are still that far apart. With offset
  // (10, 2) and a stride of 800 words, the view starts 1610 words in.
  view->data += static_cast<ptrdiff_t>(m_dy) * view->stride + m_dx;
  view->width -= m_dx;
  view->height -= m_dy;
  return view;
}
