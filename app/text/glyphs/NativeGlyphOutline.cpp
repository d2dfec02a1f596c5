/*
 * Fetches a glyph's native outline from GDI into movable global memory and provides the
 * fixed-point midpoint and the segment count used in converting it. The caller owns the returned
 * block and must free it; on failure the result is null and the size stays 0.
 */
#include "app/text/glyphs/NativeGlyphOutline.h"

#include <cstdint>

#include "platform/gdi/devicecontext/DC.h"

namespace {
constexpr DWORD kGdiError = static_cast<DWORD>(GDI_ERROR);
}  // namespace

HGLOBAL ReadNativeGlyphOutline(const CDC* dc, UINT code, DWORD* size, GLYPHMETRICS* metrics) {
  *size = 0;
  if (dc == nullptr || dc->m_hAttribDC == nullptr) return nullptr;
  const MAT2 identity = IdentityMat2();
  GLYPHMETRICS gm{};
  // A call without a buffer only asks for the size; 0 means that there is no outline to fetch.
  const DWORD need = dc->GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &identity);
  if (need == 0 || need == kGdiError) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, need);
  if (block == nullptr) return nullptr;
  void* bytes = GlobalLock(block);
  const DWORD got = bytes != nullptr ? dc->GetGlyphOutline(code, GGO_NATIVE, &gm, need, bytes, &identity) : 0;
  GlobalUnlock(block);
  if (got == 0 || got == kGdiError) {
    GlobalFree(block);
    return nullptr;
  }
  *size = need;
  if (metrics != nullptr) *metrics = gm;
  return block;
}

FIXED MidpointFixed(FIXED a, FIXED b) {
  const auto raw = [](FIXED f) { return static_cast<std::int64_t>(f.value) * 65536 + f.fract; };
  // An arithmetic shift floors, so the fraction of a negative half is
  // truncated towards minus infinity as the integer part requires.
  const std::int64_t mid = (raw(a) + raw(b)) >> 1;
  // For -1.5 (value -2, fraction 32768) and 0, mid is -49152, which splits into value -1 and
  // fraction 16384, that is -0.75.
  FIXED out;
  out.fract = static_cast<WORD>(mid & 0xFFFF);
  out.value = static_cast<SHORT>(mid >> 16);
  return out;
}

std::vector<int> CountNativeSegments(const BYTE* data, std::size_t size) {
  using namespace native_outline_detail;
  std::vector<int> counts;
  ForEachContour(data, size, [&](const POINTFX& start, const BYTE* records, std::size_t bytes) {
    int segments = 0;
    POINTFX last = start;
    ForEachRecord(records, bytes, [&](WORD type, const POINTFX* points, WORD n) {
      if (type == TT_PRIM_LINE) {
        segments += n;
        if (n > 0) last = LoadPointFx(points + n - 1);
      } else if (n >= 2) {
        // In a spline record the points before the last are controls, one for each quadratic
        // curve, so n points make n - 1 segments.
        segments += n - 1;
        last = LoadPointFx(points + n - 1);
      }
    });
    // A contour that does not end on its start is closed by one more line, which must be counted
    // too.
    if (!SamePoint(last, start)) ++segments;
    counts.push_back(segments);
  });
  return counts;
}
