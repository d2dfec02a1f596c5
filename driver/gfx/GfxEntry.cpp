// The entry-point table of the driver and the drawing entry points, which
// hand the graphics engine's arguments to the display-list engine's slots.

#include <cstring>

#include "driver/gfx/DisplayList.h"
#include "driver/gfx/Gfx.h"
#include "driver/gfx/GfxGuard.h"
#include "platform/print/engine/EngServices.h"

namespace {

// Gives the graphics engine a table of driver functions and passes its drawing calls on to the
// display-list engine. GfxEnableDriver hands out the address of kEntries, and the graphics engine
// then calls the functions by index. A forwarding entry takes the GfxPdev from a surface's dhpdev,
// checks its signature, answers calls that would change nothing, and otherwise jumps through that
// PDEV's engineModule.slots. So those slots must be filled before the first drawing call. The
// other entries here return fixed answers and need no PDEV, and exceptions inside a forwarding
// entry become FALSE through GfxGuard.
template <class Fn>
Fn Slot(GfxPdev* pdev, std::size_t slot) {
  // The cast is unchecked: the function type named by the caller must match what the engine module
  // stored in that slot, argument for argument.
  return reinterpret_cast<Fn>(pdev->engineModule.slots[slot]);
}

// A MIX holds two binary raster operations, the foreground's in the low byte and the background's
// in the next. 0x0B is R2_NOP, so this value leaves the destination alone for both.
constexpr MIX kMixNoOperation = 0x0B0B;
// A ROP4 holds two ROP3 codes, one for where the mask is set and one for where it is clear. 0xAA
// means "keep the destination", so with both bytes 0xAA nothing is drawn.
constexpr ROP4 kRopDestination = 0xAAAA;

// The PDEV comes from the target surface, since the pattern and mask may be plain bitmaps that
// belong to no device.
BOOL DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* xlate, ULONG hatch) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfSurface(target);
    if (!pdev) return FALSE;
    return Slot<PFN_DrvRealizeBrush>(pdev, kSlotRealizeBrush)(brush, target, pattern, mask, xlate, hatch);
  });
}

// DCR_SOLID tells the graphics engine to use a solid colour instead of a dither pattern, so the
// output array is left unwritten.
ULONG DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) { return DCR_SOLID; }

BOOL DrvStrokePath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush, POINTL* origin,
                   LINEATTRS* line, MIX mix) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfSurface(surface);
    if (!pdev) return FALSE;
    // The test follows the PDEV lookup on purpose of order: a bad surface still fails, and only a
    // valid one gets TRUE for a mix that draws nothing.
    if (mix == kMixNoOperation) return TRUE;
    return Slot<PFN_DrvStrokePath>(pdev, kSlotStrokePath)(surface, path, clip, xform, brush, origin, line, mix);
  });
}

BOOL DrvFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* origin, MIX mix,
                 FLONG options) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfSurface(surface);
    if (!pdev) return FALSE;
    if (mix == kMixNoOperation) return TRUE;
    return Slot<PFN_DrvFillPath>(pdev, kSlotFillPath)(surface, path, clip, brush, origin, mix, options);
  });
}

// One mix serves both the stroke and the fill, so a no-operation mix lets the whole call be
// skipped.
BOOL DrvStrokeAndFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* stroke,
                          LINEATTRS* line, BRUSHOBJ* fill, POINTL* origin, MIX mix, FLONG options) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfSurface(surface);
    if (!pdev) return FALSE;
    if (mix == kMixNoOperation) return TRUE;
    return Slot<PFN_DrvStrokeAndFillPath>(pdev, kSlotStrokeAndFillPath)(surface, path, clip, xform, stroke, line,
                                                                         fill, origin, mix, options);
  });
}

BOOL DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest,
               POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfSurface(target);
    if (!pdev) return FALSE;
    // Only the low 16 bits carry the two ROP3 codes, so higher bits are masked off before
    // comparing. For example 0xAAAA returns at once, while 0xCCCC (copy the source) goes on to the
    // slot.
    if ((rop4 & 0xFFFF) == kRopDestination) return TRUE;
    return Slot<PFN_DrvBitBlt>(pdev, kSlotBitBlt)(target, source, mask, clip, xlate, dest, sourcePoint, maskPoint,
                                                  brush, brushOrigin, rop4);
  });
}

