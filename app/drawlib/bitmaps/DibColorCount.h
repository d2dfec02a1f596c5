#pragma once
// The palette size of a packed device-independent bitmap.

#include "platform/gdi/bitmaps/DibFormat.h"

// The used-colour count when not 0; else 2, 16 or 256 for 1, 4 or 8 bits
// per pixel; else 0.
int DibColorCount(const BITMAPINFOHEADER* header);
