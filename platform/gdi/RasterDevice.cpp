/*
 * Draws figures, block transfers and coverage masks straight into the 32-bit pixels of a cairo
 * image surface, which is either given directly or taken from a selected bitmap. Each drawing call
 * first cuts its area down to the clip and the surface, so the pixel loops write without checking
 * destination bounds. The writes sit between BeginWrite and EndWrite, which keep cairo and a DIB
 * section's own bits in step with the surface. Pixels gives a read view of the same memory.
 */
#include "platform/gdi/RasterDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>
#include <pixman.h>

#include "platform/gdi/GdiObjectKinds.h"
#include "platform/gdi/PenRasterizer.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/ScanConverter.h"

namespace {

// The paint of a source at pixel (x, y); false where a pattern is transparent.
inline bool SourceAt(const PaintSource& s, LONG x, LONG y, uint32_t& out) {
  if (s.kind == PaintSource::Kind::Solid) {
    out = PixelFromColorRef(s.color);
    return true;
  }
  if (s.kind != PaintSource::Kind::Pattern || s.width <= 0 || s.height <= 0) return false;
  // The remainder takes the sign of the dividend, so pixels left of or above the origin need a
  // correction: x 3, origin 5 and width 8 give -2, then column 6.
  LONG tx = (x - s.originX) % s.width, ty = (y - s.originY) % s.height;
  if (tx < 0) tx += s.width;
  if (ty < 0) ty += s.height;
  size_t i = static_cast<size_t>(ty) * s.width + tx;
  if (s.opaque && !(*s.opaque)[i]) return false;
  out = (*s.pixels)[i];
  return true;
}

}  // namespace

RasterDevice::RasterDevice(cairo_surface_t* surface, const DeviceCaps& caps) : m_caps(caps) { SetTarget(surface); }

RasterDevice::RasterDevice(BitmapObject* bitmap, const DeviceCaps& caps) : m_caps(caps) { SelectBitmap(bitmap); }

RasterDevice::~RasterDevice() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

void RasterDevice::SetTarget(cairo_surface_t* surface) {
  // The new surface is referenced before the old one is released, so setting the current surface
  // again cannot destroy it. The device holds its own reference; the caller keeps theirs.
  if (surface) cairo_surface_reference(surface);
  if (m_surface) cairo_surface_destroy(m_surface);
  m_surface = surface;
}

bool RasterDevice::SelectBitmap(BitmapObject* bitmap) {
  // The bitmap is remembered beside its surface because Bounds, BeginWrite, EndWrite and Pixels
  // consult it. A null bitmap clears the target, and drawing calls then return at once.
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
  // A null clip means the whole surface, not an empty area.
  Region area(Bounds());
  if (clip) area.Intersect(*clip);
  return area;
}

void RasterDevice::BeginWrite() {
  // Bits written directly into the DIB section come in first; otherwise EndWrite would copy older
  // surface pixels over them. The flush finishes cairo's pending drawing before the memory is
  // touched.
  if (m_bitmap && m_bitmap->IsDibSection()) m_bitmap->SyncFromDib();
  cairo_surface_flush(m_surface);
}

void RasterDevice::EndWrite() {
  // cairo must be told that its pixels changed behind its back. The copy to the DIB section comes
  // last so that it carries the finished drawing.
  cairo_surface_mark_dirty(m_surface);
  if (m_bitmap && m_bitmap->IsDibSection()) m_bitmap->SyncToDib();
}

void RasterDevice::PaintRegion(const Region& area, const PaintSource& source, int rop2) {
  // The area must already lie inside the surface, since nothing below checks it; DrawFigure
  // intersects with the visible region before each call.
  if (area.IsEmpty() || source.kind == PaintSource::Kind::None || rop2 == R2_NOP) return;
  uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface));
  // cairo gives the stride in bytes; pixman_fill and the row arithmetic below count 32-bit units.
  const int stride = cairo_image_surface_get_stride(m_surface) / 4;
  const bool solidCopy = source.kind == PaintSource::Kind::Solid && rop2 == R2_COPYPEN;
  const uint32_t solid = PixelFromColorRef(source.color);
  for (const RECT& r : area.Rects()) {
    if (solidCopy) {
      pixman_fill(data, stride, 32, r.left, r.top, r.right - r.left, r.bottom - r.top, solid);
      continue;
    }
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint32_t* row = data + static_cast<size_t>(y) * stride;
      for (LONG x = r.left; x < r.right; ++x) {
        uint32_t p;
        // Transparent pattern pixels leave the destination as it was.
        if (!SourceAt(source, x, y, p)) continue;
        row[x] = ApplyRop2(rop2, p, row[x]);
      }
    }
  }
}

