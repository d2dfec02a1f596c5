#pragma once
// Our scan conversion of filled shapes into regions, following the pixel
// rules of the drawing calls: a pixel belongs to a polygon when its centre
// (x, y) lies inside it, with points on a left or top edge inside and on a
// right or bottom edge outside, so that two polygons sharing an edge never
// share a pixel and a rectangle (l, t, r, b) covers columns l..r-1 and rows
// t..b-1.

#include <functional>

#include "platform/gdi/devicecontext/DeviceDrawing.h"
#include "platform/gdi/regions/Region.h"

// Only the pixels inside `limit` are converted: drawing passes what can be
// seen (the surface within the clip region), so that a figure far larger
// than the surface costs no more than the surface; region objects, which
// are not tied to a surface, pass kRegionLimit.
//
// The limit of region objects: a square far larger than any surface (the
// image surfaces end at 32767 pixels a side) or any label in logical units.
constexpr RECT kRegionLimit{-65536, -65536, 65536, 65536};

// The pixels inside the polygons (each figure closed) by the fill rule
// ALTERNATE (odd crossings) or WINDING (non-zero winding number).
Region ScanConvertPolygons(const DeviceFigures& polygons, int fillMode, const RECT& limit);

// The same pixels as row spans [x0, x1) of row y, handed over row by row
// from the top, left to right within a row; the spans of a row never
// overlap. Only rows and columns inside `limit` are handed over.
void ScanPolygonSpans(const DeviceFigures& polygons, int fillMode, const RECT& limit,
                      const std::function<void(LONG y, LONG x0, LONG x1)>& span);

// The pixels of the rectangle (left, top, right, bottom) whose corners are
// quarter ellipses of the given full width and height, given in pixel-edge
// coordinates: the pixel (x, y) covers [x, x+1) x [y, y+1) and belongs to the
// shape when its centre lies strictly inside. An ellipse is the case
// cornerW = right - left, cornerH = bottom - top.
Region RoundRectRegion(double left, double top, double right, double bottom, double cornerW, double cornerH,
                       const RECT& limit);
