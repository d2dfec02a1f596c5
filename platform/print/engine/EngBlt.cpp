// The engine's bit-block fallbacks: what a driver hands back to the engine
// is drawn by the engine itself (EngRender.h).

#include "platform/base/types/WinError.h"
#include "platform/print/engine/EngRender.h"
#include "platform/print/engine/EngServices.h"

BOOL EngBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest,
               POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  if (!target || !dest) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  EngTransfer transfer;
  transfer.target = target;
  transfer.source = source;
  transfer.mask = mask;
  transfer.clip = clip;
  transfer.xlate = xlate;
  transfer.dest = *dest;
  const LONG width = dest->right - dest->left, height = dest->bottom - dest->top;
  const POINTL from = sourcePoint ? *sourcePoint : POINTL{0, 0};
  transfer.sourceRect = RECTL{from.x, from.y, from.x + width, from.y + height};
  if (maskPoint) transfer.maskPoint = *maskPoint;
  transfer.brush = brush;
  if (brushOrigin) transfer.brushOrigin = *brushOrigin;
  transfer.rop4 = rop4 & 0xFFFF;
  return EngRenderTransfer(transfer);
}

BOOL EngCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest, POINTL* sourcePoint) {
  return EngBitBlt(target, source, nullptr, clip, xlate, dest, sourcePoint, nullptr, nullptr, nullptr, 0xCCCC);
}

BOOL EngStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      COLORADJUSTMENT*, POINTL*, RECTL* dest, RECTL* sourceRect, POINTL* maskPoint, ULONG,
                      BRUSHOBJ* brush, ROP4 rop4) {
  if (!target || !dest || (source && !sourceRect)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Every mode is drawn as colour on colour: each destination pixel takes
  // the source pixel it falls on.
  EngTransfer transfer;
  transfer.target = target;
  transfer.source = source;
  transfer.mask = mask;
  transfer.clip = clip;
  transfer.xlate = xlate;
  transfer.dest = *dest;
  if (sourceRect) transfer.sourceRect = *sourceRect;
  if (maskPoint) transfer.maskPoint = *maskPoint;
  transfer.brush = brush;
  transfer.rop4 = rop4 & 0xFFFF;
  return EngRenderTransfer(transfer);
}

BOOL EngStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dest, RECTL* sourceRect,
                   POINTL* maskPoint, ULONG mode) {
  // With a mask, the source shows where the mask is set and the
  // destination stays elsewhere.
  return EngStretchBltROP(target, source, mask, clip, xlate, adjustment, halftoneOrigin, dest, sourceRect, maskPoint,
                          mode, nullptr, mask ? 0xAACC : 0xCCCC);
}
