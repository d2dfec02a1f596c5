#include "platform/gdi/devices/RasterDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cairo.h>
#include <pixman.h>

#include "platform/gdi/api/GdiObjectKinds.h"
#include "platform/gdi/devices/PenRasterizer.h"
#include "platform/gdi/devices/PixelOps.h"
#include "platform/gdi/regions/ScanConverter.h"

namespace {

// Solid spans narrower than this are written here; wider ones, where the
// call is worth its cost, by pixman.
constexpr LONG kPixmanFillWidth = 64;
// A solid paint of more bytes than a processor's caches hold goes straight
// to memory: its pixels are written without first being read in.
constexpr double kStreamingBytes = 32.0 * 1024 * 1024;
// Spans shorter than this are written through the cache even then.
constexpr LONG kStreamingWidth = 64;

// Fills [row, row + n) with value, the whole 16-byte blocks in between
// with stores that bypass the cache.
void StreamFill(uint32_t* row, LONG n, uint32_t value) {
#if defined(__SSE2__)
  LONG i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(row + i) & 15) != 0; ++i) row[i] = value;
  const __m128i block = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 4 <= n; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(row + i), block);
  for (; i < n; ++i) row[i] = value;
#else
  std::fill(row, row + n, value);
#endif
}

// A pattern source read row by row: the tile row under a device row and the
// tile column of a device column, so that a span walks the tile instead of
// working out the tile position of every pixel.
class TileRows {
 public:
  // Empty (Valid false) unless s is a pattern of positive size.
  explicit TileRows(const PaintSource& s) {
    if (s.kind != PaintSource::Kind::Pattern || s.width <= 0 || s.height <= 0 || !s.pixels) return;
    m_pixels = s.pixels->data();
    if (s.opaque && !std::all_of(s.opaque->begin(), s.opaque->end(), [](uint8_t o) { return o != 0; })) {
      m_opaque = s.opaque->data();
    }
    m_width = s.width;
    m_height = s.height;
    m_originX = s.originX;
    m_originY = s.originY;
  }
  bool Valid() const { return m_pixels != nullptr; }
  int Width() const { return m_width; }
  const uint32_t* Pixels(LONG y) const { return m_pixels + RowStart(y); }
  // The opaque flags of the tile row; null where every pixel is opaque.
  const uint8_t* Opaque(LONG y) const { return m_opaque ? m_opaque + RowStart(y) : nullptr; }
  int Column(LONG x) const { return Wrap(x - m_originX, m_width); }

 private:
  static int Wrap(LONG v, int size) {
    LONG t = v % size;
    return static_cast<int>(t < 0 ? t + size : t);
  }
  size_t RowStart(LONG y) const { return static_cast<size_t>(Wrap(y - m_originY, m_height)) * m_width; }

  const uint32_t* m_pixels = nullptr;
  const uint8_t* m_opaque = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_originX = 0;
  int m_originY = 0;
};

// Paints [x0, x1) of a device row with the opaque pixels of a tile row,
// starting at tile column tx, through combine(pattern, destination).
template <class Combine>
void PaintTileSpan(uint32_t* row, LONG x0, LONG x1, const uint32_t* tile, const uint8_t* opaque, int width, int tx,
                   Combine combine) {
  for (LONG x = x0; x < x1; ++x) {
    if (!opaque || opaque[tx]) row[x] = combine(tile[tx], row[x]);
    if (++tx == width) tx = 0;
  }
}

// Copies an opaque tile row over [x0, x1): one period from the tile, then
// the painted pixels over the rest of the span, doubling each time.
void CopyTileSpan(uint32_t* row, LONG x0, LONG x1, const uint32_t* tile, int width, int tx) {
  const LONG first = std::min<LONG>(x1, x0 + width);
  PaintTileSpan(row, x0, first, tile, nullptr, width, tx, [](uint32_t p, uint32_t) { return p & kPixelColorBits; });
  for (LONG done = first - x0; x0 + done < x1;) {
    const LONG n = std::min<LONG>(done, x1 - x0 - done);
    std::memcpy(row + x0 + done, row + x0, static_cast<size_t>(n) * sizeof(uint32_t));
    done += n;
  }
}

