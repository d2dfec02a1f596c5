/*
 * Draws rectangles pixel by pixel into engine bitmaps of several formats. EngRenderTransfer is the
 * way in: it expands a run-length source first, then either renders straight into the target's
 * pixels or renders into a scratch bitmap that it hands to the driver. The loop in
 * RenderIntoBitmap maps a destination pixel back to source, mask and pattern, and combines them
 * with the old destination through ApplyRop3. Bounds are checked in ReadRawPixel and
 * WriteRawPixel, so coordinates outside a surface read as 0 and writes there are dropped.
 */
#include "platform/print/engine/EngRender.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/types/WinError.h"
#include "platform/print/engine/EngDevice.h"
#include "platform/print/engine/EngServices.h"

namespace {

// lDelta is negative in a bottom-up bitmap, so a lower row can sit at a lower address. The product
// is formed in ptrdiff_t to keep it from overflowing a 32-bit LONG.
BYTE* Row(const SURFOBJ* surface, LONG y) {
  return static_cast<BYTE*>(surface->pvScan0) + static_cast<std::ptrdiff_t>(y) * surface->lDelta;
}

bool Inside(const SURFOBJ* surface, LONG x, LONG y) {
  return surface->pvScan0 && x >= 0 && y >= 0 && x < surface->sizlBitmap.cx && y < surface->sizlBitmap.cy;
}

// Right and bottom edges are exclusive. For a complex clip the bounds are just a quick rejection;
// the point must also fall in one of the engine clip's rectangles.
bool InClip(CLIPOBJ* clip, LONG x, LONG y) {
  if (!clip || clip->iDComplexity == DC_TRIVIAL) return true;
  const RECTL& b = clip->rclBounds;
  if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return false;
  if (clip->iDComplexity == DC_RECT) return true;
  for (const RECTL& r : ToEngClip(clip)->rects) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

ULONG Translate(XLATEOBJ* xlate, ULONG value) { return XLATEOBJ_iXlate(xlate, value) & 0xFFFFFF; }

ULONG PatternColour(BRUSHOBJ* brush, const POINTL& origin, LONG x, LONG y) {
  if (!brush) return 0;
  // 0xFFFFFFFF marks a brush without a solid colour; its pattern bitmap is used instead.
  if (brush->iSolidColor != 0xFFFFFFFF) return brush->iSolidColor & 0xFFFFFF;
  EngBrush* engine = ToEngBrush(brush);
  if (!engine->pattern) return 0;
  const SIZEL size = engine->pattern->sizlBitmap;
  // C++ remainders keep the sign of the dividend, so the width is added and the remainder taken
  // again. With a width of 8 and x - origin.x = -3 this gives -3, then 5, then 5.
  const LONG px = ((x - origin.x) % size.cx + size.cx) % size.cx;
  const LONG py = ((y - origin.y) % size.cy + size.cy) % size.cy;
  const ULONG colour = Translate(engine->xlate.get(), ReadRawPixel(engine->pattern.get(), px, py));
  // A hatch keeps its colours red first (EngDevice.h); the device is blue first.
  if (engine->xlate && engine->xlate->iSrcType == PAL_RGB && (engine->xlate->flXlate & XO_TABLE)) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  }
  return colour;
}

// The transfer into an engine bitmap.
BOOL RenderIntoBitmap(const EngTransfer& t, std::shared_ptr<EngSurface> expanded) {
  SURFOBJ* source = expanded ? expanded.get() : t.source;
  const LONG dl = std::min(t.dest.left, t.dest.right), dr = std::max(t.dest.left, t.dest.right);
  const LONG dt = std::min(t.dest.top, t.dest.bottom), db = std::max(t.dest.top, t.dest.bottom);
  // Mirroring is kept as two flags once the edges are sorted, so the loops always run left to
  // right and top to bottom.
  const bool mirrorX = t.dest.right < t.dest.left, mirrorY = t.dest.bottom < t.dest.top;
  const LONG sw = t.sourceRect.right - t.sourceRect.left, sh = t.sourceRect.bottom - t.sourceRect.top;
  const LONG dw = dr - dl, dh = db - dt;
  if (dw <= 0 || dh <= 0) return TRUE;
  // Both halves of the ROP4 are examined, so a source is required even if just the background half
  // depends on it.
  const ULONG uses = RopUses(t.rop4 & 0xFF) | RopUses((t.rop4 >> 8) & 0xFF);
  if ((uses & 2) && !source) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The loop is limited to the target, but row and column are still counted from dt and dl, so
  // cutting off an edge does not shift or rescale the image.
  for (LONG y = std::max<LONG>(dt, 0); y < std::min(db, t.target->sizlBitmap.cy); ++y) {
    const LONG row = mirrorY ? dh - 1 - (y - dt) : y - dt;
    for (LONG x = std::max<LONG>(dl, 0); x < std::min(dr, t.target->sizlBitmap.cx); ++x) {
      if (!InClip(t.clip, x, y)) continue;
      const LONG column = mirrorX ? dw - 1 - (x - dl) : x - dl;
      // Nearest-pixel scaling by integer division: with sw = 2 and dw = 4, columns 0 to 3 read
      // source columns 0, 0, 1, 1. The 64-bit product keeps large sizes from overflowing.
      const LONG sx = t.sourceRect.left + static_cast<LONG>(static_cast<LONGLONG>(column) * sw / dw);
      const LONG sy = t.sourceRect.top + static_cast<LONG>(static_cast<LONGLONG>(row) * sh / dh);
      ULONG rop3 = t.rop4 & 0xFF;
      if (t.mask) {
        // The mask is addressed by the offset within the source rectangle, so it stretches and
        // mirrors together with the source.
        const LONG mx = t.maskPoint.x + (sx - t.sourceRect.left), my = t.maskPoint.y + (sy - t.sourceRect.top);
        const bool foreground = Inside(t.mask, mx, my) && ReadRawPixel(t.mask, mx, my) != 0;
        // A set mask pixel picks the low byte of the ROP4, a clear one or one outside the mask
        // picks the high byte.
        rop3 = foreground ? (t.rop4 & 0xFF) : ((t.rop4 >> 8) & 0xFF);
      }
      // Source pixels outside the source bitmap count as white, and they skip the colour
      // translation.
      const ULONG s = (uses & 2) && Inside(source, sx, sy) ? Translate(t.xlate, ReadRawPixel(source, sx, sy))
                                                           : (uses & 2) ? 0xFFFFFF : 0;
      const ULONG p = (uses & 1) ? PatternColour(t.brush, t.brushOrigin, x, y) : 0;
      const ULONG d = ReadRawPixel(t.target, x, y);
      // The complements in ApplyRop3 also set bits 24 to 31, so the result is cut back to 24 bits.
      WriteRawPixel(t.target, x, y, ApplyRop3(rop3, p, s, d) & 0xFFFFFF);
    }
  }
  return TRUE;
}

}  // namespace

