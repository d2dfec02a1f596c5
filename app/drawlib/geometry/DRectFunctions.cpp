/*
 * Edge arithmetic on rectangles of doubles. The margin helpers all end in InflateDRect, while
 * intersection and union both end in SettleCombined, which clears crossed results and decides the
 * 0 or 1 answer. Edges are taken as given: a caller that may hold a reversed rectangle runs
 * NormalizeDRect first.
 */
#include "app/drawlib/geometry/DRectFunctions.h"

#include <algorithm>
#include <utility>

namespace {

// The shared end of IntersectDRect and UnionDRect.
int SettleCombined(DRECT* out, const DRECT& combined) {
  *out = combined;
  // Only strictly crossed edges are cleared: left 10 with right 10 keeps its place, left 10 with
  // right 9 becomes all zeros.
  if (out->right < out->left || out->top > out->bottom) *out = {0, 0, 0, 0};
  return (out->right - out->left != 0 && out->bottom - out->top != 0) ? 1 : 0;
}

}  // namespace

void NormalizeDRect(DRECT* r) {
  if (r->right < r->left) std::swap(r->left, r->right);
  if (r->bottom < r->top) std::swap(r->top, r->bottom);
}

void InflateDRect(DRECT* r, double dl, double dt, double dr, double db) {
  r->left -= dl;
  r->top -= dt;
  r->right += dr;
  r->bottom += db;
}

void InflateDRectByRect(DRECT* r, const DRECT* m) { InflateDRect(r, m->left, m->top, m->right, m->bottom); }

void InflateDRectXY(DRECT* r, double dx, double dy) { InflateDRect(r, dx, dy, dx, dy); }

// The margins have no floor: left 0, right 4 deflated by dx 3 gives left 3, right 1, which is
// crossed.
void DeflateDRect(DRECT* r, double dx, double dy) { InflateDRect(r, -dx, -dy, -dx, -dy); }

int PtInDRect(const DRECT* r, double x, double y) {
  return (r->left <= x && x < r->right && r->top <= y && y < r->bottom) ? 1 : 0;
}

int IntersectDRect(DRECT* out, const DRECT* a, const DRECT* b) {
  // The result is built in a temporary before out is written, so out may be a or b.
  return SettleCombined(out, {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                              std::min(a->bottom, b->bottom)});
}

int UnionDRect(DRECT* out, const DRECT* a, const DPOINT* corners) {
  return SettleCombined(out, {std::min(a->left, corners[0].x), std::min(a->top, corners[0].y),
                              std::max(a->right, corners[1].x), std::max(a->bottom, corners[1].y)});
}

int EqualDRect(const DRECT* a, const DRECT* b) {
  return (a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom) ? 1 : 0;
}

DRECT* BoundingDRect(DRECT* out, const DPOINT* points, int count) {
  if (count <= 0) {
    *out = {0, 0, 0, 0};
    return out;
  }
  *out = {points[0].x, points[0].y, points[0].x, points[0].y};
  // Starting from the first point instead of zeros keeps the origin from stretching the box.
  for (int i = 1; i < count; ++i) {
    out->left = std::min(out->left, points[i].x);
    out->top = std::min(out->top, points[i].y);
    out->right = std::max(out->right, points[i].x);
    out->bottom = std::max(out->bottom, points[i].y);
  }
  return out;
}
