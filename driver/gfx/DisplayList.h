#pragma once
// The display-list engine of the driver: instead of rendering, it records
// every drawing call as records of the spool stream, keeping the page
// state (pen, brush, colour, mix and clip last written) so that state
// records are written only when they change.

#include "driver/gfx/Pdev.h"

// Slots of the engine's table (the operation of each).
enum GfxEngineSlot : std::size_t {
  kSlotCompletePdev = 0,
  kSlotReleasePdev = 1,
  kSlotCreateSurface = 2,
  kSlotDeleteSurface = 3,
  kSlotNothing = 4,
  kSlotStartDoc = 5,
  kSlotEndDoc = 6,
  kSlotStartPage = 7,
  kSlotTextOut = 10,
  kSlotBitBlt = 11,
  kSlotStretchBlt = 12,
  kSlotStrokePath = 13,
  kSlotFillPath = 14,
  kSlotStrokeAndFillPath = 15,
  kSlotLineTo = 16,
  kSlotCopyBits = 17,
  kSlotRealizeBrush = 18,
  kSlotEndPage = 19,
  kSlotStretchBltROP = 21,
};
constexpr ULONG kDisplayListExtraBytes = 200;

using DlCompletePdevFn = BOOL (*)(GfxPdev*, BYTE*, GDIINFO*, DEVINFO*);
using DlPdevFn = BOOL (*)(GfxPdev*);
using DlCreateSurfaceFn = HSURF (*)(GfxPdev*);

// Fills the module record's slots from the engine's constant list; answers
// the extra bytes the engine keeps per PDEV.
ULONG GfxFillDisplayListSlots(GfxModuleRecord* record);

// Colour of the device palette (blue low) in the records' order (red low).
constexpr DWORD SwapRedBlue(DWORD c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
constexpr bool IsColoured(DWORD c) { return (c & 0xFFFFFF) != 0 && (c & 0xFFFFFF) != 0xFFFFFF; }

// Shared with the transfers and text.
DWORD GfxWriteClipRecord(GfxPdev* pdev, CLIPOBJ* clip);
// Runs `op` once per rectangle of a complex clip in clip-rectangles mode,
// else once with the clip itself.
template <class Op>
BOOL GfxForEachClip(GfxPdev* pdev, CLIPOBJ* clip, Op op);
// 1 written (or unchanged), 0 failed or not describable.
DWORD GfxWriteBrushRecord(GfxPdev* pdev, BRUSHOBJ* brush, bool text);
DWORD GfxWritePenRecord(GfxPdev* pdev, LINEATTRS* line, XFORMOBJ* xform, BRUSHOBJ* brush);
DWORD GfxWriteRectangles(GfxPdev* pdev, BRUSHOBJ* fill, const RECTL* rects, bool single, MIX mix, BRUSHOBJ* pen,
                         LINEATTRS* line, XFORMOBJ* xform);
DWORD GfxWriteLine(GfxPdev* pdev, BRUSHOBJ* pen, POINTL from, POINTL to, LINEATTRS* line, XFORMOBJ* xform, MIX mix);
DWORD GfxWritePathEnd(GfxPdev* pdev, ULONG fillMode, BRUSHOBJ* pen, XFORMOBJ* xform, LINEATTRS* line,
                      BRUSHOBJ* fill);
void GfxNoteColours(GfxPdev* pdev, SURFOBJ* source, XLATEOBJ* xlate, BRUSHOBJ* brush);
void GfxNoteMatching(GfxPdev* pdev, XLATEOBJ* xlate, BRUSHOBJ* brush);
// A pattern brush without a realisation gets one from the engine.
void GfxRealizeIfPattern(BRUSHOBJ* brush);
bool GfxIsPatternBrush(BRUSHOBJ* brush);

// Slot functions of the other parts of the engine.
BOOL DlTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX);
BOOL DlBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*, ROP4);
BOOL DlStretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                  POINTL*, ULONG);
BOOL DlStretchBltROP(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                     POINTL*, ULONG, BRUSHOBJ*, ROP4);
BOOL DlCopyBits(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
BOOL DlRealizeBrush(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG);

#include "driver/gfx/DisplayListClip.inl"
