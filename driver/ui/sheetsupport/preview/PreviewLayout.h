#pragma once
// The geometry of the page sketch that the settings preview, the layout
// page and the poster dialog draw: the sheet as it leaves the printer, the
// pages or poster tiles on it with their folded corners, the printable area
// in each, and the rectangles the document's image fills. Paper sizes and
// margins are in 1/360 inch, everything else in pixels of the target
// context. All arithmetic is 32-bit with division toward zero, in the
// order of the steps; a side of zero length stops the steps that divide
// by it, so a sketch of an unknown paper stays empty.

#include "platform/base/types/WinTypes.h"

struct SheetContext;

struct PreviewLayout {
  RECT frame;  // set by the caller
  HDC hdc;     // set by the caller
  RECT area;
  SIZE paperSize;
  SIZE pageSize;
  SIZE documentSize;
  RECT paperMargins;
  RECT pageMargins;
  RECT documentMargins;
  RECT cells[4][4];  // [row][column]
  POINT outlines[4][4][6];
  RECT printable[4][4];
  RECT content[16];
  RECT image[16];
};

// The first 56 bytes of a model paper entry or of a user paper.
struct PaperRecord56 {
  BYTE bytes[56];
};

BOOL ComputeSketchPaperFrame(const SheetContext* context, LONG paperId, PreviewLayout* layout);
BOOL ComputeSketchMargins(const SheetContext* context, LONG paperId, PreviewLayout* layout);
BOOL ComputeSketchDocumentFrame(const SheetContext* context, LONG paperId, PreviewLayout* layout);
// For a filled frame and hdc; square chooses the layout page's large area.
BOOL ComputeSketchLayout(const SheetContext* context, PreviewLayout* layout, BOOL square);

// The steps.
LONG FindPaperRecord(const SheetContext* context, LONG paperId, PaperRecord56* record, BOOL* isUser);
void ComputePaperExtent(const SheetContext* context, const PaperRecord56& record, BOOL isUser, SIZE* size);
void ComputePanelSketchArea(const SheetContext* context, PreviewLayout* layout);
void ComputeSheetAndTiles(const SheetContext* context, PreviewLayout* layout);
void ComputeBookletSheet(const SheetContext* context, PreviewLayout* layout);
// -1 for a layout mode without pages (0 and unknown modes).
LONG GetFoldedCornerKind(const SheetContext* context);
void BuildPageOutline(const RECT& cell, POINT points[6], LONG kind);
void BuildPageOutlines(const SheetContext* context, PreviewLayout* layout);
void ComputePrintableAreas(const SheetContext* context, PreviewLayout* layout);
void ComputeBookletPrintableArea(const SheetContext* context, PreviewLayout* layout);
void ComputePosterExtent(const SheetContext* context, PreviewLayout* layout);
void SplitPrintableArea(const SheetContext* context, const PreviewLayout* layout, RECT rects[4]);
void ComputeNupContentRects(const SheetContext* context, PreviewLayout* layout);
void ComputePosterImageRect(const SheetContext* context, PreviewLayout* layout);
void ComputeNupImageRects(const SheetContext* context, PreviewLayout* layout);
BOOL SettingsAspectBelowDouble(const SheetContext* context);
BOOL SettingsShapeAcrossOrientation(const SheetContext* context);

// The sketch's tiles per side (1 for one page, |mode| + 1 for posters, 2
// for one page over two sheets), pages per sheet, and the cells in use.
LONG SketchTilesPerSide(LONG layoutMode);
LONG SketchPagesPerSheet(LONG layoutMode);
template <typename Visit>
void ForEachSketchCell(LONG layoutMode, bool across, Visit visit) {
  if (layoutMode == -4) {
    visit(0, 0);
    if (across) visit(1, 0);
    else visit(0, 1);
    return;
  }
  const LONG n = SketchTilesPerSide(layoutMode);
  for (LONG i = 0; i < n; ++i)
    for (LONG j = 0; j < n; ++j) visit(i, j);
}
