/*
 * Draws a collage by working out a cell and an angle for each picture, sizing the picture to cover
 * the cell and clipping what sticks out. DrawCollage looks up a drawer by layout number, and each
 * drawer hands fixed parameters to a shared grid, ring or pie routine. Grids and rings draw
 * through DrawPictureInCell, which replaces the context's clip region and leaves none behind; pies
 * narrow the existing clip between SaveDC and RestoreDC. Where cells overlap, later pictures paint
 * over earlier ones.
 */
#include "app/browser/collage/CollageLayouts.h"

#include <algorithm>
#include <cmath>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/res/resource.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiObject.h"

namespace {

// A grid: its columns, the divisor of the canvas height that gives the
// cell height, whether it fills the bottom half only, and whether upright
// pictures are turned.
struct GridLayout {
  int columns;
  // Divides the whole canvas height even for a bottom-half grid, so 6 gives three rows in that
  // half.
  int rowDivisor;
  bool bottomOnly;
  int allowTurn;
};

// A ring: positions every 360 / divisions degrees from position `first`,
// at the radius, in cells of the size; `count` cells.
struct RingLayout {
  int divisions;
  int first;
  double radius;
  int cellWidth;
  int cellHeight;
  int count;
};

void DrawCollageGrid(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr,
                     const GridLayout& grid) {
  // Whole-number division leaves any remainder as a bare strip at the right or bottom; 1200
  // divides evenly in all the grids below.
  const int cellWidth = width / grid.columns;
  const int cellHeight = height / grid.rowDivisor;
  const int top = grid.bottomOnly ? height / 2 : 0;
  // Every picture is drawn; those beyond the layout's count fall below the
  // canvas.
  for (size_t i = 0; i < pictures.size(); ++i) {
    CDIB& picture = *pictures[i];
    // Cells fill row by row: in the 3 by 4 grid on 1200 pixels, picture 7 gets column 1, row 2, so
    // its cell starts at 400, 600.
    const int column = static_cast<int>(i) % grid.columns;
    const int row = static_cast<int>(i) / grid.columns;
    const int cellLeft = column * cellWidth;
    const int cellTop = top + row * cellHeight;
    int angle = 0;
    const SIZE size = FitPictureToCellTurned(picture.GetWidth(), picture.GetHeight(), cellWidth, cellHeight,
                                             grid.allowTurn, &angle);
    // The rectangle is the picture before turning, centred on the cell. An upright 300 by 600
    // picture in a 400 by 300 cell keeps that size and starts 50 right of and 150 above the cell's
    // corner; its quarter turn then covers 600 by 300.
    const int left = cellLeft + (cellWidth - size.cx) / 2;
    const int pictureTop = cellTop + (cellHeight - size.cy) / 2;
    const RECT rect{left, pictureTop, left + size.cx, pictureTop + size.cy};
    DrawPictureInCell(dc, cellLeft, cellTop, cellWidth, cellHeight, picture, rect, attr, angle);
  }
}

void DrawCollageRing(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr,
                     const RingLayout& ring) {
  const int cx = width / 2;
  const int cy = height / 2;
  // Unlike the grid, a ring ignores pictures beyond its count, which would otherwise land on cells
  // already used or outside the arc.
  const size_t count = std::min(pictures.size(), static_cast<size_t>(ring.count));
  for (size_t i = 0; i < count; ++i) {
    CDIB& picture = *pictures[i];
    // For the five-cell half ring, picture 0 is at 2 * 360 / 8 = 90 degrees and picture 4 at 270,
    // so the arc runs from 3 o'clock through the bottom to 9 o'clock.
    const double t = DegreesToRadians((static_cast<double>(i) + ring.first) * 360.0 / ring.divisions);
    const int x = static_cast<int>(cx + ring.radius * std::sin(t));
    // The cosine is subtracted because y grows downwards, which puts 0 degrees at the top.
    const int y = static_cast<int>(cy - ring.radius * std::cos(t));
    int angle = 0;
    const SIZE size =
        FitPictureToCellTurned(picture.GetWidth(), picture.GetHeight(), ring.cellWidth, ring.cellHeight, 1, &angle);
    const RECT rect{x - size.cx / 2, y - size.cy / 2, x - size.cx / 2 + size.cx, y - size.cy / 2 + size.cy};
    DrawPictureInCell(dc, x - ring.cellWidth / 2, y - ring.cellHeight / 2, ring.cellWidth, ring.cellHeight, picture,
                      rect, attr, angle);
  }
}

POINT Truncated(const DPOINT& p) { return POINT{static_cast<LONG>(p.x), static_cast<LONG>(p.y)}; }

// The pies: n wedges of the disc, each showing its picture with the top
// edge away from the centre.
void DrawCollagePie(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr, int n) {
  const double radius = std::min(width, height) * 0.5;
  // Half of a wedge's opening: 45 degrees for four wedges, 22.5 for eight.
  const double half = 180.0 / n;
  const double cx = width / 2;
  const double cy = height / 2;
  // The cell is as wide as the chord across the wedge at the rim and as high as the radius: on
  // 1200 pixels, 849 by 600 for four wedges and 459 by 600 for eight.
  const int cellWidth = RoundHalfAway(2 * radius * std::sin(DegreesToRadians(half)));
  const int cellHeight = RoundHalfAway(radius);

  const int outer = dc->SaveDC();
  // Nothing of any wedge shows outside the disc.
  RECT disc{static_cast<LONG>(cx - radius), static_cast<LONG>(cy - radius), static_cast<LONG>(cx + radius),
            static_cast<LONG>(cy + radius)};
  // Clip regions are in device units while drawing uses logical ones, so the outlines are
  // converted before a region is made from them.
  dc->LPtoDP(&disc);
  CRgn discRegion;
  discRegion.CreateEllipticRgnIndirect(&disc);
  dc->SelectClipRgn(&discRegion, RGN_AND);

  const size_t wedges = std::min(pictures.size(), static_cast<size_t>(n));
  for (size_t i = 0; i < wedges; ++i) {
    CDIB& picture = *pictures[i];
    const double t = static_cast<double>(i) * 360.0 / n;
    const double tr = DegreesToRadians(t);
    // The middle of the wedge's axis, half a radius out, so that a cell one radius high reaches
    // from the centre to the rim.
    const POINT p{static_cast<LONG>(cx + radius / 2 * std::sin(tr)), static_cast<LONG>(cy - radius / 2 * std::cos(tr))};
    // Wedges advance clockwise but the drawing angle is counterclockwise, hence the subtraction:
    // wedge 1 of 4 gets 270, and wedge 0 gets 360, a full turn. The whole-number step matches t
    // only when n divides 360, as 4 and 8 do.
    const int angle = 360 - static_cast<int>(i) * (360 / n);
    const SIZE size = FitPictureToCell(picture.GetWidth(), picture.GetHeight(), cellWidth, cellHeight);

    // Each wedge narrows the clip further, so without a save and restore of its own the next wedge
    // would be cut to the overlap of both.
    const int inner = dc->SaveDC();
    // The cell turned with the picture.
    DPOINT corners[4];
    const double left = p.x - cellWidth / 2;
    const double top = p.y - cellHeight / 2;
    RotateDRectCorners(DegreesToRadians(angle), left, top, left + cellWidth, top + cellHeight, corners);
    POINT cell[4];
    for (int k = 0; k < 4; ++k) cell[k] = Truncated(corners[k]);
    dc->LPtoDP(cell, 4);
    CRgn cellRegion;
    cellRegion.CreatePolygonRgn(cell, 4, ALTERNATE);
    // The wedge's triangle, whose far side touches the rim at the wedge's
    // middle, so that it holds the whole sector.
    const double reach = radius / std::cos(DegreesToRadians(half));
    POINT triangle[3] = {{static_cast<LONG>(cx), static_cast<LONG>(cy)}, {}, {}};
    for (int k = 0; k < 2; ++k) {
      const double a = DegreesToRadians(k == 0 ? t - half : t + half);
      triangle[k + 1] = POINT{static_cast<LONG>(cx + reach * std::sin(a)), static_cast<LONG>(cy - reach * std::cos(a))};
    }
    dc->LPtoDP(triangle, 3);
    CRgn triangleRegion;
    triangleRegion.CreatePolygonRgn(triangle, 3, ALTERNATE);
    // The disc is already in the clip, so what remains visible is the cell, the triangle and the
    // disc in common.
    cellRegion.CombineRgn(&cellRegion, &triangleRegion, RGN_AND);
    dc->SelectClipRgn(&cellRegion, RGN_AND);

    const int pictureLeft = p.x - size.cx / 2;
    const int pictureTop = p.y - size.cy / 2;
    picture.DrawWithAttributes(dc, pictureLeft, pictureTop, pictureLeft + size.cx, pictureTop + size.cy, attr, 0, angle,
                               TRUE, TRUE, FALSE, FALSE);
    dc->RestoreDC(inner);
  }
  // Gives the caller back the clip region it had on entry.
  dc->RestoreDC(outer);
}

constexpr GridLayout kGrid2x2{2, 2, false, 0};
constexpr GridLayout kGrid3x4{3, 4, false, 1};
constexpr GridLayout kGrid3x2Bottom{3, 4, true, 1};
// On 1200 pixels the cells are 240 by 200, in rows starting at 600, 800 and 1000.
constexpr GridLayout kGrid5x3Bottom{5, 6, true, 1};
// Ring radii and cells are fixed pixel sizes that do not follow the canvas. At 1200 the top cell
// of this ring is centred at y = 200 and spans 110 to 290.
constexpr RingLayout kRing8{8, 0, 400, 240, 180, 8};
constexpr RingLayout kRing12{12, 0, 430, 180, 135, 12};
constexpr RingLayout kHalfRing5{8, 2, 400, 240, 180, 5};
constexpr RingLayout kHalfRing7{12, 3, 430, 180, 135, 7};

using LayoutDrawer = void (*)(CDC*, int, int, const CollagePictures&, const IMAGE_ATTR*);
// Indexed by layout number in step with CollageLayouts, so a row moved or added in one table must
// be matched in the other.
constexpr LayoutDrawer kDrawers[kCollageLayoutCount] = {
    DrawCollage2x2FullPage, DrawCollage3x4FullPage, DrawCollage3x2BottomOnly, DrawCollage5x3BottomOnly,
    DrawCollagePie4,        DrawCollagePie8,        DrawCollageRing8,         DrawCollageRing12,
    DrawCollageHalfRing5,   DrawCollageHalfRing7};

}  // namespace

