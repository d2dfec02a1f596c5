#pragma once
// A set of device pixels held as y-x banded rectangles (pixman underneath).
// Regions are what clipping, region objects and the coverage of every
// primitive are made of: a drawing call turns its shape into a Region, cuts
// it with the clip and paints each remaining rectangle once, so a pixel is
// never touched twice by one call.

#include <span>
#include <vector>

#include <pixman.h>

#include "platform/base/types/WinTypes.h"

class Region {
 public:
  Region();
  explicit Region(const RECT& rect);
  Region(const Region& other);
  Region(Region&& other) noexcept;
  Region& operator=(const Region& other);
  Region& operator=(Region&& other) noexcept;
  ~Region();

  // Builds a region from any number of rectangles (they may overlap or
  // be unordered); empty rectangles are ignored.
  static Region FromRects(const std::vector<RECT>& rects);

  bool IsEmpty() const;
  // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
  int Kind() const;
  // The bounding rectangle; all zero for an empty region.
  RECT Bounds() const;
  // The banded rectangles, top to bottom, left to right within a band.
  std::vector<RECT> Rects() const;
  // The same rectangles as they are held, for painting without a copy;
  // valid until the region changes.
  std::span<const pixman_box32_t> Boxes() const;
  int RectCount() const;

  bool Contains(int x, int y) const;
  // True when any pixel of the rectangle lies in the region.
  bool Intersects(const RECT& rect) const;
  bool operator==(const Region& other) const;

  void Offset(int dx, int dy);
  void Clear();

  // The region operations of CombineRgn on this region and another.
  void Intersect(const Region& other);
  void Unite(const Region& other);
  void Subtract(const Region& other);
  void Xor(const Region& other);
  void IntersectRect(const RECT& rect);

  const pixman_region32_t* Raw() const { return &m_region; }
  pixman_region32_t* Raw() { return &m_region; }

 private:
  pixman_region32_t m_region;
};
