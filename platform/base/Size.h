/*
 * Adds construction, comparison and arithmetic to SIZE without adding data. Compound operators
 * change the object, while the binary ones return a new CSize. Components are handled
 * independently and may go negative, since nothing here clamps them.
 */
#pragma once
// CSize: a SIZE with the arithmetic the framework's code uses on it.

#include "platform/base/WinTypes.h"

class CSize : public SIZE {
 public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  constexpr CSize(SIZE s) : SIZE(s) {}
  // Reads a point as its extent from the origin: (3, 4) becomes 3 wide and 4 high.
  constexpr CSize(POINT p) : SIZE{p.x, p.y} {}

  void SetSize(int cx_, int cy_) { cx = cx_; cy = cy_; }
  constexpr bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  constexpr bool operator!=(const SIZE& o) const { return !(*this == o); }
  CSize& operator+=(SIZE s) { cx += s.cx; cy += s.cy; return *this; }
  CSize& operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; return *this; }
  constexpr CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  constexpr CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  constexpr CSize operator-() const { return CSize(-cx, -cy); }
};
