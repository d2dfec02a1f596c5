#pragma once
// Questions about packed device-independent bitmaps held in memory (an
// info header, its colour table, the pixel rows), their palettes, and the
// resource bitmaps of the sheet drawn with its shared palette.

#include "platform/base/types/WinTypes.h"
#include "platform/gdi/bitmaps/DibFormat.h"

struct SheetContext;

// 2, 16 or 256 for 1, 4 or 8 bits (biClrUsed when set), else 0; a 12-byte
// header is read by its own layout.
DWORD GetDibColorCount(const void* header);
LONG GetDibWidth(const void* header);
LONG GetDibHeight(const void* header);  // |biHeight|
DWORD GetDibColorTableSize(const void* header);
const BYTE* GetDibBits(const void* header);
HPALETTE CreateDibPalette(const void* header);
// The bitmap of the common module made with the sheet's shared palette
// (made from the first bitmap drawn); 1 when the bitmap was made.
BOOL LoadResourceBitmap(SheetContext* context, UINT bitmapId, HBITMAP* bitmap, HDC dc);