ULONG ReadRawPixel(const SURFOBJ* surface, LONG x, LONG y) {
  if (!Inside(surface, x, y)) return 0;
  const BYTE* row = Row(surface, y);
  switch (surface->iBitmapFormat) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
    case BMF_1BPP: return (row[x / 8] >> (7 - x % 8)) & 1;
    case BMF_4BPP: return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0xF;
    case BMF_8BPP: return row[x];
    case BMF_16BPP: return row[2 * x] | (row[2 * x + 1] << 8);
    case BMF_24BPP: return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<ULONG>(row[3 * x + 2]) << 16);
    case BMF_32BPP:
      return row[4 * x] | (row[4 * x + 1] << 8) | (static_cast<ULONG>(row[4 * x + 2]) << 16) |
             (static_cast<ULONG>(row[4 * x + 3]) << 24);
    default: return 0;
  }
}

void WriteRawPixel(SURFOBJ* surface, LONG x, LONG y, ULONG value) {
  if (!Inside(surface, x, y)) return;
  BYTE* row = Row(surface, y);
  switch (surface->iBitmapFormat) {
    case BMF_1BPP: {
      const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      // Any nonzero value sets the bit; the other seven pixels of the byte are kept.
      row[x / 8] = value ? (row[x / 8] | bit) : (row[x / 8] & ~bit);
      break;
    }
    case BMF_4BPP:
      row[x / 2] = (x % 2 == 0) ? static_cast<BYTE>((row[x / 2] & 0x0F) | ((value & 0xF) << 4))
                                : static_cast<BYTE>((row[x / 2] & 0xF0) | (value & 0xF));
      break;
    case BMF_8BPP: row[x] = static_cast<BYTE>(value); break;
    case BMF_16BPP:
      row[2 * x] = static_cast<BYTE>(value);
      row[2 * x + 1] = static_cast<BYTE>(value >> 8);
      break;
    case BMF_24BPP:
      row[3 * x] = static_cast<BYTE>(value);
      row[3 * x + 1] = static_cast<BYTE>(value >> 8);
      row[3 * x + 2] = static_cast<BYTE>(value >> 16);
      break;
    case BMF_32BPP:
      for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<BYTE>(value >> (8 * i));
      break;
    default: break;
  }
}