// Copies may run to or from the device, so the PDEV is taken from whichever of the two surfaces is
// the device's. The other bit transfers here look at the target alone.
BOOL DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest, POINTL* sourcePoint) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfEither(target, source);
    if (!pdev) return FALSE;
    return Slot<PFN_DrvCopyBits>(pdev, kSlotCopyBits)(target, source, clip, xlate, dest, sourcePoint);
  });
}

// There is no raster operation to inspect here, so a call with a valid target goes straight to the
// slot.
BOOL DrvStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dest, RECTL* sourceRect,
                   POINTL* maskPoint, ULONG mode) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfSurface(target);
    if (!pdev) return FALSE;
    return Slot<PFN_DrvStretchBlt>(pdev, kSlotStretchBlt)(target, source, mask, clip, xlate, adjustment,
                                                          halftoneOrigin, dest, sourceRect, maskPoint, mode);
  });
}

BOOL DrvStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dest, RECTL* sourceRect,
                      POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, ROP4 rop4) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfSurface(target);
    if (!pdev) return FALSE;
    // This is the same shortcut as in DrvBitBlt: keeping the destination under both mask values
    // needs no stretching at all.
    if ((rop4 & 0xFFFF) == kRopDestination) return TRUE;
    return Slot<PFN_DrvStretchBltROP>(pdev, kSlotStretchBltROP)(target, source, mask, clip, xlate, adjustment,
                                                                halftoneOrigin, dest, sourceRect, maskPoint, mode,
                                                                brush, rop4);
  });
}

BOOL DrvTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                BRUSHOBJ* foreground, BRUSHOBJ* background, POINTL* origin, MIX mix) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfSurface(surface);
    if (!pdev) return FALSE;
    if (mix == kMixNoOperation) return TRUE;
    // The string, font and clip are required, while the rectangles and brushes are passed on
    // untested. Because the mix is tested first, a no-operation mix succeeds even when one of
    // these three is null.
    if (!string || !font || !clip) {
      EngSetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return Slot<PFN_DrvTextOut>(pdev, kSlotTextOut)(surface, string, font, clip, extra, opaque, foreground,
                                                    background, origin, mix);
  });
}

BOOL DrvLineTo(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds,
               MIX mix) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = GfxPdevOfSurface(surface);
    if (!pdev) return FALSE;
    if (mix == kMixNoOperation) return TRUE;
    return Slot<PFN_DrvLineTo>(pdev, kSlotLineTo)(surface, clip, brush, x1, y1, x2, y2, bounds, mix);
  });
}

// FO_GLYPHBITS asks for glyphs as bitmaps rather than as outlines, whatever the font.
ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }

BOOL DrvQueryAdvanceWidths(DHPDEV, FONTOBJ*, ULONG mode, HGLYPH*, void*, ULONG count) {
  if (mode != QAW_GETWIDTHS && mode != QAW_GETEASYWIDTHS) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Asking for no widths succeeds, but only after the mode has been found valid.
  if (count == 0) return TRUE;
  // No device fonts: the engine measures every font itself.
  EngSetLastError(ERROR_INVALID_PARAMETER);
  // The two modes report failure differently: plain widths answer FALSE, easy widths answer
  // 0xFFFFFFFF, which is the DDI's error value.
  return mode == QAW_GETWIDTHS ? FALSE : static_cast<BOOL>(0xFFFFFFFF);
}

