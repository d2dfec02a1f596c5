#pragma once
// The services the graphics engine offers a printer graphics driver: its
// error slot, palettes, surfaces and bitmaps, the rendering fallbacks that
// draw into engine-managed bitmaps (and, for a device surface, through the
// driver's copy of bits), and the object services of clips, paths,
// brushes, colour translations, transforms, strings and fonts.

#include "platform/print/engine/WinDdi.h"

void EngSetLastError(ULONG error);
ULONG EngGetLastError();

HPALETTE EngCreatePalette(ULONG mode, ULONG colors, ULONG* table, FLONG red, FLONG green, FLONG blue);
BOOL EngDeletePalette(HPALETTE palette);

// A surface the driver draws itself; the engine keeps no pixels for it.
HSURF EngCreateDeviceSurface(DHSURF driverSurface, SIZEL size, ULONG format);
// A bitmap the engine keeps (width 0: the engine picks the row pitch; with
// BMF_TOPDOWN the first row is the top one, else the bottom one).
HBITMAP EngCreateBitmap(SIZEL size, LONG rowBytes, ULONG format, FLONG flags, void* bits);
BOOL EngAssociateSurface(HSURF surface, HDEV device, FLONG hooks);
BOOL EngDeleteSurface(HSURF surface);
SURFOBJ* EngLockSurface(HSURF surface);
void EngUnlockSurface(SURFOBJ* surface);
BOOL EngEraseSurface(SURFOBJ* surface, RECTL* rect, ULONG color);

BOOL EngBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest,
               POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4);
BOOL EngCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest, POINTL* sourcePoint);
BOOL EngStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dest, RECTL* sourceRect,
                   POINTL* maskPoint, ULONG mode);
BOOL EngStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dest, RECTL* sourceRect,
                      POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, ROP4 rop4);

void* BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* brush, ULONG bytes);
void* BRUSHOBJ_pvGetRbrush(BRUSHOBJ* brush);
ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* brush);

ULONG CLIPOBJ_cEnumStart(CLIPOBJ* clip, BOOL all, ULONG type, ULONG direction, ULONG limit);
BOOL CLIPOBJ_bEnum(CLIPOBJ* clip, ULONG bytes, ULONG* rects);
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* clip);
void EngDeletePath(PATHOBJ* path);

void PATHOBJ_vEnumStart(PATHOBJ* path);
BOOL PATHOBJ_bEnum(PATHOBJ* path, PATHDATA* data);
void PATHOBJ_vGetBounds(PATHOBJ* path, RECTFX* bounds);

ULONG XLATEOBJ_iXlate(XLATEOBJ* xlate, ULONG color);
ULONG* XLATEOBJ_piVector(XLATEOBJ* xlate);
ULONG XLATEOBJ_cGetPalette(XLATEOBJ* xlate, ULONG which, ULONG count, ULONG* palette);

ULONG XFORMOBJ_iGetXform(XFORMOBJ* xform, XFORML* matrix);

void STROBJ_vEnumStart(STROBJ* string);
BOOL STROBJ_bEnum(STROBJ* string, ULONG* count, GLYPHPOS** glyphs);

ULONG FONTOBJ_cGetGlyphs(FONTOBJ* font, ULONG mode, ULONG count, HGLYPH* glyph, void** data);
IFIMETRICS* FONTOBJ_pifi(FONTOBJ* font);
