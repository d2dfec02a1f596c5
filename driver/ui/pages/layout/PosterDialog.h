#pragma once
// The poster settings (modal dialog 3600) of layout modes -1 to -3 and of
// one page over two sheets (-4): the poster drawn in control 3602 as a grid
// of numbered tiles, each with its slice of a sample picture; a click on a
// tile leaves it out of the print or brings it back (never all of them);
// 3604 to 3606 choose the guide marks printed on the tiles. The settings
// change while it is open; Cancel restores the DEVMODE taken when it
// opened.

#include "driver/ui/sheetsupport/preview/PreviewLayout.h"
#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

struct SheetContext;

INT_PTR PosterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The tile mask after a click on tile k: bit k toggled, unless that would
// leave no tile printed, which keeps the old mask.
DWORD TogglePosterTile(DWORD mask, LONG tile, LONG layoutMode);

// The sketch of the poster in control 3602 (content[k] is tile k).
void ComputePosterSketch(HWND dialog, const SheetContext* context, PreviewLayout* layout);
void ComputePosterSheet(const SheetContext* context, PreviewLayout* layout, const RECT& client);
void ComputePosterTiles(const SheetContext* context, PreviewLayout* layout);
void FitPosterTileImages(const SheetContext* context, PreviewLayout* layout);
void PaintPosterSketch(HWND dialog, SheetContext* context);
