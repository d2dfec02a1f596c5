// Bit-block transfers between contexts and from packed DIBs.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/bitmaps/DibPixels.h"
#include "platform/gdi/api/GdiObjectTable.h"
#include "platform/gdi/devices/PixelOps.h"

namespace {

std::string RopName(DWORD rop) {
  switch (rop) {
    case SRCCOPY: return "SRCCOPY";
    case SRCPAINT: return "SRCPAINT";
    case SRCAND: return "SRCAND";
    case SRCINVERT: return "SRCINVERT";
    case SRCERASE: return "SRCERASE";
    case NOTSRCCOPY: return "NOTSRCCOPY";
    case NOTSRCERASE: return "NOTSRCERASE";
    case MERGECOPY: return "MERGECOPY";
    case MERGEPAINT: return "MERGEPAINT";
    case PATCOPY: return "PATCOPY";
    case PATPAINT: return "PATPAINT";
    case PATINVERT: return "PATINVERT";
    case DSTINVERT: return "DSTINVERT";
    case BLACKNESS: return "BLACKNESS";
    case WHITENESS: return "WHITENESS";
    // A code without a name is written in decimal: 0x00AA0029 becomes "11141161".
    default: return std::to_string(rop);
  }
}

// Gives the view of a DIB its own rows and colour table (see PixelView) when
// it is an uncompressed DIB of 1, 4 or 8 bits per pixel; `colours` holds the
// table, padded to the depth's full count with black as the decoded pixels
// read an index past it, for as long as the view is used.
void AttachIndexedRows(const BITMAPINFOHEADER& header, const void* table, const void* bits, UINT usage,
                       const PaletteObject* palette, std::vector<uint32_t>* colours, PixelView* view) {
  const WORD depth = header.biBitCount;
  // For any other depth, or for compressed bits, the view keeps only its decoded pixels.
  if ((depth != 1 && depth != 4 && depth != 8) || header.biCompression != BI_RGB || !bits) return;
  *colours = DibTableToPixels(header, table, usage, palette);
  // The full count is 2, 16 or 256 entries, so every index the depth can express has a colour even
  // when the DIB brings a shorter table.
  colours->resize(std::size_t{1} << depth, 0);
  const auto rowBytes = static_cast<std::ptrdiff_t>(DibRowBytes(header.biWidth, depth));
  const bool bottomUp = header.biHeight > 0;
  // The view counts rows from the top, while a bottom-up DIB stores its lowest row first. So the
  // pointer starts at the last stored row and the stride is negative. With 4 rows of 8 bytes it
  // starts at byte 24 and steps by -8.
  view->indexed = static_cast<const BYTE*>(bits) + (bottomUp ? (view->height - 1) * rowBytes : 0);
  view->indexStride = bottomUp ? -rowBytes : rowBytes;
  view->indexBits = depth;
  view->indexColours = colours->data();
}

}  // namespace

BOOL DeviceContext::DoBlt(int x, int y, int w, int h, const PixelView& source, int sx, int sy, int sw, int sh,
                          DWORD rop, bool monoSource, COLORREF sourceBk) {
  // Both corners are mapped and the size is their difference, not a scaled width. It therefore
  // fits the mapped edges and turns negative where the mapping flips an axis. The source rectangle
  // passes through untouched, already in source pixels.
  POINT a = LogicalToDevice(POINT{x, y}), b = LogicalToDevice(POINT{x + w, y + h});
  return DoDeviceBlt(a.x, a.y, b.x - a.x, b.y - a.y, source, sx, sy, sw, sh, rop, monoSource, sourceBk);
}

