#pragma once
// The records a device context hands to its device: geometry in device
// pixels, the pen and the paint of one call, and the device's capabilities.
// Device coordinates put the centre of pixel (x, y) at the point (x, y), as
// the drawing calls count pixels; a filled polygon covers the pixels whose
// centre lies inside it, left and top edges included, right and bottom
// edges excluded.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/types/WinTypes.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/regions/Region.h"

struct DevicePoint {
  double x;
  double y;
};

struct DeviceFigure {
  std::vector<DevicePoint> points;
  bool closed = false;
};
using DeviceFigures = std::vector<DeviceFigure>;

// A pen resolved to device pixels.
struct PenSpec {
  bool visible = true;
  DWORD style = PS_SOLID;          // PS_SOLID .. PS_USERSTYLE (PS_NULL gives visible false)
  bool geometric = false;          // wide or ExtCreatePen geometric pen
  double width = 1.0;              // device pixels across; thin pens are 1
  // Device pixels down, for a pen that is round on paper but not in pixels
  // (a device whose two resolutions differ); 0: as high as wide.
  double height = 0.0;
  DWORD endCap = PS_ENDCAP_ROUND;
  DWORD join = PS_JOIN_ROUND;
  COLORREF color = 0;
  std::vector<DWORD> userStyle;    // dash lengths of PS_USERSTYLE, device pixels across
  // The device's resolutions across and down, for a thin styled pen on a
  // device whose pixels are not square: its dashes then keep their length
  // on paper down the device as across. 0: each pixel step counts one.
  DWORD dotsAcross = 0;
  DWORD dotsDown = 0;
  bool opaqueGaps = false;         // gaps of styled thin pens drawn in gapColor
  COLORREF gapColor = 0xFFFFFF;
  double miterLimit = 10.0;

  // The pen's extent down the device.
  double Height() const { return height > 0.0 ? height : width; }
};

// What a brush (or a pen's colour) paints at each pixel.
struct PaintSource {
  enum class Kind { None, Solid, Pattern };
  Kind kind = Kind::None;
  COLORREF color = 0;
  // Pattern: a tile of device pixels (0x00RRGGBB) repeated from the brush
  // origin; a pixel whose opaque flag is 0 is left alone (the gaps of a
  // hatch drawn in TRANSPARENT mode).
  int width = 0;
  int height = 0;
  std::shared_ptr<const std::vector<uint32_t>> pixels;
  std::shared_ptr<const std::vector<uint8_t>> opaque;
  int originX = 0;
  int originY = 0;

  static PaintSource Solid(COLORREF c) {
    PaintSource s;
    s.kind = Kind::Solid;
    s.color = c;
    return s;
  }
};

// One filled and/or outlined figure. The device fills first, then outlines;
// a raster device paints the brush only where the pen does not, so every
// pixel is touched once and a raster operation such as XOR undoes itself.
struct FigureDraw {
  DeviceFigures fill;                 // polygons, closed implicitly
  int fillMode = ALTERNATE;
  std::optional<Region> fillRegion;   // exact pixels where known (ellipses, rectangles, regions)
  PaintSource brush;                  // Kind::None: no fill
  DeviceFigures outline;
  PenSpec pen;                        // visible false: no outline
  int rop2 = R2_COPYPEN;
};

// Pixels in the layout of the image surfaces: 32-bit words 0x00RRGGBB, rows
// top to bottom; stride in words.
struct PixelView {
  const uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  bool monochrome = false;  // a 1-bit bitmap: black pixels are 0, white 1
  // The picture's own rows when it came from a DIB of 1, 4 or 8 bits per
  // pixel (null otherwise): top row first, `indexStride` bytes apart
  // (negative for a DIB stored bottom up), with its colour table as pixel
  // words, 2^indexBits of them. A printer takes the picture in the depth it
  // has, as its driver tells a one-bit mask from a picture by it.
  const BYTE* indexed = nullptr;
  std::ptrdiff_t indexStride = 0;
  int indexBits = 0;
  const uint32_t* indexColours = nullptr;
};

// A bit-block transfer. The rectangles are device pixels as (x, y, width,
// height) packed into RECT fields left, top, right = width, bottom = height;
// a negative width or height mirrors.
struct BltDraw {
  LONG dstX = 0, dstY = 0, dstW = 0, dstH = 0;
  LONG srcX = 0, srcY = 0, srcW = 0, srcH = 0;
  PixelView source;              // data null: the operation uses no source
  DWORD rop = SRCCOPY;
  PaintSource brush;
  int stretchMode = COLORONCOLOR;
  COLORREF textColor = 0;        // monochrome source: 0 bits take the text colour
  COLORREF bkColor = 0xFFFFFF;   // and 1 bits the background colour
  // A colour context blitted onto a monochrome bitmap: its pixels of this
  // colour (the source context's background colour) become white, all
  // others black, as the mask idioms of the callers expect. 0xFFFFFFFF
  // (bits drawn from memory) keeps the colours.
  COLORREF sourceBkColor = 0xFFFFFFFF;
};

struct DeviceCaps {
  int technology = DT_RASDISPLAY;
  int logPixelsX = 96;
  int logPixelsY = 96;
  int horzRes = 0;              // printable (or drawable) area in pixels
  int vertRes = 0;
  int horzSizeMm = 0;           // the same in millimetres
  int vertSizeMm = 0;
  int physicalWidth = 0;        // whole page in pixels (printers)
  int physicalHeight = 0;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
  int bitsPixel = 32;
  int planes = 1;
  int numColors = -1;
  int rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                   RC_STRETCHBLT | RC_STRETCHDIB;
  bool printing = false;

  // Capabilities of a 32-bit display-like surface of the given size.
  static DeviceCaps Display(int width, int height, int dpi = 96);
};