void RasterDevice::DrawFigure(const FigureDraw& figure, const Region* clip) {
  if (!m_surface) return;
  Region visible = ClipTo(clip);
  if (visible.IsEmpty()) return;
  RECT limit = visible.Bounds();
  PenCoverage pen;
  // The pen is worked out before the fill because the brush must keep off its pixels. The limit is
  // only the bounding box of the visible region, so the coverage may still cross a complex clip
  // and is intersected again before painting.
  if (figure.pen.visible && !figure.outline.empty()) pen = RasterizePen(figure.outline, figure.pen, limit);
  BeginWrite();
  if (figure.brush.kind != PaintSource::Kind::None) {
    // A ready-made region takes precedence over scan-converting the polygons.
    Region fill = figure.fillRegion ? *figure.fillRegion : ScanConvertPolygons(figure.fill, figure.fillMode, limit);
    fill.Intersect(visible);
    // Each pixel gets either brush or pen, not both; with an XOR mode, painting twice would mix
    // the two. Gaps are cut out only when they get a colour of their own, otherwise the brush
    // shows through them.
    fill.Subtract(pen.fore);
    if (figure.pen.opaqueGaps) fill.Subtract(pen.gaps);
    PaintRegion(fill, figure.brush, figure.rop2);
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
  // A negative extent runs back from the start: dstX 10 with dstW -4 covers columns 6 to 9.
  RECT dst{std::min(blt.dstX, blt.dstX + blt.dstW), std::min(blt.dstY, blt.dstY + blt.dstH),
           std::max(blt.dstX, blt.dstX + blt.dstW), std::max(blt.dstY, blt.dstY + blt.dstH)};
  Region area = ClipTo(clip);
  area.IntersectRect(dst);
  if (area.IsEmpty()) return;
  const bool useSource = Rop3UsesSource(blt.rop) && blt.source.data != nullptr;
  // An operation that needs a source draws nothing without one, while pattern or destination
  // operations go ahead.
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
  // Only differing signs mirror the image; two negative extents cancel out.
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
  // Source column and row of each destination column and row (nearest pixel).
  std::vector<LONG> colMap, rowMap;
  if (useSource) {
    colMap.resize(static_cast<size_t>(adw));
    rowMap.resize(static_cast<size_t>(adh));
    for (LONG i = 0; i < adw; ++i) {
      // Stretching 2 columns to 4 gives k = 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored; shrinking 4
      // to 2 picks 0 and 2. The product is taken in 64 bits so that large extents do not overflow.
      LONG k = static_cast<LONG>((static_cast<long long>(i) * asw) / adw);
      colMap[static_cast<size_t>(i)] = sx0 + (mirrorX ? asw - 1 - k : k);
    }
    for (LONG j = 0; j < adh; ++j) {
      LONG k = static_cast<LONG>((static_cast<long long>(j) * ash) / adh);
      rowMap[static_cast<size_t>(j)] = sy0 + (mirrorY ? ash - 1 - k : k);
    }
  }
  for (const RECT& r : area.Rects()) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint32_t* row = data + static_cast<size_t>(y) * stride;
      const uint32_t* srcRow = nullptr;
      if (useSource) {
        // The maps are indexed from the unclipped destination corner, so clipping does not shift
        // or rescale the image. Rows and columns that fall outside the source leave the
        // destination unchanged.
        LONG sy = rowMap[static_cast<size_t>(y - dst.top)];
        if (sy < 0 || sy >= blt.source.height) continue;
        srcRow = src + static_cast<size_t>(sy) * srcStride;
      }
      for (LONG x = r.left; x < r.right; ++x) {
        uint32_t s = 0;
        if (useSource) {
          LONG sx = colMap[static_cast<size_t>(x - dst.left)];
          if (sx < 0 || sx >= blt.source.width) continue;
          s = srcRow[sx] & kPixelColorBits;
          // In a monochrome source, set pixels take the background colour and zero pixels the text
          // colour. The mask above comes first, so bits outside the colour cannot make a pixel
          // count as set.
          if (blt.source.monochrome) s = s ? bk : text;
        }
        uint32_t p = 0;
        // A transparent brush pixel enters the operation as 0 here, whereas PaintRegion skips it.
        if (Rop3UsesPattern(blt.rop) && !SourceAt(blt.brush, x, y, p)) p = 0;
        row[x] = ApplyRop3(blt.rop, p, s, row[x]);
      }
    }
  }
  EndWrite();
}

void RasterDevice::PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color,
                             int rop2, const Region* clip) {
  if (!m_surface || width <= 0 || height <= 0) return;
  Region area = ClipTo(clip);
  // Keeping the area inside the mask's rectangle also keeps the coverage indices py - y and px - x
  // in range.
  area.IntersectRect(RECT{x, y, x + width, y + height});
  if (area.IsEmpty()) return;
  BeginWrite();
  uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface));
  const int dstStride = cairo_image_surface_get_stride(m_surface) / 4;
  const uint32_t c = PixelFromColorRef(color);
  for (const RECT& r : area.Rects()) {
    for (LONG py = r.top; py < r.bottom; ++py) {
      uint32_t* row = data + static_cast<size_t>(py) * dstStride;
      const BYTE* m = coverage + static_cast<size_t>(py - y) * stride;
      for (LONG px = r.left; px < r.right; ++px) {
        unsigned a = m[px - x];
        if (a == 0) continue;
        // Raster operations work on bits and cannot be blended, so coverage is cut at half: 128
        // and above paints, less does not.
        if (rop2 != R2_COPYPEN) {
          if (a >= 128) row[px] = ApplyRop2(rop2, c, row[px]);
          continue;
        }
        uint32_t d = row[px];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          unsigned cs = (c >> shift) & 0xFF, ds = (d >> shift) & 0xFF;
          // Adding 127 rounds the division to nearest. Colour 200 over 100 at coverage 128 gives
          // (25600 + 12700 + 127) / 255 = 150, and coverage 255 gives the colour exactly.
          out |= static_cast<uint32_t>((cs * a + ds * (255 - a) + 127) / 255) << shift;
        }
        row[px] = out;
      }
    }
  }
  EndWrite();
}

std::optional<PixelView> RasterDevice::Pixels() {
  if (!m_surface) return std::nullopt;
  // Direct writes to the DIB section are brought in and cairo is flushed, so the view shows
  // current pixels. It points into the surface without taking a reference, so it must not outlive
  // that surface, and later drawing changes what it shows.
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
