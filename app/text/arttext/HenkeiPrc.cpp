/*
 * Bends points between two cubic edge curves. LoadEnvelopePreset scales a preset to the text box;
 * a record carrying such curves goes through ComputeCellEdges, which blends them by strength and
 * narrows them to one cell. Both mapping routes then end in MapBetween: one moves the caller's
 * points in place, the other reads a glyph, converts it to a temporary buffer of cubics and writes
 * a packed point list. No state is shared between calls, and the temporary glyph blocks are freed
 * on the way.
 */
#include "app/text/arttext/HenkeiPrc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/text/glyphs/BezierMath.h"
#include "app/text/arttext/EnvelopePresets.h"
#include "app/text/glyphs/NativeGlyphOutline.h"
#include "platform/framework/archive/Archive.h"

IMPLEMENT_SERIAL(CHenkeiPrc, CObject, 0)

namespace {

// Size of one split curve in the cubic contour buffer.
constexpr std::size_t kSplitCurveBytes = 8 * sizeof(double);

struct SplitCurve {
  double x[4];
  double y[4];
};

SplitCurve Split(const DPOINT c[4]) {
  SplitCurve s{};
  for (int i = 0; i < 4; ++i) {
    s.x[i] = c[i].x;
    s.y[i] = c[i].y;
  }
  return s;
}

// One component of a curve between a and b: its ends, and controls along
// the tangents scaled to the span.
void CubicSubSegment(const double c[4], double a, double b, double out[4]) {
  const double ca = BezierEval(c, a);
  const double cb = BezierEval(c, b);
  out[0] = ca;
  out[1] = ca + (b - a) / 3 * BezierDerivative(c, a);
  out[2] = cb - (b - a) / 3 * BezierDerivative(c, b);
  out[3] = cb;
}

// A(p) + q (B(p) - A(p)).
DPOINT MapBetween(const SplitCurve& a, const SplitCurve& b, double p, double q) {
  const double ax = BezierEval(a.x, p);
  const double ay = BezierEval(a.y, p);
  return {ax + q * (BezierEval(b.x, p) - ax), ay + q * (BezierEval(b.y, p) - ay)};
}

// The curve's box with its corners rounded half away to whole units.
DRECT CurveBoundingBox(const POINT curve[4]) {
  double x[4];
  double y[4];
  for (int i = 0; i < 4; ++i) {
    x[i] = curve[i].x;
    y[i] = curve[i].y;
  }
  DRECT box{};
  BezierBounds(x, y, &box);
  return {static_cast<double>(RoundHalfAway(box.left)), static_cast<double>(RoundHalfAway(box.top)),
          static_cast<double>(RoundHalfAway(box.right)), static_cast<double>(RoundHalfAway(box.bottom))};
}

// Writes cubic contours into the buffer of OutlineToCubics and keeps the
// bounds of every control point.
class CubicBufferWriter {
 public:
  CubicBufferWriter(BYTE* out, DPOINT* minimum, DPOINT* maximum) : m_out(out), m_min(minimum), m_max(maximum) {}
  void BeginContour(int segments, double x, double y) {
    // The first start point seeds both bounds. Zeroed points from the caller would otherwise pull
    // the origin into the box of a glyph that lies away from it.
    if (!m_started) {
      *m_min = *m_max = {x, y};
      m_started = true;
    }
    const DWORD count = static_cast<DWORD>(segments);
    // The 4-byte counts leave the doubles after them off their natural alignment, so the buffer is
    // written and read with memcpy, not through typed pointers.
    std::memcpy(m_out, &count, 4);
    m_out += 4;
  }
  void Segment(const NativeCubic<double>& c) {
    std::memcpy(m_out, c.x, 4 * sizeof(double));
    std::memcpy(m_out + 4 * sizeof(double), c.y, 4 * sizeof(double));
    m_out += kSplitCurveBytes;
    for (int i = 0; i < 4; ++i) {
      m_min->x = std::min(m_min->x, c.x[i]);
      m_min->y = std::min(m_min->y, c.y[i]);
      m_max->x = std::max(m_max->x, c.x[i]);
      m_max->y = std::max(m_max->y, c.y[i]);
    }
  }
  // The buffer keeps one spare segment per contour.
  void EndContour() { m_out += kSplitCurveBytes; }

