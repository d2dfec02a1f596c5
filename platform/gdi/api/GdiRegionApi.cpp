// Region objects.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiObjectTable.h"
#include "platform/gdi/regions/ScanConverter.h"

namespace {

// The object table takes ownership of the new object, so a caller holds nothing but the handle.
// The rectangle, ellipse, rounded and polygon creators end here.
HRGN AddRegion(Region region) {
  auto object = std::make_unique<RegionObject>();
  object->region = std::move(region);
  return static_cast<HRGN>(GdiObjectTable::Instance().Add(std::move(object)));
}

// Sorts each pair of edges, so callers may give the corners in either order: (10, 20, 4, 5)
// becomes {4, 5, 10, 20}. Equal edges stay equal and give a box without area.
RECT Ordered(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) { return AddRegion(Region(Ordered(l, t, r, b))); }

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// The ellipse inscribed in the pixel box: the pixels whose centres lie
// inside it.
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  RECT box = Ordered(l, t, r, b);
  // A corner ellipse as wide and as high as the box leaves no straight edge between the corners,
  // which makes the rounded rectangle a full ellipse.
  return AddRegion(RoundRectRegion(box.left, box.top, box.right, box.bottom, box.right - box.left,
                                   box.bottom - box.top, kRegionLimit));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
  return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  RECT box = Ordered(l, t, r, b);
  // Only the size of the corner ellipse counts, not its sign. Converting to double before taking
  // the absolute value keeps the most negative int from overflowing.
  return AddRegion(RoundRectRegion(box.left, box.top, box.right, box.bottom, std::fabs(double(w)), std::fabs(double(h)),
                                   kRegionLimit));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // One polygon is the poly-polygon case with a single count, so a negative count or an unknown
  // fill mode is refused there.
  INT counts[1] = {count};
  return CreatePolyPolygonRgn(points, counts, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
  if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  DeviceFigures figures;
  // Runs on across polygons and is not reset: counts {3, 4} take points 0 to 2 for the first
  // figure and 3 to 6 for the second. The points array must hold the sum of all counts.
  size_t next = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return nullptr;
    DeviceFigure figure;
    figure.closed = true;
    for (int k = 0; k < counts[i]; ++k, ++next) {
      figure.points.push_back(DevicePoint{static_cast<double>(points[next].x), static_cast<double>(points[next].y)});
    }
    figures.push_back(std::move(figure));
  }
  return AddRegion(ScanConvertPolygons(figures, fillMode, kRegionLimit));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  RegionObject* d = GdiFind<RegionObject>(dest);
  RegionObject* a = GdiFind<RegionObject>(src1);
  if (!d || !a) return ERROR;
  // Copying is settled before src2 is looked up, so src2 may be null or stale in this mode.
  if (mode == RGN_COPY) {
    d->region = a->region;
    return d->region.Kind();
  }
  RegionObject* b = GdiFind<RegionObject>(src2);
  if (!b) return ERROR;
  // Working on a copy lets dest be the same region as src1 or src2, and leaves dest unchanged when
  // the mode is unknown.
  Region result = a->region;
  switch (mode) {
    case RGN_AND: result.Intersect(b->region); break;
    case RGN_OR: result.Unite(b->region); break;
    case RGN_XOR: result.Xor(b->region); break;
    case RGN_DIFF: result.Subtract(b->region); break;
    default: return ERROR;
  }
  d->region = std::move(result);
  return d->region.Kind();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObject* ra = GdiFind<RegionObject>(a);
  RegionObject* rb = GdiFind<RegionObject>(b);
  if (!ra || !rb) return ERROR;
  // Compares the areas, not the handles, so two separate objects can be equal.
  return ra->region == rb->region;
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  RegionObject* r = GdiFind<RegionObject>(rgn);
  return r && r->region.Contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  RegionObject* r = GdiFind<RegionObject>(rgn);
  if (!r || !rect) return FALSE;
  return r->region.Intersects(Ordered(rect->left, rect->top, rect->right, rect->bottom));
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  RegionObject* r = GdiFind<RegionObject>(rgn);
  if (!r || !rect) return ERROR;
  *rect = r->region.Bounds();
  return r->region.Kind();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObject* r = GdiFind<RegionObject>(rgn);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return r->region.Kind();
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  RegionObject* region = GdiFind<RegionObject>(rgn);
  if (!region) return FALSE;
  // The object stays in place and only its area is replaced, so the handle remains valid.
  region->region = Region(Ordered(l, t, r, b));
  return TRUE;
}

// Meant to be called twice: with null data it answers the bytes needed, then it fills a buffer of
// at least that size. A region of two rectangles needs 32 + 2 * 16 = 64 bytes. Zero means a bad
// handle or too small a buffer, and then nothing is written.
DWORD GetRegionData(HRGN rgn, DWORD size, void* data) {
  RegionObject* r = GdiFind<RegionObject>(rgn);
  if (!r) return 0;
  std::vector<RECT> rects = r->region.Rects();
  DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return needed;
  if (size < needed) return 0;
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                       static_cast<DWORD>(rects.size() * sizeof(RECT)), r->region.Bounds()};
  std::memcpy(data, &header, sizeof header);
  // An empty region is stored as the bare 32-byte header.
  if (!rects.empty()) {
    std::memcpy(static_cast<BYTE*>(data) + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  }
  return needed;
}
