// Clipping: the clip region in device pixels.
#include <algorithm>
#include <cmath>

#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/api/GdiObjectTable.h"

// Works out which device pixels drawing may touch and maintains the clip that callers set. Two
// optional regions narrow the device bounds here: m_visible, replaced by SetVisibleRegion, and
// m_state.clip, which the select, combine and offset calls change. Visibility tests and GetClipBox
// use the intersection, while GetClipRgn reports m_state.clip alone. An unset region means no
// restriction, not an empty area.
Region DeviceContext::EffectiveClip() const {
  Region area(m_device->Bounds());
  if (m_visible) area.Intersect(*m_visible);
  if (m_state.clip) area.Intersect(*m_state.clip);
  return area;
}

void DeviceContext::SetVisibleRegion(const Region& visible) { m_visible = visible; }

RECT DeviceContext::VisibleBounds() const { return EffectiveClip().Bounds(); }

int DeviceContext::ClipCombine(const Region& other, int mode) {
  if (mode == RGN_COPY) {
    m_state.clip = other;
    return m_state.clip->Kind();
  }
  // With no clip set, combining starts from the whole device, so RGN_DIFF can cut a hole in it.
  // Working on a copy leaves the clip as it was when the mode is unknown.
  Region current = m_state.clip ? *m_state.clip : Region(m_device->Bounds());
  switch (mode) {
    case RGN_AND: current.Intersect(other); break;
    case RGN_OR: current.Unite(other); break;
    case RGN_XOR: current.Xor(other); break;
    case RGN_DIFF: current.Subtract(other); break;
    default: return ERROR;
  }
  m_state.clip = std::move(current);
  return m_state.clip->Kind();
}

int DeviceContext::SelectClipRgn(HRGN rgn) { return ExtSelectClipRgn(rgn, RGN_COPY); }

int DeviceContext::ExtSelectClipRgn(HRGN rgn, int mode) {
  RecordCall("ExtSelectClipRgn", {mode}, {});
  // A null handle removes the clip, but only with RGN_COPY; other modes need a region to combine.
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    m_state.clip.reset();
    return SIMPLEREGION;
  }
  const RegionObject* region = GdiFind<RegionObject>(rgn);
  if (!region) return ERROR;
  return ClipCombine(region->region, mode);
}

int DeviceContext::IntersectClipRect(int l, int t, int r, int b) {
  RecordCall("IntersectClipRect", {l, t, r, b}, DeviceRect(l, t, r, b));
  return ClipCombine(Region(NormalizedDeviceBox(l, t, r, b)), RGN_AND);
}

int DeviceContext::ExcludeClipRect(int l, int t, int r, int b) {
  RecordCall("ExcludeClipRect", {l, t, r, b}, DeviceRect(l, t, r, b));
  return ClipCombine(Region(NormalizedDeviceBox(l, t, r, b)), RGN_DIFF);
}

int DeviceContext::OffsetClipRgn(int dx, int dy) {
  RecordCall("OffsetClipRgn", {dx, dy}, {});
  if (!m_state.clip) return SIMPLEREGION;
  // Only the scale applies, since this is a distance: dx 3 at scale 1.5 gives 4.5, rounded to 5
  // pixels.
  m_state.clip->Offset(static_cast<int>(std::lround(dx * ScaleX())), static_cast<int>(std::lround(dy * ScaleY())));
  return m_state.clip->Kind();
}

int DeviceContext::GetClipBox(RECT* rect) const {
  if (!rect) return ERROR;
  Region clip = EffectiveClip();
  RECT b = clip.Bounds();
  // A negative scale swaps the mapped edges, so they are sorted again.
  POINT a = DeviceToLogical(POINT{b.left, b.top}), c = DeviceToLogical(POINT{b.right, b.bottom});
  *rect = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  return clip.Kind();
}

int DeviceContext::GetClipRgn(HRGN rgn) const {
  RegionObject* region = GdiFind<RegionObject>(rgn);
  if (!region) return -1;
  if (!m_state.clip) return 0;
  region->region = *m_state.clip;
  return 1;
}

BOOL DeviceContext::PtVisible(int x, int y) const {
  POINT d = LogicalToDevice(POINT{x, y});
  return EffectiveClip().Contains(d.x, d.y);
}

BOOL DeviceContext::RectVisible(const RECT& rect) const {
  return EffectiveClip().Intersects(NormalizedDeviceBox(rect.left, rect.top, rect.right, rect.bottom));
}
