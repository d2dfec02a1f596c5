#pragma once
// Rectangles of job control: left, top, right, bottom in device pixels, as
// the records and the page contexts keep them.

#include <algorithm>

#include "platform/base/types/WinTypes.h"

struct JcRect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const JcRect&) const = default;
  JcRect Moved(LONG dx, LONG dy) const { return JcRect{left + dx, top + dy, right + dx, bottom + dy}; }
  JcRect Grown(LONG by) const { return JcRect{left - by, top - by, right + by, bottom + by}; }
};

// The overlap of two rectangles; empty (all zero) when they do not meet.
inline JcRect JcIntersect(const JcRect& a, const JcRect& b) {
  JcRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return r.IsEmpty() ? JcRect{} : r;
}

inline JcRect JcUnion(const JcRect& a, const JcRect& b) {
  return JcRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