// Paints spans of device rows with a source through a binary raster
// operation: solid colours by filling (pixman for wide boxes), patterns a
// tile row at a time.
class SpanPainter {
 public:
  SpanPainter(cairo_surface_t* surface, const PaintSource& source, int rop2)
      : m_data(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface))),
        m_stride(cairo_image_surface_get_stride(surface) / 4),
        m_rop2(rop2),
        m_solid(source.kind == PaintSource::Kind::Solid),
        m_color(PixelFromColorRef(source.color)),
        m_tile(source),
        m_paints(rop2 != R2_NOP && (m_solid || m_tile.Valid())) {}
  ~SpanPainter() {
#if defined(__SSE2__)
    if (m_streaming) _mm_sfence();  // the streamed pixels are in memory before anyone reads them
#endif
  }
  SpanPainter(const SpanPainter&) = delete;
  SpanPainter& operator=(const SpanPainter&) = delete;

  // False when nothing would be painted.
  bool Paints() const { return m_paints; }
  // Says how many pixels the spans to come cover at most: a solid copy of
  // more bytes than the caches hold streams its wide spans to memory.
  void Expect(double pixels) { m_streaming = m_solid && m_rop2 == R2_COPYPEN && pixels * 4 >= kStreamingBytes; }

  void Span(LONG y, LONG x0, LONG x1) const {
    uint32_t* row = m_data + static_cast<size_t>(y) * m_stride;
    if (m_solid) {
      if (m_rop2 == R2_COPYPEN && m_streaming && x1 - x0 >= kStreamingWidth) {
        StreamFill(row + x0, x1 - x0, m_color);
      } else if (m_rop2 == R2_COPYPEN) {
        std::fill(row + x0, row + x1, m_color);
      } else {
        for (LONG x = x0; x < x1; ++x) row[x] = ApplyRop2(m_rop2, m_color, row[x]);
      }
      return;
    }
    const uint32_t* pixels = m_tile.Pixels(y);
    const uint8_t* opaque = m_tile.Opaque(y);
    const int tx = m_tile.Column(x0);
    if (m_rop2 == R2_COPYPEN && !opaque) {
      CopyTileSpan(row, x0, x1, pixels, m_tile.Width(), tx);
    } else {
      const int rop2 = m_rop2;
      PaintTileSpan(row, x0, x1, pixels, opaque, m_tile.Width(), tx,
                    [rop2](uint32_t p, uint32_t d) { return ApplyRop2(rop2, p, d); });
    }
  }

  void Box(const pixman_box32_t& b) const {
    if (m_solid && m_rop2 == R2_COPYPEN && !m_streaming && b.x2 - b.x1 >= kPixmanFillWidth) {
      pixman_fill(m_data, m_stride, 32, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, m_color);
      return;
    }
    for (LONG y = b.y1; y < b.y2; ++y) Span(y, b.x1, b.x2);
  }

 private:
  uint32_t* m_data;
  int m_stride;
  int m_rop2;
  bool m_solid;
  uint32_t m_color;
  TileRows m_tile;
  bool m_paints;
  bool m_streaming = false;
};

}  // namespace

RasterDevice::RasterDevice(cairo_surface_t* surface, const DeviceCaps& caps) : m_caps(caps) { SetTarget(surface); }

RasterDevice::RasterDevice(BitmapObject* bitmap, const DeviceCaps& caps) : m_caps(caps) { SelectBitmap(bitmap); }

RasterDevice::~RasterDevice() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

void RasterDevice::SetTarget(cairo_surface_t* surface) {
  if (surface) cairo_surface_reference(surface);
  if (m_surface) cairo_surface_destroy(m_surface);
  m_surface = surface;
}

bool RasterDevice::SelectBitmap(BitmapObject* bitmap) {
  m_bitmap = bitmap;
  SetTarget(bitmap ? bitmap->Surface() : nullptr);
  return true;
}

RECT RasterDevice::Bounds() const {
  if (!m_surface) return RECT{0, 0, 0, 0};
  if (m_bitmap) return RECT{0, 0, m_bitmap->Width(), m_bitmap->Height()};
  return RECT{0, 0, cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface)};
}

Region RasterDevice::ClipTo(const Region* clip) const {
  Region area(Bounds());
  if (clip) area.Intersect(*clip);
  return area;
}

void RasterDevice::BeginWrite() {
  if (m_bitmap && m_bitmap->IsDibSection()) m_bitmap->SyncFromDib();
  cairo_surface_flush(m_surface);
}

void RasterDevice::EndWrite() {
  cairo_surface_mark_dirty(m_surface);
  if (m_bitmap && m_bitmap->IsDibSection()) m_bitmap->SyncToDib();
}

