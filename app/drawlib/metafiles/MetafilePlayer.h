#pragma once
// Our player of Windows metafiles (WMF, the 16-bit records) and enhanced
// metafiles (EMF) on the drawing layer. It plays the records pictures and
// clip art use: header, object creation, selection and deletion (pens,
// brushes and fonts; palettes and regions hold their slots), stock objects,
// lines, polylines, polygons, poly-polygons, Beziers, rectangles, rounded
// rectangles, ellipses, arcs, pies and chords, text, DIB blits, clip
// rectangles, the mapping records and save/restore. Other records are
// skipped; a record whose size
// does not fit what is left ends the play, so a damaged file never makes the
// player read outside its bits.
//
// Coordinates are mapped by the player itself, from the metafile's own
// window (WMF: its window origin and extent records, or the bounds it was
// given; EMF: its logical mapping onto the frame of its header) to the
// destination rectangle in the caller's logical units; the caller's mapping
// mode is left alone.

#include "platform/base/types/WinTypes.h"

class CDC;

// WMF bits begin at the 18-byte metafile header (no placeable header);
// `bounds` is the picture's rectangle in metafile units.
void PlayWindowsMetafile(CDC* dc, const BYTE* bits, DWORD size, const RECT& bounds, const RECT& dest);
// EMF bits begin at the EMR_HEADER record.
void PlayEnhancedMetafile(CDC* dc, const BYTE* bits, DWORD size, const RECT& dest);
