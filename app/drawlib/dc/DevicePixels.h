#pragma once
// How a context's mapping makes logical units into device pixels, for the
// code that works in device pixels: glyph outlines come in them, and the
// clip outlines of pictures are made in them.

#include <cmath>

#include "app/drawlib/geometry/Geometry.h"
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
