// Bit-block transfers as image blocks: the destination rectangle, the
// raster operation and, when the operation needs them, the source pixels
// and the mask. Large transfers are cut into strips.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/DisplayList.h"
#include "driver/gfx/ImageBlocks.h"
#include "driver/gfx/RecordBuilder.h"
#include "driver/gfx/SpoolRecords.h"
#include "driver/gfx/Strips.h"
#include "driver/ui/settings/DevModeFields.h"
#include "platform/print/engine/EngServices.h"

namespace {

// Bit i of the operation is the result for pattern, source and destination taken as the bits 4, 2
// and 1 of i. An operand matters if flipping its bit changes some result; the answer is 1 for the
// pattern, 2 for the source, 4 for the destination. For 0xCC, bits 0 and 2 differ, while no pair 4
// apart or 1 apart does, so the answer is 2. 0xF0 gives 1.
ULONG Uses(ULONG rop3) {
  auto depends = [rop3](ULONG swap) {
    for (ULONG i = 0; i < 8; ++i) {
      if (((rop3 >> i) & 1) != ((rop3 >> (i ^ swap)) & 1)) return true;
    }
    return false;
  };
  return (depends(4) ? 1u : 0u) | (depends(2) ? 2u : 0u) | (depends(1) ? 4u : 0u);
}
// The low byte of a ROP4 applies where the mask is set and the high byte where it is clear, so an
// operand needed by either half counts.
ULONG Uses4(ROP4 rop4) { return Uses(rop4 & 0xFF) | Uses((rop4 >> 8) & 0xFF); }
// Equal halves give the same result on both sides of the mask, so the mask then has no influence:
// 0xCCCC answers false, 0xAACC true.
bool BytesDiffer(ROP4 rop4) { return (rop4 & 0xFF) != ((rop4 >> 8) & 0xFF); }

RECTL Normal(RECTL r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// The arguments of one transfer. It owns nothing: the pointers refer to the caller's objects and
// locals, which must live until the transfer is recorded.
struct Transfer {
  SURFOBJ* source = nullptr;
  SURFOBJ* mask = nullptr;
  BRUSHOBJ* brush = nullptr;
  XLATEOBJ* xlate = nullptr;
  const RECTL* sourceRect = nullptr;
  const POINTL* maskPoint = nullptr;
  const POINTL* brushOrigin = nullptr;
  RECTL dest{};
  ROP4 rop4 = 0xCCCC;
};

// Maps s from the range s0..s1 to d0..d1, with the product in 64 bits and the quotient truncated.
// With 0..50 onto 100..300, s = 10 gives 100 + 200 * 10 / 50 = 140. An empty source range answers
// d0 instead of dividing by zero.
LONG Lerp(LONG d0, LONG d1, LONG s0, LONG s1, LONG s) {
  return s1 == s0 ? d0 : static_cast<LONG>(d0 + static_cast<LONGLONG>(d1 - d0) * (s - s0) / (s1 - s0));
}

// Writes the brush state first, if needed, then the header and the sections it announces. With a
// source rectangle the destination must already be normalised, because a reversed one is refused
// as empty; mirroring comes from the state flags instead.
BOOL WriteImageBlock(GfxPdev* pdev, const Transfer& t) {
  RECTL dest = t.dest;
  RECTL source{};
  if (t.sourceRect && t.source) {
    // Cut the source to the surface and the destination in proportion.
    const RECTL s = *t.sourceRect;
    source = RECTL{std::max<LONG>(s.left, 0), std::max<LONG>(s.top, 0), std::min(s.right, t.source->sizlBitmap.cx),
                   std::min(s.bottom, t.source->sizlBitmap.cy)};
    // Moving the destination edges along with the source keeps the scale. A source of -10..90
    // drawn to 0..200 is cut to 0..90, and its left edge moves to 200 * 10 / 100 = 20.
    dest = RECTL{Lerp(t.dest.left, t.dest.right, s.left, s.right, source.left),
                 Lerp(t.dest.top, t.dest.bottom, s.top, s.bottom, source.top),
                 Lerp(t.dest.left, t.dest.right, s.left, s.right, source.right),
                 Lerp(t.dest.top, t.dest.bottom, s.top, s.bottom, source.bottom)};
    if (source.right <= source.left || source.bottom <= source.top || dest.right <= dest.left ||
        dest.bottom <= dest.top) {
      return FALSE;
    }
  }
  pdev->state.records += 2;
  dest = RECTL{GfxScalePixelX(pdev, dest.left), GfxScalePixelY(pdev, dest.top), GfxScalePixelX(pdev, dest.right),
               GfxScalePixelY(pdev, dest.bottom)};
  const ULONG uses = Uses4(t.rop4);
  // A source the operation doesn't depend on is left out of the stream, even if the caller passed
  // one.
  const bool withSource = t.source && t.sourceRect && (uses & 2);
  const bool withMask = t.mask && t.maskPoint && BytesDiffer(t.rop4);
  const bool mirrorX = pdev->state.flags & kDlMirrorX, mirrorY = pdev->state.flags & kDlMirrorY;
  GfxImagePart part;
  if (withSource) {
    if (!GfxBuildImagePart(t.source, t.xlate, &source, pdev->state.flags & kDlCropImages, mirrorX, mirrorY, &part)) {
      return FALSE;
    }
    pdev->state.imageBlocks += 1;
  }
  // One coordinate width serves the whole block, so a single value outside 16 bits widens all of
  // them. The image part has to be built before this, as its rectangle takes part in the choice,
  // and the header after it.
  bool wide = !(Fits16(dest.left) && Fits16(dest.top) && Fits16(dest.right) && Fits16(dest.bottom));
  if (withSource) {
    wide = wide || !(Fits16(part.sent.left) && Fits16(part.sent.top) && Fits16(part.sent.right) &&
                     Fits16(part.sent.bottom));
  }
  if (withMask) wide = wide || !(Fits16(t.maskPoint->x) && Fits16(t.maskPoint->y));
  // The brush is a record of its own and must come before the header, whose sections follow it
  // directly. If it can't be written, the transfer fails only when the block has no other part to
  // send.
  if (t.brush && t.brushOrigin && (uses & 1)) {
    if (!GfxWriteBrushRecord(pdev, t.brush, false) && !withSource && !withMask) return FALSE;
  }
  const BYTE parts = (withSource ? 1 : 0) | (withMask ? 2 : 0);
  if (!GfxWriteImageHeader(pdev, parts, t.rop4, dest, wide)) return FALSE;
  if (withSource) {
    // The source section is the rectangle the image part reports, not the cropped one computed
    // above, then the byte count and the bytes.
    CRecordBuilder head;
    head.Coord(part.sent.left, wide).Coord(part.sent.top, wide).Coord(part.sent.right, wide);
    head.Coord(part.sent.bottom, wide).U32(static_cast<DWORD>(part.bytes.size()));
    if (!GfxWrite(pdev, head.Data(), head.Size()) || !GfxWrite(pdev, part.bytes.data(), part.bytes.size())) {
      return FALSE;
    }
  }
  if (withMask) {
    const std::vector<BYTE> mask = GfxBuildMaskPart(t.mask);
    CRecordBuilder head;
    head.Coord(t.maskPoint->x, wide).Coord(t.maskPoint->y, wide).U32(static_cast<DWORD>(mask.size()));
    if (!GfxWrite(pdev, head.Data(), head.Size()) || !GfxWrite(pdev, mask.data(), mask.size())) return FALSE;
  }
  return TRUE;
}

// Cuts source and destination along one axis into matching strips and writes each as its own
// block. Without source pixels there is nothing to cut, so one block is written. A failing strip
// ends the transfer, and the strips before it stay in the stream.
BOOL WriteImageStrips(GfxPdev* pdev, const Transfer& t) {
  if (!t.source || !t.sourceRect) return WriteImageBlock(pdev, t);
  const RECTL source = Normal(*t.sourceRect);
  const RECTL dest = Normal(t.dest);
  // Portrait pages are cut from top to bottom, others from left to right; the print flag tested
  // next swaps the two.
  bool alongY = CByteFields(pdev->jobSettings).I16(js::kOrientation) == DMORIENT_PORTRAIT;
  if (CDevModeFields(pdev->devMode).TestPrintFlagsC(1u << 2)) alongY = !alongY;
  const LONG S = alongY ? source.bottom - source.top : source.right - source.left;
  const LONG T = alongY ? dest.bottom - dest.top : dest.right - dest.left;
  const bool mirrored = pdev->state.flags & (alongY ? kDlMirrorY : kDlMirrorX);
  for (const GfxStrip& strip : GfxSplitStrips(S, T)) {
    RECTL s = source, d = dest;
    // Source strips run forward, so on a mirrored axis their places are counted from the far end.
    // With T = 100, a strip at 0 of length 30 lands at 70. The pixels inside the strip are
    // mirrored later, when the image part is built.
    const LONG d0 = mirrored ? T - strip.destStart - strip.destLength : strip.destStart;
    if (alongY) {
      s.top = source.top + strip.sourceStart;
      s.bottom = s.top + strip.sourceLength;
      d.top = dest.top + d0;
      d.bottom = d.top + strip.destLength;
    } else {
      s.left = source.left + strip.sourceStart;
      s.right = s.left + strip.sourceLength;
      d.left = dest.left + d0;
      d.right = d.left + strip.destLength;
    }
    Transfer part = t;
    part.sourceRect = &s;
    part.dest = d;
    if (!WriteImageBlock(pdev, part)) return FALSE;
  }
  return TRUE;
}

// Colours and matching are noted once for the transfer. Then, for each part of the clip, the clip
// record goes out before the image it limits, and the whole transfer is written again under it.
BOOL Record(GfxPdev* pdev, CLIPOBJ* clip, const Transfer& t) {
  GfxNoteColours(pdev, t.source, t.xlate, t.brush);
  GfxNoteMatching(pdev, t.xlate, t.brush);
  const bool direct = CByteFields(pdev->jobSettings).U32(js::kPrivateFlags) & kJsPrivateDirectImages;
  return GfxForEachClip(pdev, clip, [&](CLIPOBJ* part) -> BOOL {
    if (!GfxWriteClipRecord(pdev, part)) return FALSE;
    return direct ? WriteImageBlock(pdev, t) : WriteImageStrips(pdev, t);
  });
}

// Stretched transfers: mirrored destinations are noted and normalised, run-
// length sources expanded by the engine first.
BOOL Stretch(GfxPdev* pdev, SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest,
             RECTL* sourceRect, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  if (!dest) return FALSE;
  GfxRealizeIfPattern((Uses4(rop4) & 1) ? brush : nullptr);
  Transfer t;
  t.dest = *dest;
  // The direction has to be saved in the flags before normalising, which loses it. The strip and
  // block writers read it from there.
  if (t.dest.right < t.dest.left) pdev->state.flags |= kDlMirrorX;
  if (t.dest.bottom < t.dest.top) pdev->state.flags |= kDlMirrorY;
  t.dest = Normal(t.dest);
  t.source = source;
  t.xlate = xlate;
  t.brush = brush;
  t.brushOrigin = brushOrigin;
  t.rop4 = rop4;
  RECTL whole{};
  HSURF expanded = nullptr;
  if (source && (source->iBitmapFormat == BMF_4RLE || source->iBitmapFormat == BMF_8RLE) && sourceRect) {
    // The temporary bitmap has the size of the destination, so normalising must come first to keep
    // both sides from being negative. A 50 by 40 source drawn at 200 by 160 becomes a 200 by 160
    // bitmap that is then copied without scaling.
    const SIZEL size{t.dest.right - t.dest.left, t.dest.bottom - t.dest.top};
    expanded = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* temp = expanded ? EngLockSurface(expanded) : nullptr;
    whole = RECTL{0, 0, size.cx, size.cy};
    if (!temp || !EngStretchBlt(temp, source, nullptr, nullptr, xlate, nullptr, nullptr, &whole, sourceRect, nullptr,
                                COLORONCOLOR)) {
      if (expanded) EngDeleteSurface(expanded);
      pdev->state.flags &= ~(kDlMirrorX | kDlMirrorY);
      return FALSE;
    }
    t.source = temp;
    // The engine has already translated the colours while expanding; keeping the table would
    // translate them twice.
    t.xlate = nullptr;
    t.sourceRect = &whole;
  } else {
    t.sourceRect = sourceRect;
  }
  (void)target;
  const BOOL result = Record(pdev, clip, t);
  if (expanded) EngDeleteSurface(expanded);
  // The flags live in the PDEV and outlast this call, so leaving them set would mirror the next
  // transfer too.
  pdev->state.flags &= ~(kDlMirrorX | kDlMirrorY);
  return result;
}

}  // namespace

BOOL DlBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest,
              POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  GfxPdev* pdev = GfxPdevOfSurface(target);
  if (!pdev || !dest) return FALSE;
  // Only an operation that really depends on the mask goes to the engine; with equal halves the
  // mask can be ignored and the transfer recorded.
  if (mask && BytesDiffer(rop4)) {
    return EngBitBlt(target, source, mask, clip, xlate, dest, sourcePoint, maskPoint, brush, brushOrigin, rop4);
  }
  if (Uses4(rop4) & 1) GfxRealizeIfPattern(brush);
  Transfer t;
  t.source = source;
  t.mask = mask;
  t.xlate = xlate;
  t.dest = *dest;
  t.brush = brush;
  t.brushOrigin = brushOrigin;
  t.maskPoint = maskPoint;
  t.rop4 = rop4;
  RECTL sourceRect{};
  // The source rectangle takes the size of the destination, so nothing is scaled: a destination of
  // 10..110 with source x = 5 reads 5..105. Without a source point the rectangle stays null and no
  // pixels are sent, as for a pattern fill.
  if (sourcePoint) {
    sourceRect = RECTL{sourcePoint->x, sourcePoint->y, sourcePoint->x + (dest->right - dest->left),
                       sourcePoint->y + (dest->bottom - dest->top)};
    t.sourceRect = &sourceRect;
  }
  return Record(pdev, clip, t);
}