// Takes a destination in device pixels and gathers what the device needs from the context. It
// answers TRUE whatever the device does, so callers have to find bad sources before they get here.
BOOL DeviceContext::DoDeviceBlt(LONG dx, LONG dy, LONG dw, LONG dh, const PixelView& source, int sx, int sy, int sw,
                                int sh, DWORD rop, bool monoSource, COLORREF sourceBk) {
  BltDraw blt;
  blt.dstX = dx;
  blt.dstY = dy;
  blt.dstW = dw;
  blt.dstH = dh;
  blt.srcX = sx;
  blt.srcY = sy;
  blt.srcW = sw;
  blt.srcH = sh;
  blt.source = source;
  // The parameter overrides the flag in the view, so the caller decides whether the source counts
  // as monochrome.
  blt.source.monochrome = monoSource;
  blt.rop = rop;
  // The brush is resolved only when the operation reads it, which spares building a pattern for a
  // plain copy.
  if (Rop3UsesPattern(rop)) blt.brush = BrushSource(m_state.brush);
  blt.stretchMode = m_state.stretchMode;
  blt.textColor = ResolveColor(m_state.textColor);
  blt.bkColor = ResolveColor(m_state.bkColor);
  blt.sourceBkColor = sourceBk;
  m_device->Blt(blt, ClipPointer());
  return TRUE;
}

BOOL DeviceContext::BitBlt(int x, int y, int w, int h, DeviceContext* src, int sx, int sy, DWORD rop) {
  RecordCall("BitBlt", {x, y, w, h, sx, sy}, DeviceRect(x, y, x + w, y + h), RopName(rop));
  // Without a source in the operation, src is not looked at and may be null. The empty view only
  // fills the parameter.
  if (!Rop3UsesSource(rop)) return DoBlt(x, y, w, h, PixelView{}, 0, 0, w, h, rop, false);
  if (!src) return FALSE;
  // A device that offers no pixels to read cannot be a source, and the call fails without drawing.
  std::optional<PixelView> view = src->Device().Pixels();
  if (!view) return FALSE;
  // The source context's mapping only places the starting point. The size comes from this context:
  // 10 units at two pixels per unit read 20 source pixels, whatever the source's own scale.
  POINT s0 = src->LogicalToDevice(POINT{sx, sy});
  POINT a = LogicalToDevice(POINT{x, y}), b = LogicalToDevice(POINT{x + w, y + h});
  // A blit copies pixel for pixel: the source spans as many device pixels
  // as the destination.
  return DoBlt(x, y, w, h, *view, s0.x, s0.y, b.x - a.x, b.y - a.y, rop, view->monochrome,
               src->ResolveColor(src->m_state.bkColor));
}

BOOL DeviceContext::StretchBlt(int x, int y, int w, int h, DeviceContext* src, int sx, int sy, int sw, int sh,
                               DWORD rop) {
  RecordCall("StretchBlt", {x, y, w, h, sx, sy, sw, sh}, DeviceRect(x, y, x + w, y + h), RopName(rop));
  if (!Rop3UsesSource(rop)) return DoBlt(x, y, w, h, PixelView{}, 0, 0, w, h, rop, false);
  if (!src) return FALSE;
  std::optional<PixelView> view = src->Device().Pixels();
  if (!view) return FALSE;
  // Here both source corners go through the source's own mapping, so the two sizes are independent
  // and scaling follows from their ratio. Either size can be negative when its mapping flips an
  // axis.
  POINT s0 = src->LogicalToDevice(POINT{sx, sy}), s1 = src->LogicalToDevice(POINT{sx + sw, sy + sh});
  return DoBlt(x, y, w, h, *view, s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, rop, view->monochrome,
               src->ResolveColor(src->m_state.bkColor));
}

