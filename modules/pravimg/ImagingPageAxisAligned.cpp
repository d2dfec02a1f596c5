// Images and glyphs drawn without rotation or shear (upright, mirrored or
// turned by a quarter), painted span by span. Under such a transform the
// page x of a device pixel depends on one device axis only and the page y
// on the other, so the source index of every device column and row is
// worked out once per image, with the same arithmetic as the pixel by
// pixel mapping, and the result is the same to the byte.

#include <algorithm>
#include <cstring>
#include <limits>

#include "modules/pravimg/ImagingPage.h"
#include "modules/pravimg/ImagingSourcePixels.h"
#include "platform/gdi/devices/PixelOps.h"

namespace {

// How the source words of a span are found: along a source line through
// the column table, along a source line from consecutive columns (an image
// drawn unscaled), or down a source column (a quarter turn).
enum class Walk { kTable, kRun, kDown };

// The source words of `count` device pixels. `fixed` is the source index
// that holds along the device row (the line, or the column when turned);
// `along` gives the index of each pixel on the other axis.
template <DWORD Bits, Walk How>
void FetchSpan(const ImgPixels& source, int32_t fixed, const int32_t* along, LONG count, const uint32_t* palette,
               uint32_t* out) {
  if constexpr (How == Walk::kDown) {
    for (LONG i = 0; i < count; ++i) {
      const BYTE* line = source.pixels + static_cast<std::size_t>(along[i]) * source.rowBytes;
      out[i] = SourceWord<Bits>(line, static_cast<std::size_t>(fixed), palette);
    }
  } else {
    const BYTE* line = source.pixels + static_cast<std::size_t>(fixed) * source.rowBytes;
    if constexpr (How == Walk::kRun) {
      const std::size_t first = static_cast<std::size_t>(along[0]);
      for (LONG i = 0; i < count; ++i) out[i] = SourceWord<Bits>(line, first + i, palette);
    } else {
      for (LONG i = 0; i < count; ++i) out[i] = SourceWord<Bits>(line, static_cast<std::size_t>(along[i]), palette);
    }
  }
}

using FetchFn = void (*)(const ImgPixels&, int32_t, const int32_t*, LONG, const uint32_t*, uint32_t*);

template <Walk How>
FetchFn FetchFor(DWORD bits) {
  switch (bits) {
    case 1: return &FetchSpan<1, How>;
    case 4: return &FetchSpan<4, How>;
    case 8: return &FetchSpan<8, How>;
    case kImgGrey8: return &FetchSpan<kImgGrey8, How>;
    case kImgRedFirst24: return &FetchSpan<kImgRedFirst24, How>;
    case kImgBlueFirst24: return &FetchSpan<kImgBlueFirst24, How>;
    default: return &FetchSpan<24, How>;
  }
}

FetchFn FetchFor(DWORD bits, Walk how) {
  switch (how) {
    case Walk::kRun: return FetchFor<Walk::kRun>(bits);
    case Walk::kDown: return FetchFor<Walk::kDown>(bits);
    default: return FetchFor<Walk::kTable>(bits);
  }
}

// A glyph's bits read as the words 0 and 1.
constexpr uint32_t kGlyphBits[2] = {0, 1};

// Inks device pixels [left, right) of a row where consecutive bits of a
// glyph line, from bit `first`, are set; a whole byte of blank bits at a
// time where it can.
void InkGlyphRun(uint32_t* row, LONG left, LONG right, const BYTE* line, std::size_t first, uint32_t ink) {
  std::size_t u = first;
  for (LONG dx = left; dx < right;) {
    if (u % 8 == 0 && right - dx >= 8 && line[u / 8] == 0) {
      dx += 8, u += 8;
      continue;
    }
    if ((line[u / 8] >> (7 - u % 8)) & 1) row[dx] = ink;
    ++dx, ++u;
  }
}

}  // namespace