void RasterDevice::PaintRegion(const Region& area, const PaintSource& source, int rop2) {
  if (area.IsEmpty() || source.kind == PaintSource::Kind::None) return;
  SpanPainter painter(m_surface, source, rop2);
  if (!painter.Paints()) return;
  double pixels = 0;
  for (const pixman_box32_t& b : area.Boxes()) pixels += static_cast<double>(b.x2 - b.x1) * (b.y2 - b.y1);
  painter.Expect(pixels);
  for (const pixman_box32_t& b : area.Boxes()) painter.Box(b);
}

void RasterDevice::PaintPenRuns(const std::vector<RECT>& runs, COLORREF color, const RECT& limit) {
  if (runs.empty()) return;
  BeginWrite();
  {
    SpanPainter painter(m_surface, PaintSource::Solid(color), R2_COPYPEN);
    double pixels = 0;
    for (const RECT& r : runs) pixels += static_cast<double>(r.right - r.left);
    painter.Expect(pixels);
    for (const RECT& r : runs) {
      const LONG x0 = std::max(r.left, limit.left), x1 = std::min(r.right, limit.right);
      if (r.top >= limit.top && r.top < limit.bottom && x0 < x1) painter.Span(r.top, x0, x1);
    }
  }
  EndWrite();
}

void RasterDevice::DrawFigure(const FigureDraw& figure, const Region* clip) {
  if (!m_surface) return;
  Region visible = ClipTo(clip);
  if (visible.IsEmpty()) return;
  RECT limit = visible.Bounds();
  if (figure.brush.kind == PaintSource::Kind::None && figure.rop2 == R2_COPYPEN && visible.RectCount() == 1) {
    // A pen alone, copied inside a rectangle: its runs are painted as the
    // pen found them, without building their region; a pixel painted twice
    // takes the same colour twice, and the gaps still come last.
    if (figure.pen.visible && !figure.outline.empty()) {
      const PenRuns runs = RasterizePenRuns(figure.outline, figure.pen, limit);
      PaintPenRuns(runs.fore, figure.pen.color, limit);
      if (figure.pen.opaqueGaps) PaintPenRuns(runs.gaps, figure.pen.gapColor, limit);
    }
    return;
  }
  PenCoverage pen;
  if (figure.pen.visible && !figure.outline.empty()) pen = RasterizePen(figure.outline, figure.pen, limit);
  BeginWrite();
  if (figure.brush.kind != PaintSource::Kind::None) {
    const bool penFree = pen.fore.IsEmpty() && (!figure.pen.opaqueGaps || pen.gaps.IsEmpty());
    if (!figure.fillRegion && penFree && visible.RectCount() == 1) {
      // Nothing to cut out but a rectangle: the polygon's spans are painted
      // as they are found, without building their region.
      SpanPainter painter(m_surface, figure.brush, figure.rop2);
      const RECT reach = FiguresBounds(figure.fill, 0);
      painter.Expect(static_cast<double>(std::max<LONG>(0, std::min(reach.right, limit.right) - std::max(reach.left, limit.left))) *
                     std::max<LONG>(0, std::min(reach.bottom, limit.bottom) - std::max(reach.top, limit.top)));
      if (painter.Paints()) {
        ScanPolygonSpans(figure.fill, figure.fillMode, limit,
                         [&painter](LONG y, LONG x0, LONG x1) { painter.Span(y, x0, x1); });
      }
    } else {
      Region fill = figure.fillRegion ? *figure.fillRegion : ScanConvertPolygons(figure.fill, figure.fillMode, limit);
      fill.Intersect(visible);
      fill.Subtract(pen.fore);
      if (figure.pen.opaqueGaps) fill.Subtract(pen.gaps);
      PaintRegion(fill, figure.brush, figure.rop2);
    }
  }
  if (figure.pen.visible) {
    pen.fore.Intersect(visible);
    PaintRegion(pen.fore, PaintSource::Solid(figure.pen.color), figure.rop2);
    if (figure.pen.opaqueGaps) {
      pen.gaps.Intersect(visible);
      PaintRegion(pen.gaps, PaintSource::Solid(figure.pen.gapColor), figure.rop2);
    }
  }
  EndWrite();
}

