#pragma once
// Drawing a bitmap with every pixel of one key colour left out, by the
// classic mask method (monochrome mask, inverted mask, AND and OR passes).
// The driver's pages draw their button pictures with it and the ink meter
// copies itself over its parent's background with it.

#include "platform/base/types/WinTypes.h"

// The bitmap is the one selected into `source`; width and height are
// device units of the source and become its logical units.
void DrawTransparentBitmap(HDC destination, LONG x, LONG y, HDC source, LONG width, LONG height, COLORREF key);
