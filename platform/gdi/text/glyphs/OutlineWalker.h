#pragma once
// Walks one contour of a glyph outline (points with FreeType's on-curve and
// off-curve tags) as segments: a start, lines, quadratic pieces whose end may
// be an implied on-curve point (the midpoint of two off-curve points), cubic
// pieces, and the segment that closes the contour. Glyph paths and the
// native outline records are both written from this walk, so they trace the
// same curve.

#include "platform/gdi/text/fonts/RealizedFont.h"

struct OutlinePoint {
  double x, y;
};

// The visitor provides:
//   Start(OutlinePoint)
//   Line(OutlinePoint end, bool closing)
//   Quad(OutlinePoint control, OutlinePoint end, bool endImplied, bool closing)
//   Cubic(OutlinePoint c1, OutlinePoint c2, OutlinePoint end, bool closing)
//   End()
template <typename Visitor>
void WalkContour(const GlyphOutlineData::Point* pts, int n, Visitor& visitor) {
  if (n <= 0) return;
  auto at = [&](int i) { return OutlinePoint{pts[i].x, pts[i].y}; };
  auto mid = [](OutlinePoint a, OutlinePoint b) { return OutlinePoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  int first = -1;
  for (int i = 0; i < n; ++i) {
    if (pts[i].tag == 1) {
      first = i;
      break;
    }
  }
  OutlinePoint start;
  int begin, count;
  if (first >= 0) {
    start = at(first);
    begin = first + 1;
    count = n - 1;
  } else {
    // Only off-curve points: the contour starts on the implied point
    // between the last and the first of them.
    start = mid(at(n - 1), at(0));
    begin = 0;
    count = n;
  }
  visitor.Start(start);
  OutlinePoint last = start;
  OutlinePoint conic{}, cubic[2]{};
  bool haveConic = false;
  int cubics = 0;
  for (int k = 0; k < count; ++k) {
    const int i = (begin + k) % n;
    const OutlinePoint p = at(i);
    if (pts[i].tag == 1) {
      if (haveConic) visitor.Quad(conic, p, false, false);
      else if (cubics == 2) visitor.Cubic(cubic[0], cubic[1], p, false);
      else visitor.Line(p, false);
      haveConic = false;
      cubics = 0;
      last = p;
    } else if (pts[i].tag == 0) {
      if (haveConic) {
        last = mid(conic, p);
        visitor.Quad(conic, last, true, false);
      }
      conic = p;
      haveConic = true;
    } else if (cubics < 2) {
      cubic[cubics++] = p;
    }
  }
  if (haveConic) visitor.Quad(conic, start, false, true);
  else if (cubics == 2) visitor.Cubic(cubic[0], cubic[1], start, true);
  else if (last.x != start.x || last.y != start.y) visitor.Line(start, true);
  visitor.End();
}

template <typename Visitor>
void WalkOutline(const GlyphOutlineData& outline, Visitor& visitor) {
  int first = 0;
  for (int end : outline.contourEnds) {
    WalkContour(outline.points.data() + first, end - first + 1, visitor);
    first = end + 1;
  }
}