void RasterDevice::Blt(const BltDraw& blt, const Region* clip) {
  if (!m_surface || blt.dstW == 0 || blt.dstH == 0) return;
  RECT dst{std::min(blt.dstX, blt.dstX + blt.dstW), std::min(blt.dstY, blt.dstY + blt.dstH),
           std::max(blt.dstX, blt.dstX + blt.dstW), std::max(blt.dstY, blt.dstY + blt.dstH)};
  Region area = ClipTo(clip);
  area.IntersectRect(dst);
  if (area.IsEmpty()) return;
  const bool useSource = Rop3UsesSource(blt.rop) && blt.source.data != nullptr;
  if (Rop3UsesSource(blt.rop) && !useSource) return;
  BeginWrite();
  uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface));
  const int stride = cairo_image_surface_get_stride(m_surface) / 4;

  // The source rectangle, normalised; a copy is taken when it is our own
  // surface so overlapping blits read the pixels as they were.
  const LONG srcW = blt.srcW, srcH = blt.srcH;
  const LONG sx0 = std::min(blt.srcX, blt.srcX + srcW), sy0 = std::min(blt.srcY, blt.srcY + srcH);
  const LONG asw = std::abs(srcW), ash = std::abs(srcH);
  const LONG adw = dst.right - dst.left, adh = dst.bottom - dst.top;
  const bool mirrorX = (srcW < 0) != (blt.dstW < 0);
  const bool mirrorY = (srcH < 0) != (blt.dstH < 0);
  std::vector<uint32_t> copy;
  const uint32_t* src = blt.source.data;
  int srcStride = blt.source.stride;
  if (useSource && src == data) {
    copy.assign(src, src + static_cast<size_t>(stride) * blt.source.height);
    src = copy.data();
  }
  const uint32_t text = PixelFromColorRef(blt.textColor), bk = PixelFromColorRef(blt.bkColor);
  const bool toMonochrome =
      m_bitmap && m_bitmap->IsMonochrome() && !blt.source.monochrome && blt.sourceBkColor != 0xFFFFFFFF;
  const uint32_t sourceBk = PixelFromColorRef(blt.sourceBkColor) & kPixelColorBits;
  const RECT reach = area.Bounds();
  // Source column and row of each destination column and row (nearest pixel).
  std::vector<LONG> colMap, rowMap;
  // The source values of the current source row across the columns the
  // area reaches, made once for all the destination rows that repeat it;
  // columns outside the source are flagged and left alone.
  std::vector<uint32_t> line;
  std::vector<uint8_t> inside;
  bool allInside = true;
  LONG lineRow = -1;
  if (useSource) {
    colMap.resize(static_cast<size_t>(adw));
    rowMap.resize(static_cast<size_t>(adh));
    for (LONG i = 0; i < adw; ++i) {
      LONG k = static_cast<LONG>((static_cast<long long>(i) * asw) / adw);
      colMap[static_cast<size_t>(i)] = sx0 + (mirrorX ? asw - 1 - k : k);
    }
    for (LONG j = 0; j < adh; ++j) {
      LONG k = static_cast<LONG>((static_cast<long long>(j) * ash) / adh);
      rowMap[static_cast<size_t>(j)] = sy0 + (mirrorY ? ash - 1 - k : k);
    }
    line.resize(static_cast<size_t>(reach.right - reach.left));
    inside.resize(line.size());
    for (LONG x = reach.left; x < reach.right; ++x) {
      const LONG sx = colMap[static_cast<size_t>(x - dst.left)];
      inside[static_cast<size_t>(x - reach.left)] = sx >= 0 && sx < blt.source.width;
      allInside = allInside && inside[static_cast<size_t>(x - reach.left)];
    }
  }
  auto fillLine = [&](const uint32_t* srcRow) {
    for (LONG x = reach.left; x < reach.right; ++x) {
      const size_t i = static_cast<size_t>(x - reach.left);
      if (!inside[i]) continue;
      uint32_t s = srcRow[colMap[static_cast<size_t>(x - dst.left)]] & kPixelColorBits;
      if (blt.source.monochrome) {
        s = s ? bk : text;
      } else if (toMonochrome) {
        s = s == sourceBk ? 0xFFFFFFu & kPixelColorBits : 0;
      }
      line[i] = s;
    }
  };
  const bool plainCopy = useSource && blt.rop == SRCCOPY;
  // The pattern of the operations that read one: the brush's colour, or its
  // tile where a transparent pixel counts as 0.
  const bool withPattern = Rop3UsesPattern(blt.rop);
  const uint32_t solidPattern =
      withPattern && blt.brush.kind == PaintSource::Kind::Solid ? PixelFromColorRef(blt.brush.color) : 0;
  const TileRows tile(withPattern ? blt.brush : PaintSource{});
  for (const pixman_box32_t& r : area.Boxes()) {
    for (LONG y = r.y1; y < r.y2; ++y) {
      uint32_t* row = data + static_cast<size_t>(y) * stride;
      const uint32_t* s = nullptr;
      if (useSource) {
        LONG sy = rowMap[static_cast<size_t>(y - dst.top)];
        if (sy < 0 || sy >= blt.source.height) continue;
        if (sy != lineRow) {
          fillLine(src + static_cast<size_t>(sy) * srcStride);
          lineRow = sy;
        }
        s = line.data() - reach.left;
        if (plainCopy && allInside) {
          std::memcpy(row + r.x1, s + r.x1, static_cast<size_t>(r.x2 - r.x1) * sizeof(uint32_t));
          continue;
        }
      }
      const uint32_t* tilePixels = tile.Valid() ? tile.Pixels(y) : nullptr;
      const uint8_t* tileOpaque = tile.Valid() ? tile.Opaque(y) : nullptr;
      int tx = tile.Valid() ? tile.Column(r.x1) : 0;
      for (LONG x = r.x1; x < r.x2; ++x) {
        uint32_t p = solidPattern;
        if (tilePixels) {
          p = !tileOpaque || tileOpaque[tx] ? tilePixels[tx] : 0;
          if (++tx == tile.Width()) tx = 0;
        }
        if (useSource && !inside[static_cast<size_t>(x - reach.left)]) continue;
        row[x] = ApplyRop3(blt.rop, p, useSource ? s[x] : 0, row[x]);
      }
    }
  }
  EndWrite();
}