// Banding is refused here and in DrvNextBand, without looking at the surface.
BOOL DrvStartBanding(SURFOBJ*, POINTL*) {
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL DrvNextBand(SURFOBJ*, POINTL*) {
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Erases the signature so that functions of different types fit one table. The graphics engine
// casts back by index, so an index paired with the wrong function would be called with the wrong
// arguments.
template <class Fn>
PFN Entry(Fn function) {
  return reinterpret_cast<PFN>(function);
}

// The graphics engine keeps using this array through the pointer from GfxEnableDriver, so it must
// have static storage. It is not const because DRVENABLEDATA takes a plain DRVFN pointer.
// Functions are found by their index value, so the order of the rows does not matter.
DRVFN kEntries[] = {
    {INDEX_DrvEnablePDEV, Entry(&DrvEnablePDEV)},
    {INDEX_DrvCompletePDEV, Entry(&DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Entry(&DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Entry(&DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Entry(&DrvDisableSurface)},
    {INDEX_DrvResetPDEV, Entry(&DrvResetPDEV)},
    {INDEX_DrvRealizeBrush, Entry(&DrvRealizeBrush)},
    {INDEX_DrvDitherColor, Entry(&DrvDitherColor)},
    {INDEX_DrvStrokePath, Entry(&DrvStrokePath)},
    {INDEX_DrvFillPath, Entry(&DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Entry(&DrvStrokeAndFillPath)},
    {INDEX_DrvBitBlt, Entry(&DrvBitBlt)},
    {INDEX_DrvCopyBits, Entry(&DrvCopyBits)},
    {INDEX_DrvStretchBlt, Entry(&DrvStretchBlt)},
    {INDEX_DrvTextOut, Entry(&DrvTextOut)},
    {INDEX_DrvEscape, Entry(&DrvEscape)},
    {INDEX_DrvLineTo, Entry(&DrvLineTo)},
    {INDEX_DrvSendPage, Entry(&DrvSendPage)},
    {INDEX_DrvStartPage, Entry(&DrvStartPage)},
    {INDEX_DrvEndDoc, Entry(&DrvEndDoc)},
    {INDEX_DrvStartDoc, Entry(&DrvStartDoc)},
    {INDEX_DrvGetGlyphMode, Entry(&DrvGetGlyphMode)},
    {INDEX_DrvQueryAdvanceWidths, Entry(&DrvQueryAdvanceWidths)},
    {INDEX_DrvStartBanding, Entry(&DrvStartBanding)},
    {INDEX_DrvNextBand, Entry(&DrvNextBand)},
    {INDEX_DrvStretchBltROP, Entry(&DrvStretchBltROP)},
};
// Adding or removing a row stops the build until this number is changed with it.
static_assert(std::size(kEntries) == 26);

}  // namespace

BOOL GfxEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data) {
  // 0x20000 is the NT4 interface version, the same one that is reported back below. Newer engines
  // and larger structures are accepted.
  if (engineVersion < 0x20000 || size < sizeof(DRVENABLEDATA) || !data) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  data->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  data->c = static_cast<ULONG>(std::size(kEntries));
  data->pdrvfn = kEntries;
  return TRUE;
}

// Can be called twice: the needed size is stored before the buffer is examined, so a call with a
// null buffer returns FALSE but still learns that 4 bytes are wanted.
BOOL GfxQueryDriverInfo(DWORD mode, void* buffer, DWORD size, DWORD* needed) {
  if (mode != DRVQUERY_USERMODE || !needed) return FALSE;
  *needed = sizeof(DWORD);
  if (!buffer || size < sizeof(DWORD)) return FALSE;
  const DWORD userMode = 1;
  // Copied bytewise, so the caller's buffer needs no particular alignment.
  std::memcpy(buffer, &userMode, sizeof(userMode));
  return TRUE;
}

// Nothing to release, because GfxEnableDriver only hands out a static table.
void GfxDisableDriver() {}

// Turns the graphics engine's opaque handle back into the PDEV. The signature is read through the
// pointer, so a non-null handle must point to readable memory. On failure the last error is
// already set, and callers just return.
GfxPdev* GfxPdevOf(DHPDEV handle) {
  auto* pdev = reinterpret_cast<GfxPdev*>(handle);
  if (!pdev || pdev->signature != kPdevSignature) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pdev;
}

// A surface whose dhpdev is null fails in GfxPdevOf with the same error as a null surface.
GfxPdev* GfxPdevOfSurface(SURFOBJ* surface) {
  if (!surface) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return GfxPdevOf(surface->dhpdev);
}

GfxPdev* GfxPdevOfEither(SURFOBJ* a, SURFOBJ* b) {
  const bool aDevice = a && a->iType == STYPE_DEVICE, bDevice = b && b->iType == STYPE_DEVICE;
  // Exactly one of the two must be a device surface. Equal flags mean both or neither, and then it
  // is not clear whose PDEV should do the work, so the call is refused. A null surface counts as
  // not a device.
  if (aDevice == bDevice) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return GfxPdevOfSurface(aDevice ? a : b);
}
