#pragma once
// The collage layouts: ten fixed ways to place an ordered list of pictures
// on a canvas of a given size (the collage page uses 1200 by 1200 pixels):
// grids over the whole square or its bottom half, pie wedges that fill the
// disc, and rings of small cells around the centre. Picture i goes to cell
// i. Every picture covers its cell (what sticks out is clipped), upright
// pictures in landscape cells are turned by a quarter turn where the
// layout allows it. Lengths are canvas pixels; the context must map one
// logical unit onto one device pixel. Angles of positions are measured
// from 12 o'clock, clockwise.

#include <memory>
#include <vector>

#include "platform/base/types/WinTypes.h"

class CDC;
class CDIB;
struct IMAGE_ATTR;

// A row of the layout table: the pattern's icon, its name string and how
// many pictures it shows. The row index is the layout number.
struct COLLAGE_LAYOUT {
  UINT icon;
  UINT name;
  int pictures;
};
inline constexpr int kCollageLayoutCount = 10;
extern const COLLAGE_LAYOUT CollageLayouts[kCollageLayoutCount];

// The pictures of a collage, owned by whoever builds it.
using CollagePictures = std::vector<std::unique_ptr<CDIB>>;

// Draws the layout; a number outside the table draws nothing. The
// attributes go to every picture's drawing (none: plain).
void DrawCollage(CDC* dc, int width, int height, int layout, const CollagePictures& pictures, const IMAGE_ATTR* attr);

// The size at which the picture covers the cell, keeping its proportions.
SIZE FitPictureToCell(int pictureWidth, int pictureHeight, int cellWidth, int cellHeight);
// The same, turning an upright picture by 90 degrees when allowTurn is 1:
// the size is then the picture's own orientation, which turned covers the
// cell. *angle gets 0 or 90.
SIZE FitPictureToCellTurned(int pictureWidth, int pictureHeight, int cellWidth, int cellHeight, int allowTurn,
                            int* angle);
// The picture drawn into its rectangle turned by the angle (degrees,
// counterclockwise), clipped to the cell alone.
void DrawPictureInCell(CDC* dc, int cellLeft, int cellTop, int cellWidth, int cellHeight, CDIB& picture,
                       const RECT& pictureRect, const IMAGE_ATTR* attr, int angle);

// The ten layouts of the table.
void DrawCollage2x2FullPage(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
void DrawCollage3x4FullPage(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
void DrawCollage3x2BottomOnly(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
void DrawCollage5x3BottomOnly(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
void DrawCollagePie4(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
void DrawCollagePie8(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
void DrawCollageRing8(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
void DrawCollageRing12(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
void DrawCollageHalfRing5(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
void DrawCollageHalfRing7(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr);
