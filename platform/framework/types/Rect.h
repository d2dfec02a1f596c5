#pragma once
// A rectangle on the Win32 RECT record. As in GDI the left and top edges are
// inside and the right and bottom edges outside; a rectangle with no width
// or no height is empty.

#include "platform/base/types/WinTypes.h"
#include "platform/framework/types/Point.h"
#include "platform/framework/types/Size.h"

class CRect : public RECT {
 public:
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& src) : RECT(src) {}  // NOLINT: implicit like the record
  constexpr CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  constexpr CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  operator LPRECT() { return this; }               // NOLINT: passes where RECT* is asked
  operator LPCRECT() const { return this; }        // NOLINT

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return CSize(Width(), Height()); }
  // Copies, not references into the record.
  constexpr CPoint TopLeft() const { return CPoint(left, top); }
  constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
  // Halves round toward zero, as integer division does.
  constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  constexpr BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr BOOL PtInRect(POINT point) const {
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
  }
  constexpr BOOL EqualRect(LPCRECT r) const {
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }

  constexpr void SetRect(int x1, int y1, int x2, int y2) { left = x1; top = y1; right = x2; bottom = y2; }
  constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  constexpr void CopyRect(LPCRECT src) { *static_cast<RECT*>(this) = *src; }

  constexpr void InflateRect(int x, int y) { InflateRect(x, y, x, y); }
  constexpr void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
  constexpr void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
  constexpr void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  constexpr void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  constexpr void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
  constexpr void DeflateRect(LPCRECT r) { InflateRect(-r->left, -r->top, -r->right, -r->bottom); }
  constexpr void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

  constexpr void OffsetRect(int x, int y) { left += x; right += x; top += y; bottom += y; }
  constexpr void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
  constexpr void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
  constexpr void MoveToX(int x) { right = x + Width(); left = x; }
  constexpr void MoveToY(int y) { bottom = y + Height(); top = y; }
  constexpr void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
  constexpr void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }

  // Swaps the edges so that left <= right and top <= bottom.
  void NormalizeRect();
  // The overlap of the two; empty (all zeros) and FALSE when they do not
  // overlap.
  BOOL IntersectRect(LPCRECT r1, LPCRECT r2);
  // The smallest rectangle holding both; an empty operand is left out, and
  // two empty ones give all zeros and FALSE.
  BOOL UnionRect(LPCRECT r1, LPCRECT r2);

  constexpr bool operator==(const RECT& r) const { return EqualRect(&r); }
  constexpr bool operator==(const CRect& r) const { return EqualRect(&r); }
  CRect& operator+=(POINT point) { OffsetRect(point); return *this; }
  CRect& operator-=(POINT point) { OffsetRect(-point.x, -point.y); return *this; }
  CRect& operator&=(const RECT& r) { IntersectRect(this, &r); return *this; }
  CRect& operator|=(const RECT& r) { UnionRect(this, &r); return *this; }
  CRect operator+(POINT point) const { CRect r(*this); r += point; return r; }
  CRect operator-(POINT point) const { CRect r(*this); r -= point; return r; }
  CRect operator&(const RECT& other) const { CRect r; r.IntersectRect(this, &other); return r; }
  CRect operator|(const RECT& other) const { CRect r; r.UnionRect(this, &other); return r; }
};

// Archive form: LONG left, top, right, bottom.
CArchive& operator<<(CArchive& ar, const RECT& rect);
CArchive& operator>>(CArchive& ar, RECT& rect);
