#pragma once
// How the pages of a job share a sheet: pages per sheet, the slot a page
// takes on an N-up sheet, the tiles of a poster and where each tile lies.
// The print pass, the preview and the sheet geometry all ask here.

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

// The overlap between poster tiles and the trim of their edges, device
// pixels. `withGuides` adds the allowance of the guide lines (posterFlags 0x1).
struct JcPosterMargins {
  LONG overlap;
  LONG trim;
};
JcPosterMargins JcPosterMarginsOf(const JcJobContext* job, bool withGuides);
// Where tile `tile` of the current poster starts on the enlarged page.
void JcPosterTileOffset(const JcJobContext* job, DWORD tile, LONG offset[2]);
