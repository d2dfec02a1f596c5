/*
 * Holds the rectangle operations that reorder or combine edges, and the archive operators. The
 * combining methods write their result into the object itself and return FALSE when that result is
 * empty, in which case all four edges are zero.
 */
#include "platform/framework/types/Rect.h"

#include <algorithm>
#include <utility>

#include "platform/framework/archive/Archive.h"

void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT r1, LPCRECT r2) {
  // Both operands are copied first because operator&= passes this object as r1, and SetRect would
  // overwrite it.
  const CRect a(*r1);
  const CRect b(*r2);
  SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
  if (a.IsRectEmpty() || b.IsRectEmpty() || IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  return TRUE;
}

BOOL CRect::UnionRect(LPCRECT r1, LPCRECT r2) {
  const CRect a(*r1);
  const CRect b(*r2);
  if (a.IsRectEmpty() && b.IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  // An empty operand may still have coordinates that would stretch the result: (0,0,0,0) with
  // (5,5,6,6) would otherwise give (0,0,6,6).
  if (a.IsRectEmpty()) {
    *this = b;
  } else if (b.IsRectEmpty()) {
    *this = a;
  } else {
    SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
  }
  return TRUE;
}

CArchive& operator<<(CArchive& ar, const RECT& rect) {
  return ar << rect.left << rect.top << rect.right << rect.bottom;
}

CArchive& operator>>(CArchive& ar, RECT& rect) {
  return ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}
