/*
 * Turns a font's native glyph outline into a packed block of integer polybeziers. It goes over the
 * outline twice: first to count segments, which fixes the size of the block, and then to write the
 * converted points. The writer does not check for the end of the block, so the count and the
 * conversion must agree on the segments of each contour.
 */
#include "app/text/glyphs/LayFont.h"

#include <cmath>
#include <cstring>

#include "app/drawlib/geometry/Geometry.h"
#include "app/text/glyphs/NativeGlyphOutline.h"

IMPLEMENT_DYNCREATE(CLayFont, CObject)

namespace {

// Writes the polybeziers of the contours into the result block.
class PolyBezierWriter {
 public:
  PolyBezierWriter(BYTE* out, LONG dx, LONG dy) : m_out(out), m_dx(dx), m_dy(dy) {}
  void BeginContour(int segments, float x, float y) {
    const WORD n = static_cast<WORD>(3 * segments + 1);
    std::memcpy(m_out, &n, 2);
    m_out += 2;
    Put(x, y);
  }
  void Segment(const NativeCubic<float>& c) {
    // Point 0 is skipped, being the start or the previous segment's end and so already written.
    for (int i = 1; i < 4; ++i) Put(c.x[i], c.y[i]);
  }
  void EndContour() {}

 private:
  void Put(float x, float y) {
    // Rounding comes before the offset, so the shape does not change with its position: -0.5 with
    // an offset of 10 gives -1 + 10 = 9.
    const LONG xy[2] = {RoundHalfAway(x) + m_dx, RoundHalfAway(y) + m_dy};
    std::memcpy(m_out, xy, 8);
    m_out += 8;
  }
  BYTE* m_out;
  LONG m_dx;
  LONG m_dy;
};

}  // namespace

HGLOBAL CLayFont::GetGlyphPolyBezier(const LAYFONT_REQUEST& request) {
  DWORD size = 0;
  HGLOBAL native = ReadNativeGlyphOutline(request.dc, request.code, &size);
  if (native == nullptr) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(native));
  const std::vector<int> counts = CountNativeSegments(bytes, size);
  // The block counts contours and points in 16 bits; an outline beyond that
  // is no glyph a font holds.
  std::size_t total = 2;
  bool fits = counts.size() <= 0xFFFF;
  for (int segments : counts) {
    // The most that fits is 21844 segments, which make 65533 points.
    fits = fits && 3 * segments + 1 <= 0xFFFF;
    // A contour of 4 segments has 13 points and takes 2 + 8 * 13 = 106 bytes.
    total += 2 + 8 * static_cast<std::size_t>(3 * segments + 1);
  }
  HGLOBAL block = fits ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total) : nullptr;
  BYTE* out = block != nullptr ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (out != nullptr) {
    const WORD contours = static_cast<WORD>(counts.size());
    std::memcpy(out, &contours, 2);
    PolyBezierWriter writer(out + 2, request.xOffset, request.yOffset);
    ConvertNativeOutline<float>(bytes, size, writer);
    GlobalUnlock(block);
  } else if (block != nullptr) {
    GlobalFree(block);
    block = nullptr;
  }
  GlobalUnlock(native);
  GlobalFree(native);
  return block;
}