BOOL DlCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest, POINTL* sourcePoint) {
  // Either surface may be the device's, since a copy can go to the page or come from it.
  GfxPdev* pdev = GfxPdevOfEither(target, source);
  if (!pdev || !dest) return FALSE;
  if (source && source->iType == STYPE_DEVICE) {
    // Reading the page back: the page keeps no pixels, so the bitmap gets white.
    return EngEraseSurface(target, dest, 0xFFFFFFFF);
  }
  Transfer t;
  t.source = source;
  t.xlate = xlate;
  t.dest = *dest;
  // A plain copy depends on the source alone, so neither brush nor mask is involved.
  t.rop4 = 0xCCCC;
  RECTL sourceRect{};
  if (sourcePoint) {
    sourceRect = RECTL{sourcePoint->x, sourcePoint->y, sourcePoint->x + (dest->right - dest->left),
                       sourcePoint->y + (dest->bottom - dest->top)};
    t.sourceRect = &sourceRect;
  }
  return Record(pdev, clip, t);
}

BOOL DlStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                  COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dest, RECTL* sourceRect,
                  POINTL* maskPoint, ULONG mode) {
  GfxPdev* pdev = GfxPdevOfSurface(target);
  if (!pdev) return FALSE;
  // The colour adjustment, halftone origin and mode count only on this engine path; the recorded
  // transfer doesn't carry them.
  if (mask) {
    return EngStretchBlt(target, source, mask, clip, xlate, adjustment, halftoneOrigin, dest, sourceRect, maskPoint,
                         mode);
  }
  return Stretch(pdev, target, source, clip, xlate, dest, sourceRect, nullptr, nullptr, 0xCCCC);
}

BOOL DlStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                     COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dest, RECTL* sourceRect,
                     POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, ROP4 rop4) {
  GfxPdev* pdev = GfxPdevOfSurface(target);
  if (!pdev) return FALSE;
  if (mask && BytesDiffer(rop4)) {
    return EngStretchBltROP(target, source, mask, clip, xlate, adjustment, halftoneOrigin, dest, sourceRect,
                            maskPoint, mode, brush, rop4);
  }
  // The block writer skips the brush when it has no origin, so a zero origin is supplied to let
  // the brush through.
  POINTL origin{0, 0};
  return Stretch(pdev, target, source, clip, xlate, dest, sourceRect, brush, &origin, rop4);
}
