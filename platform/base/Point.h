/*
 * Adds construction, comparison and arithmetic to POINT without adding data, so a CPoint converts
 * back to a plain POINT with nothing lost. The compound operators and Offset change the object
 * itself, while the binary ones return a new CPoint. Conversions from POINT and SIZE are implicit,
 * but the one from a packed LPARAM must be written out.
 */
#pragma once
// CPoint: a POINT with the arithmetic the framework's code uses on it.

#include "platform/base/WinTypes.h"

class CPoint : public POINT {
 public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(int x_, int y_) : POINT{x_, y_} {}
  constexpr CPoint(POINT p) : POINT(p) {}
  // Takes cx as x and cy as y.
  constexpr CPoint(SIZE s) : POINT{s.cx, s.cy} {}
  // A packed pair of signed 16-bit coordinates, as mouse messages carry them.
  explicit constexpr CPoint(LPARAM packed)
      : POINT{static_cast<SHORT>(packed & 0xFFFF), static_cast<SHORT>((packed >> 16) & 0xFFFF)} {}

  void Offset(int dx, int dy) { x += dx; y += dy; }
  void Offset(POINT p) { Offset(p.x, p.y); }
  void SetPoint(int x_, int y_) { x = x_; y = y_; }

  constexpr bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint& operator+=(POINT p) { x += p.x; y += p.y; return *this; }
  CPoint& operator-=(POINT p) { x -= p.x; y -= p.y; return *this; }
  CPoint& operator+=(SIZE s) { x += s.cx; y += s.cy; return *this; }
  CPoint& operator-=(SIZE s) { x -= s.cx; y -= s.cy; return *this; }
  constexpr CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  constexpr CPoint operator-(POINT p) const { return CPoint(x - p.x, y - p.y); }
  // The size acts as a displacement: (10, 20) plus a size of 3 by 4 is (13, 24).
  constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  constexpr CPoint operator-() const { return CPoint(-x, -y); }
};
