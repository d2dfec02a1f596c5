#pragma once
// Text output on a device context, as ExtTextOut does it: the run is laid
// out by the context's font, alignment and character extra (or the caller's
// distances); its background is filled (the ETO_OPAQUE rectangle, or the
// text cell in OPAQUE mode); its glyphs, underline and strike-out become
// anti-aliased coverage painted in the text colour with the context's raster
// operation and clip (a colour glyph painted in its own colours over them),
// or outlines added to the open path; TA_UPDATECP moves the current
// position past it.
//
// Glyph origins sit on pixel corners, as glyph metrics count them: a
// baseline at device row y runs along the top edge of that row, so a glyph's
// black box (GGO_METRICS) covers exactly the pixels it is drawn on.

#include "platform/base/strings/WideString.h"
#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/text/output/GdiText.h"

// x, y, rect and dx are logical; dx has one distance per UTF-16 unit.
// underlineUnit names a unit to underline (DrawText's prefix mark), or -1.
// FALSE when no font can be realised.
BOOL OutputText(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, WStringView text, const int* dx,
                int underlineUnit = -1);
