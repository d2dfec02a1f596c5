#pragma once
// The way up a picture file says its stored rows are to be shown, numbered
// as the orientation tag of Exif (and TIFF) numbers it: the stored row 0 is
// shown as the top (1 to 4) or as a side (5 to 8) of the picture, and the
// stored column 0 as its left, right, top or bottom. A camera that was held
// turned stores its pixels as its sensor saw them and says so here; every
// picture viewer shows such a photograph upright, and so does the program.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

constexpr int kOrientationAsStored = 1;  // stored row 0 at the top, column 0 at the left
constexpr int kOrientationLast = 8;

// Orientations 5 to 8 show the stored rows as columns: the picture shown is
// as wide as the stored one is high.
constexpr bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= kOrientationLast; }

// Where the stored pixel (x, y) of a picture stored width x height pixels
// (both counted from the top left) is shown.
struct ShownPoint {
  LONG x;
  LONG y;
};
ShownPoint ShownPosition(int orientation, LONG x, LONG y, LONG width, LONG height);

// The orientation of the primary picture that an Exif block gives: the
// payload of a JPEG's APP1 segment, "Exif" and two zero bytes followed by a
// TIFF header in either byte order and its first image directory. Outside
// bytes: every offset and count is checked against the block. The stored
// orientation (1) when the block is no Exif block, has no orientation tag,
// or gives a value outside 1 to 8.
int ReadExifOrientation(const BYTE* data, std::size_t size);