// The picture count has to agree with the drawer's own parameters, such as 5 columns by 3 rows for
// 15.
const COLLAGE_LAYOUT CollageLayouts[kCollageLayoutCount] = {
    {IDI_COLLAGE_2X2_FULL, IDS_COLLAGE_2X2_FULL, 4},       {IDI_COLLAGE_3X4_FULL, IDS_COLLAGE_3X4_FULL, 12},
    {IDI_COLLAGE_3X2_BOTTOM, IDS_COLLAGE_3X2_BOTTOM, 6},   {IDI_COLLAGE_5X3_BOTTOM, IDS_COLLAGE_5X3_BOTTOM, 15},
    {IDI_COLLAGE_PIE_4, IDS_COLLAGE_PIE_4, 4},             {IDI_COLLAGE_PIE_8, IDS_COLLAGE_PIE_8, 8},
    {IDI_COLLAGE_RING_8, IDS_COLLAGE_RING_8, 8},           {IDI_COLLAGE_RING_12, IDS_COLLAGE_RING_12, 12},
    {IDI_COLLAGE_HALF_RING_5, IDS_COLLAGE_HALF_RING_5, 5}, {IDI_COLLAGE_HALF_RING_7, IDS_COLLAGE_HALF_RING_7, 7}};

void DrawCollage(CDC* dc, int width, int height, int layout, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  if (layout < 0 || layout >= kCollageLayoutCount) return;
  kDrawers[layout](dc, width, height, pictures, attr);
}

