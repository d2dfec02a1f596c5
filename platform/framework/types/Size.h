#pragma once
// A width and height on the Win32 SIZE record.

#include "platform/base/types/WinTypes.h"

class CArchive;

class CSize : public SIZE {
 public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
  constexpr CSize(SIZE initSize) : SIZE(initSize) {}  // NOLINT: implicit like the record

  constexpr bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
  constexpr bool operator==(const CSize& s) const { return cx == s.cx && cy == s.cy; }
  constexpr CSize& operator+=(SIZE s) { cx += s.cx; cy += s.cy; return *this; }
  constexpr CSize& operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; return *this; }
  constexpr CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  constexpr CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  constexpr CSize operator-() const { return CSize(-cx, -cy); }
};

// Archive form: LONG cx, LONG cy.
CArchive& operator<<(CArchive& ar, SIZE size);
CArchive& operator>>(CArchive& ar, SIZE& size);