 private:
  BYTE* m_out;
  DPOINT* m_min;
  DPOINT* m_max;
  bool m_started = false;
};

}  // namespace

void CHenkeiPrc::Serialize(CArchive&) {}

bool CHenkeiPrc::LoadEnvelopePreset(ENVELOPE_BLOCK* block, double left, double top, double right, double bottom) {
  ENVELOPE_PRESET row{};
  const bool known = GetEnvelopePreset(block->preset, &row);
  if (!known) {
    // An unknown preset deforms nothing: the targets are the reference
    // edges of a horizontal envelope.
    GetEnvelopePreset(2, &row);  // any kind-0 row gives the reference edges
    row.kind = 0;
    // Targets and references become the same edges, so BlendByStrength gives one result at any
    // strength.
    for (int i = 0; i < 4; ++i) {
      row.curves[0][i] = row.curves[2][i];
      row.curves[1][i] = row.curves[3][i];
    }
  }
  block->kind = static_cast<WORD>(row.kind);
  const DRECT t1 = CurveBoundingBox(row.curves[0]);
  const DRECT t2 = CurveBoundingBox(row.curves[1]);
  const DRECT u{std::min(t1.left, t2.left), std::min(t1.top, t2.top), std::max(t1.right, t2.right),
                std::max(t1.bottom, t2.bottom)};
  DRECT target{left, top, right, bottom};
  // One zero side replaces the whole box, so both factors become 1 and the curves are only
  // shifted.
  if (right - left == 0 || bottom - top == 0) target = u;
  const double sx = (target.right - target.left) / (u.right - u.left);
  const double sy = (target.bottom - target.top) / (u.bottom - u.top);
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 4; ++i) {
      // The reference curves use the scale and origin of the targets' union, so all four stay in
      // one coordinate system. With a union from x = 10 to 210 and a box 400 wide, sx is 2 and a
      // point at 60 becomes 100.
      block->curves[4 * c + i] = {sx * (row.curves[c][i].x - u.left), sy * (row.curves[c][i].y - u.top)};
    }
  }
  return known;
}

// Strength is not clamped here: 50 puts a point halfway, so 0 and 40 give 20, and a value above
// 100 goes past the preset.
void CHenkeiPrc::BlendByStrength(const ENVELOPE_RECORD& record, DPOINT top[4], DPOINT bottom[4]) {
  const double s = record.strength / 100.0;
  const DPOINT* t = record.curves;
  const DPOINT* b = record.curves + 4;
  const DPOINT* t0 = record.curves + 8;
  const DPOINT* b0 = record.curves + 12;
  for (int i = 0; i < 4; ++i) {
    top[i] = {t0[i].x + s * (t[i].x - t0[i].x), t0[i].y + s * (t[i].y - t0[i].y)};
    bottom[i] = {b0[i].x + s * (b[i].x - b0[i].x), b0[i].y + s * (b[i].y - b0[i].y)};
  }
}

void CHenkeiPrc::SubCurve(const DPOINT curve[4], double a, double b, DPOINT out[4]) {
  const SplitCurve s = Split(curve);
  double x[4];
  double y[4];
  CubicSubSegment(s.x, a, b, x);
  CubicSubSegment(s.y, a, b, y);
  for (int i = 0; i < 4; ++i) out[i] = {x[i], y[i]};
}

void CHenkeiPrc::LerpCurves(const DPOINT p[4], const DPOINT q[4], double t, DPOINT out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = {p[i].x + t * (q[i].x - p[i].x), p[i].y + t * (q[i].y - p[i].y)};
}

