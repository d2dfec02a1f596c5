/*
 * Converts a glyph's native outline into cubic contours of doubles and keeps them in one global
 * block that stays locked until FreeOutline. GetGlyphBeziers counts the segments first, allocates
 * the exact size, then lets ConvertNativeOutline fill the block through a writer that appends
 * contour after contour. The two point conversions walk contours of that block, so they have to
 * run before FreeOutline or the next GetGlyphBeziers releases it.
 */
#include "app/text/glyphs/TTBezier.h"

#include "app/text/glyphs/NativeGlyphOutline.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// Writes contours into the converted outline as they come.
class ContourWriter {
 public:
  explicit ContourWriter(BYTE* out) : m_out(out) {}
  void BeginContour(int segments, double x, double y) {
    m_header = reinterpret_cast<TTBEZIER_CONTOUR*>(m_out);
    // Two segments take 7 points: the start, then two controls and an end for each.
    m_header->count = 3 * segments + 1;
    m_header->reserved = 0;
    m_points = reinterpret_cast<DPOINT*>(m_header + 1);
    m_points[0] = {x, y};
    m_written = 1;
  }
  void Segment(const NativeCubic<double>& c) {
    // c.x[0] repeats the end of the previous segment, so writing starts at index 1.
    for (int i = 1; i < 4; ++i) m_points[m_written++] = {c.x[i], c.y[i]};
  }
  void EndContour() { m_out = reinterpret_cast<BYTE*>(m_points + m_header->count); }

 private:
  BYTE* m_out;
  TTBEZIER_CONTOUR* m_header = nullptr;
  DPOINT* m_points = nullptr;
  int m_written = 0;
};

}  // namespace

int CTTBezier::GetGlyphBeziers(CDC* dc, UINT code, const TTBEZIER_CONTOUR** first) {
  FreeOutline();
  *first = nullptr;
  DWORD size = 0;
  HGLOBAL native = ReadNativeGlyphOutline(dc, code, &size);
  if (native == nullptr) return 0;
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(native));
  const std::vector<int> counts = CountNativeSegments(bytes, size);
  std::size_t total = 0;
  // Has to match the header and points ContourWriter writes, since the block is allocated to this
  // size.
  for (int segments : counts) total += sizeof(TTBEZIER_CONTOUR) + sizeof(DPOINT) * (3 * segments + 1);
  HGLOBAL converted = total > 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total) : nullptr;
  BYTE* out = converted != nullptr ? static_cast<BYTE*>(GlobalLock(converted)) : nullptr;
  if (out != nullptr) {
    ContourWriter writer(out);
    ConvertNativeOutline<double>(bytes, size, writer);
  }
  GlobalUnlock(native);
  GlobalFree(native);
  if (out == nullptr) {
    if (converted != nullptr) GlobalFree(converted);
    return 0;
  }
  m_hOutline = converted;
  *first = reinterpret_cast<const TTBEZIER_CONTOUR*>(out);
  return static_cast<int>(counts.size() & 0xFFFF);
}

void CTTBezier::ToLogicalPoints(CDC* dc, const TTBEZIER_CONTOUR* contour, POINT* out, LONG dx, LONG dy) {
  const DPOINT* pts = contour->Points();
  for (LONG i = 0; i < contour->count; ++i) {
    // Rounded before DPtoLP, which takes whole device units: a y of 2.5 becomes -3.
    POINT p{RoundHalfAway(pts[i].x), -RoundHalfAway(pts[i].y)};
    dc->DPtoLP(&p);
    out[i] = {p.x + dx, p.y + dy};
  }
}

void CTTBezier::ToLogicalDPoints(CDC* dc, const TTBEZIER_CONTOUR* contour, DPOINT* out, double dx, double dy) {
  const DPOINT* pts = contour->Points();
  for (LONG i = 0; i < contour->count; ++i) {
    POINT p{RoundHalfAway(pts[i].x), -RoundHalfAway(pts[i].y)};
    dc->DPtoLP(&p);
    out[i] = {p.x + dx, p.y + dy};
  }
}

void CTTBezier::FreeOutline() {
  if (m_hOutline == nullptr) return;
  GlobalUnlock(m_hOutline);
  GlobalFree(m_hOutline);
  m_hOutline = nullptr;
}

void CTTBezier::MidpointFixed(POINTFX* out, const POINTFX& a, const POINTFX& b) {
  out->x = ::MidpointFixed(a.x, b.x);
  out->y = ::MidpointFixed(a.y, b.y);
}
