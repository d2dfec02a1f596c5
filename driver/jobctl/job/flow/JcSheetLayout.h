#pragma once
// How the pages of a job share a sheet: pages per sheet, the slot a page
// takes on an N-up sheet, the tiles of a poster and where each tile lies.
// The print pass, the preview and the sheet geometry all ask here.

#include <cstdint>

#include "platform/base/types/WinTypes.h"

struct JcJobContext;

// 4 for four-up, 2 for two-up, 1 without N-up (layoutFlags 0x8).
DWORD JcPagesPerSheet(const JcJobContext* job);
// The slot of the page at `position` (0 to pages - 1) of its group: the
// page-order table for four-up, the swap of page order 5 for two-up.
DWORD JcSlotOfPosition(const JcJobContext* job, DWORD position, DWORD pages);
// Tiles per logical page of a poster kind: -1 4, -2 9, -3 16, -4 2, else 1.
DWORD JcTileCountOfPosterKind(SHORT kind);
// The integer square root of a tile count (columns of a square poster).
DWORD JcTileColumns(DWORD tileCount);

// The resolutions of the sheet's own axes, dots per inch. The settings
// give the device's, across and down the paper; a sheet that the output
// module turns a quarter onto the device (landscape, and the turned sheets
// of two-up and of two-tile posters) has them the other way round. Where
// the two differ (1440 x 720 dpi) every length on the sheet is converted
// with the resolution of its own axis, so that it keeps its size on paper.
struct JcSheetResolution {
  LONG x;
  LONG y;
};
JcSheetResolution JcSheetResolutionOf(const JcJobContext* job);
// A length in 1/360 inch as pixels at `resolution`, truncated toward zero.
LONG JcSheetPixels(LONG value360, LONG resolution);
// Whether `across` pixels along the sheet's width are longer on paper than
// `down` pixels along its height (a count of pixels alone does not say).
bool JcLongerAcross(const JcSheetResolution& r, std::int64_t across, std::int64_t down);

// The binding margin (gutterWidth, and the back-side shift that carries it)
// is counted in pixels across the device; it lies along either axis of the
// sheet. `pixels` of that count as pixels of the sheet's width (x) and of
// its height (y).
struct JcSheetPixelPair {
  LONG x;
  LONG y;
};
JcSheetPixelPair JcDeviceAcrossOnSheet(const JcJobContext* job, LONG pixels);

// The overlap between poster tiles and the trim of their edges, in pixels
// of each axis of the sheet. `withGuides` adds the allowance of the guide
// lines (posterFlags 0x1).
struct JcPosterMargins {
  LONG overlapX, overlapY;
  LONG trimX, trimY;
};
JcPosterMargins JcPosterMarginsOf(const JcJobContext* job, bool withGuides);
// Where tile `tile` of the current poster starts on the enlarged page.
void JcPosterTileOffset(const JcJobContext* job, DWORD tile, LONG offset[2]);