// Kind 0 cuts the curves to x0..x1 and then mixes them at y0 and y1; kind 1 mixes at x0 and x1 and
// then cuts to y0..y1. With kind 0 and the cell {0.25, 0.5, 0.5, 1}, a lies midway between top and
// bottom over their second quarter, and b is the bottom curve there. Cells with a common boundary
// value meet without a gap.
void CHenkeiPrc::ComputeCellEdges(const ENVELOPE_RECORD& record, DPOINT a[4], DPOINT b[4]) {
  DPOINT top[4];
  DPOINT bottom[4];
  BlendByStrength(record, top, bottom);
  const double x0 = record.cell[0];
  const double y0 = record.cell[1];
  const double x1 = record.cell[2];
  const double y1 = record.cell[3];
  if (record.kind == 1) {
    DPOINT l[4];
    DPOINT r[4];
    LerpCurves(top, bottom, x0, l);
    LerpCurves(top, bottom, x1, r);
    SubCurve(l, y0, y1, a);
    SubCurve(r, y0, y1, b);
    return;
  }
  DPOINT a0[4];
  DPOINT b0[4];
  SubCurve(top, x0, x1, a0);
  SubCurve(bottom, x0, x1, b0);
  LerpCurves(a0, b0, y0, a);
  LerpCurves(a0, b0, y1, b);
}

int CHenkeiPrc::MapPointsIntoEnvelope(const ENVELOPE_RECORD& record, double left, double top, double right,
                                      double bottom, DPOINT* points, const int* counts, int figures) {
  DPOINT a[4];
  DPOINT b[4];
  ComputeCellEdges(record, a, b);
  const SplitCurve sa = Split(a);
  const SplitCurve sb = Split(b);
  // A glyph box without width or height (a bar, a dot) would divide by
  // zero; it is widened to one unit as the glyph outlines' box is.
  const double width = right - left != 0 ? right - left : 1;
  const double height = bottom - top != 0 ? bottom - top : 1;
  DPOINT* p = points;
  for (int f = 0; f < figures; ++f) {
    for (int i = 0; i < counts[f]; ++i, ++p) {
      const double u = (p->x - left) / width;
      const double v = (p->y - top) / height;
      // The first parameter runs along the edge curves, the second across from a to b. Left and
      // right edges run downwards, so for kind 1 the height fraction comes first.
      const DPOINT m = record.kind == 1 ? MapBetween(sa, sb, v, u) : MapBetween(sa, sb, u, v);
      *p = {m.x + record.offset[0], m.y + record.offset[1]};
    }
  }
  return 1;
}

HGLOBAL CHenkeiPrc::GetGlyphOutline(CDC* dc, UINT code, DWORD* size, GLYPHMETRICS* metrics) {
  return ReadNativeGlyphOutline(dc, code, size, metrics);
}

int CHenkeiPrc::OutlineToCubics(const BYTE* native, DWORD size, HGLOBAL* cubics, DPOINT* minimum, DPOINT* maximum) {
  *cubics = nullptr;
  const std::vector<int> counts = CountNativeSegments(native, size);
  std::size_t total = 0;
  // The added one is the spare segment: a contour of 3 segments takes 4 + 64 * 4 = 260 bytes.
  for (int segments : counts) total += 4 + kSplitCurveBytes * static_cast<std::size_t>(segments + 1);
  if (total == 0) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
  BYTE* out = block != nullptr ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (out == nullptr) {
    if (block != nullptr) GlobalFree(block);
    return 0;
  }
  CubicBufferWriter writer(out, minimum, maximum);
  // The block was sized from the first pass over the outline, so CountNativeSegments and this
  // conversion must agree on the segments of each contour.
  ConvertNativeOutline<double>(native, size, writer);
  GlobalUnlock(block);
  *cubics = block;
  return static_cast<int>(counts.size());
}

