#pragma once
// Building a collage picture: which entries of a folder take part and in
// what order, the pictures reduced for placing, the rendering through a
// layout into a bitmap, and a colour for the area no picture covers that
// none of the pictures uses (the key colour, which later drawing treats as
// the uncovered part).

#include <functional>
#include <vector>

#include "app/browser/collage/CollageLayouts.h"
#include "platform/base/types/WinTypes.h"

class CDC;

// The collage canvas and the largest side a picture keeps before placing.
inline constexpr int kCollageSide = 1200;
inline constexpr int kCollagePictureSide = 600;
// The colour the canvas starts with before a free colour is known.
inline constexpr COLORREF kCollageStartKey = 0xFEFEFE;

// The entries of the collage in drawing order, from the selection in the
// order it was made: when fewer than the layout needs, unchosen entries of
// the folder are added at random (once all are chosen, chosen ones again),
// then the whole list is shuffled, so the selection decides which pictures
// take part but never where they go. `random` is the runtime library's
// generator in the program.
std::vector<int> ChooseCollageEntries(int entryCount, const std::vector<int>& selection, int layoutPictures,
                                      const std::function<int()>& random);

// Reduces a picture wider or higher than 600 pixels to fit 600 by 600
// keeping its proportions (nearest-neighbour resampling).
void ReduceCollagePicture(CDIB& picture);

// The layout drawn on a canvas of the background colour, read back as a
// packed bitmap: 8 bits with a 256-colour table when asked, else at the
// depth the display's bits per pixel give (9 or more 24, 5 to 8 8, 2 to 4
// 4, else 1). With a 24-bit result and a mask (one bit per pixel, most
// significant first, rows of (width + 7) / 8 bytes in the bitmap's stored
// order) every marked pixel is set to the background colour. Null when the
// context, the bitmap or the block cannot be made.
HGLOBAL RenderCollageBitmap(CDC* reference, const CollagePictures& pictures, int layout, int width, int height,
                            COLORREF background, BOOL eightBits, const BYTE* mask, int displayBits);

// The highest colour (red first, then green, then blue, each from 255
// down) that no pixel of the bitmap uses; 0xFEFEFE when every colour
// occurs. 1 when the search ran, 0 when the bitmap cannot be read.
int FindFreeColor(HGLOBAL dib, COLORREF* color);

// Marks in the mask every pixel whose colour differs between two 8-bit
// bitmaps of one size. 1 when written, 0 for other depths or sizes.
int MakeDifferenceMask(HGLOBAL a, HGLOBAL b, BYTE* mask);

// Bits per pixel times planes of the display.
int GetDisplayBitsPerPixel();

// The finished collage bitmap: rendered on 0xFEFEFE, then, when a free
// colour other than that exists, rendered again on it; on a display of 16
// bits per pixel the uncovered area is found from two 8-bit renderings on
// white and black and given exactly the key colour. *key gets the colour of
// the uncovered area. Null when memory runs out.
HGLOBAL MakeCollageBitmap(CDC* reference, const CollagePictures& pictures, int layout, int displayBits, COLORREF* key);