int DeviceContext::StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                                 const BITMAPINFO* info, UINT usage, DWORD rop) {
  RecordCall("StretchDIBits", {x, y, w, h, sx, sy, sw, sh}, DeviceRect(x, y, x + w, y + h), RopName(rop));
  if (!info) return 0;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // A negative biHeight marks a top-down DIB; the number of rows is its absolute value.
  const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  // The bits are not read in this case, so they may be null. The result is still the row count of
  // the header, as after a successful draw.
  if (!Rop3UsesSource(rop)) {
    DoBlt(x, y, w, h, PixelView{}, 0, 0, w, h, rop, false);
    return static_cast<int>(height);
  }
  const std::unique_ptr<uint32_t[]> pixels =
      DecodeDibPixels(header, info->bmiColors, bits, usage, GdiFind<PaletteObject>(m_state.palette));
  if (!pixels) return 0;
  // One row of decoded pixels is biWidth words with no padding, hence the width again as the
  // stride. The pixels stay owned by the pointer above, which has to outlive the blit.
  PixelView view{pixels.get(), header.biWidth, static_cast<int>(height), header.biWidth, false};
  std::vector<uint32_t> colours;
  AttachIndexedRows(header, info->bmiColors, bits, usage, GdiFind<PaletteObject>(m_state.palette), &colours, &view);
  // Rows of a bottom-up DIB are counted from its bottom edge.
  int top = header.biHeight > 0 ? static_cast<int>(height) - (sy + sh) : sy;
  // With 100 rows, sy 10 and sh 20, a bottom-up DIB gives top 70: rows 10 to 29 from the bottom
  // are rows 70 to 89 from the top.
  DoBlt(x, y, w, h, view, sx, top, sw, sh, rop, false);
  return static_cast<int>(height);
}

int DeviceContext::SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan, UINT scans,
                                     const void* bits, const BITMAPINFO* info, UINT usage) {
  RecordCall("SetDIBitsToDevice", {x, y, static_cast<LONG>(w), static_cast<LONG>(h), sx, sy,
                                   static_cast<LONG>(startScan), static_cast<LONG>(scans)},
             DeviceRect(x, y, x + static_cast<int>(w), y + static_cast<int>(h)));
  if (!info || scans == 0) return 0;
  const BITMAPINFOHEADER& full = info->bmiHeader;
  const bool bottomUp = full.biHeight > 0;
  const LONG height = bottomUp ? full.biHeight : -full.biHeight;
  // The bits hold only the given scans, so decoding uses a copy of the header with that many rows.
  // With the full height the decoder would expect rows that are not there. The sign is kept
  // because it still tells the row order.
  BITMAPINFOHEADER part = full;
  part.biHeight = bottomUp ? static_cast<LONG>(scans) : -static_cast<LONG>(scans);
  const std::unique_ptr<uint32_t[]> pixels =
      DecodeDibPixels(part, info->bmiColors, bits, usage, GdiFind<PaletteObject>(m_state.palette));
  if (!pixels) return 0;
  PixelView view{pixels.get(), full.biWidth, static_cast<int>(scans), full.biWidth, false};
  std::vector<uint32_t> colours;
  AttachIndexedRows(part, info->bmiColors, bits, usage, GdiFind<PaletteObject>(m_state.palette), &colours, &view);
  // The given scans are rows startScan.. of the whole DIB (from the bottom
  // for bottom-up DIBs); the source rectangle is in whole-DIB coordinates.
  int srcTop;
  if (bottomUp) {
    // Both tops are counted from the top of the whole DIB, and their difference places the source
    // rectangle relative to the band. With 100 rows, sy 0, h 100, startScan 20 and scans 10,
    // wholeTop is 0 and partTop is 70. srcTop is then -70, so the first row of the band belongs to
    // destination row 70.
    int wholeTop = static_cast<int>(height) - (sy + static_cast<int>(h));
    int partTop = static_cast<int>(height) - static_cast<int>(startScan + scans);
    srcTop = wholeTop - partTop;
  } else {
    // Top-down scans are counted from the top already. With sy 0 and startScan 20 this gives -20,
    // so the band belongs 20 rows down.
    srcTop = sy - static_cast<int>(startScan);
  }
  // The bits land pixel for pixel, unscaled, at the device point of (x, y).
  POINT a = LogicalToDevice(POINT{x, y});
  // DoBlt is bypassed because it would map w and h as logical units, and here they are already
  // pixels.
  DoDeviceBlt(a.x, a.y, static_cast<LONG>(w), static_cast<LONG>(h), view, sx, srcTop, static_cast<int>(w),
              static_cast<int>(h), SRCCOPY, false);
  // The result counts the scans passed in, not the height of the whole DIB as in StretchDIBits, so
  // a caller sending bands can add the results up.
  return static_cast<int>(scans);
}