template <class Paint>
void RasterDevice::PaintWithin(int x, int y, int width, int height, const Region* clip, Paint paint) {
  if (!m_surface || width <= 0 || height <= 0) return;
  Region area = ClipTo(clip);
  area.IntersectRect(RECT{x, y, x + width, y + height});
  if (area.IsEmpty()) return;
  BeginWrite();
  uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface));
  const int dstStride = cairo_image_surface_get_stride(m_surface) / 4;
  for (const RECT& r : area.Rects()) {
    for (LONG py = r.top; py < r.bottom; ++py) {
      uint32_t* row = data + static_cast<size_t>(py) * dstStride;
      const auto down = static_cast<size_t>(py - y);
      for (LONG px = r.left; px < r.right; ++px) paint(row[px], static_cast<size_t>(px - x), down);
    }
  }
  EndWrite();
}

void RasterDevice::PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color,
                             int rop2, const Region* clip) {
  const uint32_t c = PixelFromColorRef(color);
  PaintWithin(x, y, width, height, clip, [&](uint32_t& pixel, size_t column, size_t row) {
    const unsigned a = coverage[row * stride + column];
    if (a == 0) return;
    if (rop2 != R2_COPYPEN) {
      if (a >= 128) pixel = ApplyRop2(rop2, c, pixel);
      return;
    }
    const uint32_t d = pixel;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      unsigned cs = (c >> shift) & 0xFF, ds = (d >> shift) & 0xFF;
      out |= static_cast<uint32_t>((cs * a + ds * (255 - a) + 127) / 255) << shift;
    }
    pixel = out;
  });
}

void RasterDevice::PaintPicture(int x, int y, const uint32_t* pixels, int width, int height, const Region* clip) {
  if (!pixels) return;
  PaintWithin(x, y, width, height, clip, [&](uint32_t& pixel, size_t column, size_t row) {
    const uint32_t p = pixels[row * width + column];
    const unsigned a = p >> 24;
    if (a == 0) return;
    // Premultiplied: the picture's colour plus what shows through it.
    const uint32_t d = pixel;
    uint32_t out = d & 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
      const unsigned cs = (p >> shift) & 0xFF, ds = (d >> shift) & 0xFF;
      out |= static_cast<uint32_t>(std::min(255u, cs + (ds * (255 - a) + 127) / 255)) << shift;
    }
    pixel = out;
  });
}

std::optional<PixelView> RasterDevice::Pixels() {
  if (!m_surface) return std::nullopt;
  if (m_bitmap && m_bitmap->IsDibSection()) m_bitmap->SyncFromDib();
  cairo_surface_flush(m_surface);
  PixelView view;
  view.data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m_surface));
  RECT b = Bounds();
  view.width = b.right;
  view.height = b.bottom;
  view.stride = cairo_image_surface_get_stride(m_surface) / 4;
  view.monochrome = m_bitmap && m_bitmap->IsMonochrome();
  return view;
}