bool ImagingPage::PaintAxisAligned(const ImgPixels& source, const HeldRows& held, LONG x, LONG y, LONG width,
                                   LONG height, bool glyph, const Region& region) {
  const ImgTransform& t = m_transform;
  const bool upright = t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0;
  const bool turned = t.a == 0 && t.d == 0 && t.b != 0 && t.c != 0;
  constexpr DWORD kMaxIndex = static_cast<DWORD>(std::numeric_limits<int32_t>::max());
  if ((!upright && !turned) || m_scale == 0 || source.width > kMaxIndex || source.height > kMaxIndex) return false;

  // Upright, a device column meets one source column and a device row one
  // source line; turned, a device column meets one line and a row one
  // source column. Each index is Unmap's, taken at one pixel of the other
  // axis: the other device coordinate adds an exact zero to it.
  const RECT bounds = region.Bounds();
  const LONG columns = bounds.right - bounds.left, rows = bounds.bottom - bounds.top;
  m_sourceColumns.resize(static_cast<std::size_t>(columns));
  m_sourceRows.resize(static_cast<std::size_t>(rows));
  LONG firstColumn = columns, endColumn = 0;  // the columns that meet the image, a run since the mapping is monotonic
  bool run = upright;
  for (LONG i = 0; i < columns; ++i) {
    const DevicePoint page = Unmap(bounds.left + i, bounds.top);
    const int64_t index = upright ? SourceIndex(page.x, x, width, source.width)
                                  : SourceIndex(page.y, y, height, source.height);
    m_sourceColumns[static_cast<std::size_t>(i)] = static_cast<int32_t>(index);
    if (index < 0) continue;
    if (firstColumn < i) {
      if (endColumn < i) return false;  // not a run after all: map pixel by pixel
      run = run && index == m_sourceColumns[static_cast<std::size_t>(i - 1)] + 1;
    }
    firstColumn = std::min(firstColumn, i);
    endColumn = i + 1;
  }
  for (LONG i = 0; i < rows; ++i) {
    const DevicePoint page = Unmap(bounds.left, bounds.top + i);
    m_sourceRows[static_cast<std::size_t>(i)] = static_cast<int32_t>(
        upright ? SourceIndex(page.y, y, height, source.height) : SourceIndex(page.x, x, width, source.width));
  }
  if (firstColumn >= endColumn) return true;  // no device column meets the image
  // Source lines counted from the first line the pixels hold.
  for (int32_t& line : upright ? m_sourceRows : m_sourceColumns) {
    if (line >= 0) line = static_cast<int32_t>(held.Offset(line));
  }

  const uint32_t* palette = glyph ? kGlyphBits : m_palette.data();
  const FetchFn fetch = FetchFor(glyph ? 1 : source.bits, upright ? (run ? Walk::kRun : Walk::kTable) : Walk::kDown);
  const bool copy = !glyph && m_rasterCode == 0xCC;
  if (!copy) m_spanWords.resize(static_cast<std::size_t>(endColumn - firstColumn));
  const std::size_t words = m_stride / 4;
  for (const pixman_box32_t& box : region.Boxes()) {
    const LONG left = std::max<LONG>(box.x1, bounds.left + firstColumn);
    const LONG right = std::min<LONG>(box.x2, bounds.left + endColumn);
    if (left >= right) continue;
    const int32_t* along = m_sourceColumns.data() + (left - bounds.left);
    bool any = false;
    for (LONG dy = box.y1; dy < box.y2; ++dy) {
      const int32_t fixed = m_sourceRows[static_cast<std::size_t>(dy - bounds.top)];
      if (fixed < 0) continue;
      any = true;
      uint32_t* row = m_buffer.pixels.data() + static_cast<std::size_t>(dy - m_bandTop) * words;
      if (copy) {
        fetch(source, fixed, along, right - left, palette, row + left);
        continue;
      }
      if (glyph && run) {
        InkGlyphRun(row, left, right, source.pixels + static_cast<std::size_t>(fixed) * source.rowBytes,
                    static_cast<std::size_t>(along[0]), m_foreground);
        continue;
      }
      fetch(source, fixed, along, right - left, palette, m_spanWords.data());
      if (glyph) {
        for (LONG dx = left; dx < right; ++dx) {
          if (m_spanWords[static_cast<std::size_t>(dx - left)]) row[dx] = m_foreground;
        }
      } else {
        PaintSourceSpan(row, m_spanWords.data(), left, right, dy);
      }
    }
    if (any) MarkDrawn(RECT{box.x1, box.y1, box.x2, box.y2});
  }
  return true;
}

void ImagingPage::PaintSourceSpan(uint32_t* row, const uint32_t* words, LONG left, LONG right, LONG dy) const {
  const DWORD rop = static_cast<DWORD>(m_rasterCode) << 16;
  if (!Rop3UsesPattern(rop)) {
    for (LONG dx = left; dx < right; ++dx) row[dx] = MixImagePixel(rop, 0, words[dx - left], row[dx]);
  } else if (!m_patternOn || m_patternWidth <= 0 || m_patternHeight <= 0) {
    const uint32_t p = m_foreground;
    for (LONG dx = left; dx < right; ++dx) row[dx] = MixImagePixel(rop, p, words[dx - left], row[dx]);
  } else {
    for (LONG dx = left; dx < right; ++dx) {
      uint32_t p = m_foreground;
      if (!BrushAt(dx, dy, &p)) p = row[dx];
      row[dx] = MixImagePixel(rop, p, words[dx - left], row[dx]);
    }
  }
}