ULONG ApplyRop3(ULONG rop3, ULONG p, ULONG s, ULONG d) {
  ULONG result = 0;
  // Each set bit of the ROP3 adds one combination of the three inputs. 0xCC has bits 2, 3, 6 and 7
  // set, which are those with the source bit on, so the result is the source.
  for (ULONG i = 0; i < 8; ++i) {
    if (!((rop3 >> i) & 1)) continue;
    // Minterm i: pattern bit 2, source bit 1, destination bit 0 of i.
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result;
}

// An input matters if flipping its bit in the index changes the ROP3's answer somewhere. 0x5A
// (pattern XOR destination) yields 1 | 4 = 5, so no source is needed.
ULONG RopUses(ULONG rop3) {
  auto depends = [rop3](ULONG swapBits) {
    for (ULONG i = 0; i < 8; ++i) {
      if (((rop3 >> i) & 1) != ((rop3 >> (i ^ swapBits)) & 1)) return true;
    }
    return false;
  };
  return (depends(4) ? 1u : 0u) | (depends(2) ? 2u : 0u) | (depends(1) ? 4u : 0u);
}

std::shared_ptr<EngSurface> ExpandRunLength(const SURFOBJ* surface) {
  const bool four = surface->iBitmapFormat == BMF_4RLE;
  auto plain = MakeEngBitmap(surface->sizlBitmap, four ? BMF_4BPP : BMF_8BPP);
  const BYTE* at = static_cast<const BYTE*>(surface->pvBits);
  const BYTE* end = at + surface->cjBits;
  LONG x = 0, y = surface->sizlBitmap.cy - 1;  // run-length bitmaps run bottom-up
  auto put = [&](ULONG value) {
    if (y >= 0) WriteRawPixel(plain.get(), x, y, value);
    ++x;
  };
  // Data is read in pairs of bytes. Truncated data ends the loop and what was drawn so far stays;
  // pixels the data skips keep the 0 of the new bitmap.
  while (at + 1 < end && y >= 0) {
    const BYTE count = at[0], value = at[1];
    at += 2;
    if (count > 0) {
      // In the 4-bit form a run alternates the two halves of its value byte: count 5 with value
      // 0x12 gives 1, 2, 1, 2, 1.
      for (BYTE i = 0; i < count; ++i) put(four ? ((i % 2 == 0) ? value >> 4 : value & 0xF) : value);
    } else if (value == 0) {
      x = 0;
      --y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (at + 1 >= end) break;
      // A jump moves right and up, without drawing.
      x += at[0];
      y -= at[1];
      at += 2;
    } else {
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (at + bytes > end) break;
      for (BYTE i = 0; i < value; ++i) put(four ? ((i % 2 == 0) ? at[i / 2] >> 4 : at[i / 2] & 0xF) : at[i]);
      // Literal pixels are padded to an even number of bytes: 5 pixels of 4 bits take 3 bytes, and
      // the reader moves on by 4.
      at += (bytes + 1) / 2 * 2;
    }
  }
  return plain;
}

BOOL EngRenderTransfer(const EngTransfer& transfer) {
  if (!transfer.target) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<EngSurface> expanded;
  if (transfer.source &&
      (transfer.source->iBitmapFormat == BMF_4RLE || transfer.source->iBitmapFormat == BMF_8RLE)) {
    expanded = ExpandRunLength(transfer.source);
  }
  if (transfer.target->pvScan0) return RenderIntoBitmap(transfer, expanded);
  // A device surface: draw the destination's rectangle into a white bitmap
  // and let the driver copy it in.
  EngSurface* target = ToEngSurface(transfer.target);
  if (!target->device || !(target->hooks & HOOK_COPYBITS)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL area{std::min(transfer.dest.left, transfer.dest.right), std::min(transfer.dest.top, transfer.dest.bottom),
             std::max(transfer.dest.left, transfer.dest.right), std::max(transfer.dest.top, transfer.dest.bottom)};
  if (area.right <= area.left || area.bottom <= area.top) return TRUE;
  auto scratch = MakeEngBitmap(SIZEL{area.right - area.left, area.bottom - area.top}, BMF_24BPP);
  // An operation that reads the destination sees white here, not what the device already holds.
  std::fill(scratch->storage.begin(), scratch->storage.end(), 0xFF);
  EngTransfer local = transfer;
  local.target = scratch.get();
  // The clip is in device coordinates, so it is left out while drawing into the scratch bitmap and
  // given to the driver below.
  local.clip = nullptr;
  local.dest.left -= area.left;
  local.dest.right -= area.left;
  local.dest.top -= area.top;
  local.dest.bottom -= area.top;
  // Moving the brush origin along with the rectangle keeps x - origin unchanged, so the pattern
  // stays aligned with neighbouring transfers.
  local.brushOrigin.x -= area.left;
  local.brushOrigin.y -= area.top;
  if (!RenderIntoBitmap(local, expanded)) return FALSE;
  POINTL origin{0, 0};
  return target->device->CopyBitsToDevice(transfer.target, scratch.get(), transfer.clip, &area, &origin);
}
