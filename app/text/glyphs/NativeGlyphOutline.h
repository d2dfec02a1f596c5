#pragma once
// A glyph's native outline as GetGlyphOutline (GGO_NATIVE) gives it, and its
// exact conversion into cubic Bezier segments. The outline is a run of
// contours, each a polygon header (byte size, type, start point) followed by
// curve records (type, point count, points as 16.16 values, y up); a line
// record gives one straight cubic per point, any other record is read as a
// quadratic B-spline whose implied on-curve points are the exact midpoints
// of neighbouring control points. Raising a quadratic to a cubic is exact,
// so nothing is flattened. The glyph converters (CLayFont, CTTBezier) and
// the envelope processor (CHenkeiPrc) all convert through here, in the
// precision each of them keeps.
//
// The outline is bytes from the font layer; a contour or record that claims
// more bytes than its outline holds ends the walk there.

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/text/glyphs/GlyphOutline.h"

class CDC;

// A movable, zero-initialised global block with the glyph's native outline
// read through the context's attribute context with the identity
// transform, or null when the glyph has no outline (a space, a character the
// font lacks) or anything fails. *size receives the block's byte count; the
// metrics, when asked for, the glyph's metrics. The caller frees the block.
HGLOBAL ReadNativeGlyphOutline(const CDC* dc, UINT code, DWORD* size, GLYPHMETRICS* metrics = nullptr);

// The exact midpoint of two 16.16 values: the integer part is the floor of
// the value, the fraction the remainder times 65536, truncated.
FIXED MidpointFixed(FIXED a, FIXED b);

// The cubic segments each contour converts to: a line record counts one per
// point, any other record one less than its points, and one more closes a
// contour whose last point is not its start. One entry per contour.
std::vector<int> CountNativeSegments(const BYTE* data, std::size_t size);

// One cubic segment in the precision of its converter.
template <class Real>
struct NativeCubic {
  Real x[4];
  Real y[4];
};

// Converts every contour: sink.BeginContour(segments, start x, start y) with
// the count of CountNativeSegments, then sink.Segment(const
// NativeCubic<Real>&) for each cubic in order (each starts where the
// previous one ended), then sink.EndContour().
template <class Real, class Sink>
void ConvertNativeOutline(const BYTE* data, std::size_t size, Sink& sink);

// ---------------------------------------------------------------------------

namespace native_outline_detail {

// Calls visit(start, records, recordBytes) for every complete contour.
template <class Visit>
void ForEachContour(const BYTE* data, std::size_t size, Visit visit) {
  std::size_t at = 0;
  while (size - at >= sizeof(TTPOLYGONHEADER)) {
    TTPOLYGONHEADER header;
    std::memcpy(&header, data + at, sizeof header);
    if (header.cb < sizeof(TTPOLYGONHEADER) || header.cb > size - at) return;
    visit(header.pfxStart, data + at + sizeof header, header.cb - sizeof header);
    at += header.cb;
  }
}

// Calls visit(type, points, count) for every complete curve record.
template <class Visit>
void ForEachRecord(const BYTE* records, std::size_t bytes, Visit visit) {
  std::size_t at = 0;
  while (bytes - at >= kPolyCurveHeadBytes) {
    WORD type;
    WORD count;
    std::memcpy(&type, records + at, 2);
    std::memcpy(&count, records + at + 2, 2);
    const std::size_t need = kPolyCurveHeadBytes + std::size_t{count} * sizeof(POINTFX);
    if (need > bytes - at) return;
    visit(type, reinterpret_cast<const POINTFX*>(records + at + kPolyCurveHeadBytes), count);
    at += need;
  }
}

inline POINTFX LoadPointFx(const POINTFX* p) {
  POINTFX out;
  std::memcpy(&out, p, sizeof out);
  return out;
}

inline bool SamePoint(const POINTFX& a, const POINTFX& b) {
  return a.x.value == b.x.value && a.x.fract == b.x.fract && a.y.value == b.y.value && a.y.fract == b.y.fract;
}

}  // namespace native_outline_detail

template <class Real, class Sink>
void ConvertNativeOutline(const BYTE* data, std::size_t size, Sink& sink) {
  using namespace native_outline_detail;
  const std::vector<int> counts = CountNativeSegments(data, size);
  std::size_t contour = 0;
  ForEachContour(data, size, [&](const POINTFX& start, const BYTE* records, std::size_t bytes) {
    auto real = [](FIXED f) { return static_cast<Real>(FixedToDouble(f)); };
    Real px = real(start.x);
    Real py = real(start.y);
    sink.BeginContour(counts[contour++], px, py);
    POINTFX current = start;
    auto line = [&](const POINTFX& q) {
      const Real qx = real(q.x);
      const Real qy = real(q.y);
      NativeCubic<Real> c{{px, (2 * px + qx) / 3, (px + 2 * qx) / 3, qx}, {py, (2 * py + qy) / 3, (py + 2 * qy) / 3, qy}};
      sink.Segment(c);
      px = qx;
      py = qy;
      current = q;
    };
    auto quad = [&](const POINTFX& b, const POINTFX& m) {
      const Real bx = real(b.x);
      const Real by = real(b.y);
      const Real mx = real(m.x);
      const Real my = real(m.y);
      NativeCubic<Real> c{{px, (px + 2 * bx) / 3, (2 * bx + mx) / 3, mx}, {py, (py + 2 * by) / 3, (2 * by + my) / 3, my}};
      sink.Segment(c);
      px = mx;
      py = my;
      current = m;
    };
    ForEachRecord(records, bytes, [&](WORD type, const POINTFX* points, WORD n) {
      if (type == TT_PRIM_LINE) {
        for (WORD i = 0; i < n; ++i) line(LoadPointFx(points + i));
        return;
      }
      if (n < 2) return;
      for (int k = 0; k + 2 < n; ++k) {
        const POINTFX b0 = LoadPointFx(points + k);
        const POINTFX b1 = LoadPointFx(points + k + 1);
        quad(b0, POINTFX{MidpointFixed(b0.x, b1.x), MidpointFixed(b0.y, b1.y)});
      }
      quad(LoadPointFx(points + n - 2), LoadPointFx(points + n - 1));
    });
    if (!SamePoint(current, start)) line(start);
    sink.EndContour();
  });
}