HGLOBAL CHenkeiPrc::GlyphToEnvelopeCurves(const ENVELOPE_RECORD& record) {
  DPOINT edgeA[4];
  DPOINT edgeB[4];
  ComputeCellEdges(record, edgeA, edgeB);
  const SplitCurve a = Split(edgeA);
  const SplitCurve b = Split(edgeB);

  DWORD size = 0;
  GLYPHMETRICS gm{};
  HGLOBAL native = GetGlyphOutline(record.dc, record.code, &size, &gm);
  if (native == nullptr) return nullptr;
  HGLOBAL cubics = nullptr;
  DPOINT lo{};
  DPOINT hi{};
  const int contours =
      OutlineToCubics(static_cast<const BYTE*>(GlobalLock(native)), size, &cubics, &lo, &hi);
  // The native outline is released before the result is tested, so the early return leaves nothing
  // allocated.
  GlobalUnlock(native);
  GlobalFree(native);
  if (contours == 0) return nullptr;

  // The bounds take in the glyph's black box; a box without width or height
  // is made one unit wide or high.
  lo.x = std::min(lo.x, static_cast<double>(gm.gmptGlyphOrigin.x));
  // The glyph origin is the top of the black box, with y upwards: an origin at 30 and a height of
  // 40 give a bottom of -10. The cast comes first because a LONG minus a UINT would wrap instead
  // of going negative.
  lo.y = std::min(lo.y, static_cast<double>(gm.gmptGlyphOrigin.y) - gm.gmBlackBoxY);
  hi.x = std::max(hi.x, static_cast<double>(gm.gmptGlyphOrigin.x) + gm.gmBlackBoxX);
  hi.y = std::max(hi.y, static_cast<double>(gm.gmptGlyphOrigin.y));
  if (hi.x - lo.x == 0) hi.x = lo.x + 1;
  if (hi.y - lo.y == 0) hi.y = lo.y + 1;

  // Map every control point of every segment, then write the point list.
  auto* buffer = static_cast<BYTE*>(GlobalLock(cubics));
  std::vector<std::vector<DPOINT>> mapped;
  std::size_t total = 2;
  BYTE* at = buffer;
  for (int c = 0; c < contours; ++c) {
    DWORD segments = 0;
    std::memcpy(&segments, at, 4);
    at += 4;
    std::vector<DPOINT> pts;
    pts.reserve(3 * std::size_t{segments} + 1);
    for (DWORD s = 0; s < segments; ++s, at += kSplitCurveBytes) {
      SplitCurve seg{};
      std::memcpy(&seg, at, kSplitCurveBytes);
      // A segment starts where the one before it ended, so only the first keeps its point 0: two
      // segments give 4 + 3 = 7 points.
      for (int i = s == 0 ? 0 : 1; i < 4; ++i) {
        const double u = (seg.x[i] - lo.x) / (hi.x - lo.x);
        // Glyph y grows upwards and the envelope's downwards, hence the flip: hi.y maps to 0, the
        // top edge, and lo.y to 1.
        const double w = 1 - (seg.y[i] - lo.y) / (hi.y - lo.y);
        pts.push_back(record.kind == 1 ? MapBetween(a, b, w, u) : MapBetween(a, b, u, w));
      }
    }
    at += kSplitCurveBytes;
    // Two bytes hold the point count and eight each rounded point. With the leading contour count,
    // one contour of 7 points takes 2 + 2 + 56 = 60 bytes.
    total += 2 + 8 * pts.size();
    mapped.push_back(std::move(pts));
  }
  GlobalUnlock(cubics);
  GlobalFree(cubics);

  HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
  BYTE* out = list != nullptr ? static_cast<BYTE*>(GlobalLock(list)) : nullptr;
  if (out == nullptr) {
    if (list != nullptr) GlobalFree(list);
    return nullptr;
  }
  const WORD count = static_cast<WORD>(mapped.size());
  std::memcpy(out, &count, 2);
  out += 2;
  for (const auto& pts : mapped) {
    const WORD n = static_cast<WORD>(pts.size());
    std::memcpy(out, &n, 2);
    out += 2;
    for (const DPOINT& p : pts) {
      const LONG xy[2] = {RoundHalfAway(p.x + record.offset[0]), RoundHalfAway(p.y + record.offset[1])};
      std::memcpy(out, xy, 8);
      out += 8;
    }
  }
  GlobalUnlock(list);
  return list;
}
