#pragma once
// The watermark of a page: a bitmap mark from the user's BMP file or a
// built-in mark of the stamp resource library, faded, fitted to the page at
// its size percentage, placed by its position code and offsets, and drawn
// through an image record whose raster code ANDs it with the page (so its
// white leaves the page as it is).

#include "platform/base/types/WinTypes.h"

struct JcPageContext;

// The resource type of the built-in marks (each a whole BMP file).
constexpr WORD kStampResourceType = 16000;

// Where a mark of bw x bh pixels lands on a page of pw x ph at `size`
// percent: its rectangle {left, top, right, bottom}. Offsets are percent of
// the page, hundredths of a percent when `fineOffsets` (sheet layouts).
// The mark's pixels are square; the page's are those of the sheet, `across`
// and `down` dots per inch, so that where the two differ (1440 x 720 dpi)
// the mark keeps its shape on paper.
struct JcStampPlace {
  LONG left, top, right, bottom;
};
JcStampPlace JcPlaceStamp(DWORD pw, DWORD ph, DWORD bw, DWORD bh, SHORT size, SHORT position, SHORT xOffset,
                          SHORT yOffset, bool fineOffsets, LONG across, LONG down);

// 1 drawn or nothing to draw; 0 on failure (error bit 0x8 for a user file
// that cannot be read, 0x1 for a mapping or memory failure; none for a
// missing built-in mark).
int JcLoadStampBitmap(JcPageContext* page);