SIZE FitPictureToCell(int pictureWidth, int pictureHeight, int cellWidth, int cellHeight) {
  // A picture without a size gets the cell's, which also avoids dividing by zero.
  if (pictureWidth <= 0 || pictureHeight <= 0) return SIZE{cellWidth, cellHeight};
  double width = cellWidth;
  double height = std::trunc(static_cast<double>(pictureHeight) * cellWidth / pictureWidth);
  // Width is matched first, and height takes over if that leaves a gap: 1000 by 500 in a 400 by
  // 300 cell would be only 200 high, so it becomes 600 by 300.
  if (height < cellHeight) {
    height = cellHeight;
    width = std::trunc(static_cast<double>(pictureWidth) * cellHeight / pictureHeight);
  }
  return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

SIZE FitPictureToCellTurned(int pictureWidth, int pictureHeight, int cellWidth, int cellHeight, int allowTurn,
                            int* angle) {
  if (allowTurn != 1 || pictureWidth >= pictureHeight) {
    *angle = 0;
    return FitPictureToCell(pictureWidth, pictureHeight, cellWidth, cellHeight);
  }
  // The fit is made with the sides swapped, as the picture will lie once turned, and the result is
  // swapped back for the unturned rectangle.
  const SIZE turned = FitPictureToCell(pictureHeight, pictureWidth, cellWidth, cellHeight);
  *angle = 90;
  return SIZE{turned.cy, turned.cx};
}

void DrawPictureInCell(CDC* dc, int cellLeft, int cellTop, int cellWidth, int cellHeight, CDIB& picture,
                       const RECT& pictureRect, const IMAGE_ATTR* attr, int angle) {
  CRgn cell;
  cell.CreateRectRgn(cellLeft, cellTop, cellLeft + cellWidth, cellTop + cellHeight);
  // Replaces any clip the caller had set, and the null region afterwards removes clipping
  // altogether, so a caller needing its own clip must save it.
  dc->SelectClipRgn(&cell);
  picture.DrawWithAttributes(dc, pictureRect.left, pictureRect.top, pictureRect.right, pictureRect.bottom, attr, 0,
                             angle, TRUE, TRUE, FALSE, FALSE);
  dc->SelectClipRgn(nullptr);
}

void DrawCollage2x2FullPage(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollageGrid(dc, width, height, pictures, attr, kGrid2x2);
}
void DrawCollage3x4FullPage(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollageGrid(dc, width, height, pictures, attr, kGrid3x4);
}
void DrawCollage3x2BottomOnly(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollageGrid(dc, width, height, pictures, attr, kGrid3x2Bottom);
}
void DrawCollage5x3BottomOnly(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollageGrid(dc, width, height, pictures, attr, kGrid5x3Bottom);
}
// The wedges are centred on 12, 3, 6 and 9 o'clock.
void DrawCollagePie4(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollagePie(dc, width, height, pictures, attr, 4);
}
void DrawCollagePie8(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollagePie(dc, width, height, pictures, attr, 8);
}
void DrawCollageRing8(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollageRing(dc, width, height, pictures, attr, kRing8);
}
void DrawCollageRing12(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollageRing(dc, width, height, pictures, attr, kRing12);
}
void DrawCollageHalfRing5(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollageRing(dc, width, height, pictures, attr, kHalfRing5);
}
void DrawCollageHalfRing7(CDC* dc, int width, int height, const CollagePictures& pictures, const IMAGE_ATTR* attr) {
  DrawCollageRing(dc, width, height, pictures, attr, kHalfRing7);
}
