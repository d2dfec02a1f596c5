#pragma once
// A point on the Win32 POINT record.

#include "platform/base/types/WinTypes.h"
#include "platform/framework/types/Size.h"

class CPoint : public POINT {
 public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(int initX, int initY) : POINT{initX, initY} {}
  constexpr CPoint(POINT initPt) : POINT(initPt) {}  // NOLINT: implicit like the record
  constexpr explicit CPoint(SIZE initSize) : POINT{initSize.cx, initSize.cy} {}

  constexpr void Offset(int xOffset, int yOffset) { x += xOffset; y += yOffset; }
  constexpr void Offset(POINT point) { Offset(point.x, point.y); }
  constexpr void Offset(SIZE size) { Offset(size.cx, size.cy); }
  constexpr void SetPoint(int X, int Y) { x = X; y = Y; }

  constexpr bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
  // Two points compare by this one, not by either's comparison with a
  // POINT (which would be ambiguous between the two orders).
  constexpr bool operator==(const CPoint& p) const { return x == p.x && y == p.y; }
  constexpr CPoint& operator+=(SIZE s) { Offset(s); return *this; }
  constexpr CPoint& operator-=(SIZE s) { Offset(-s.cx, -s.cy); return *this; }
  constexpr CPoint& operator+=(POINT p) { Offset(p); return *this; }
  constexpr CPoint& operator-=(POINT p) { Offset(-p.x, -p.y); return *this; }
  constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  constexpr CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  constexpr CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  constexpr CPoint operator-() const { return CPoint(-x, -y); }
};

// Archive form: LONG x, LONG y.
CArchive& operator<<(CArchive& ar, POINT point);
CArchive& operator>>(CArchive& ar, POINT& point);
