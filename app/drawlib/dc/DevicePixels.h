#pragma once
// How a context's mapping makes logical units into device pixels, for the
// code that works in device pixels: glyph outlines come in them, the clip
// outlines of pictures are made in them, and so is the band a bitmap is
// inverted in over.

#include <cmath>

#include "app/drawlib/geometry/Geometry.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/gdi/devicecontext/DC.h"

// Logical units per device pixel along x and y (signed, as the mapping
// turns them), for converting glyph outlines, which come in device pixels
// relative to their origin.
inline DPOINT LogicalPerDevicePixel(const CDC* dc) {
  constexpr int kSpan = 1 << 16;
  POINT p[2] = {{0, 0}, {kSpan, kSpan}};
  dc->DPtoLP(p, 2);
  return {static_cast<double>(p[1].x - p[0].x) / kSpan, static_cast<double>(p[1].y - p[0].y) / kSpan};
}

// The device pixels across that are as long as one pixel down, under the
// context's mapping: 1 where they are square, 2 on a sheet of 1440 x 720
// dpi. A turn made in device pixels is made in square ones (x divided by
// it), so that it turns as on paper.
inline double DevicePixelAspect(const CDC* dc) {
  const DPOINT unit = LogicalPerDevicePixel(dc);
  return unit.x != 0 && unit.y != 0 ? std::fabs(unit.y / unit.x) : 1.0;
}

// The rectangle in device pixels around what the context's clip lets
// through, made into `band`: the band over which a bitmap is inverted in,
// and out again, while its figure is painted black between, for devices
// that clip a bitmap only to a rectangle. It is taken from the clip in
// device pixels itself: the clip box in logical units, mapped back, can
// come out a pixel short where a unit is no whole number of pixels (a
// printer's 720 dpi), and the black painted in that pixel's column or row
// would stay black. FALSE without a clip: nothing bounds the band then.
inline BOOL ClipBandRegion(const CDC* dc, CRgn* band) {
  CRgn clip;
  RECT box{};
  if (!clip.CreateRectRgn(0, 0, 0, 0) || ::GetClipRgn(dc->m_hDC, clip) != 1 || clip.GetRgnBox(&box) == ERROR) {
    return FALSE;
  }
  return band->CreateRectRgnIndirect(&box);
}
