#pragma once
// Operations on DRECT, in place unless a result is named. As with GDI
// rectangles the left and top edges are inside and the right and bottom
// edges outside.

#include "app/drawlib/geometry/Geometry.h"

void NormalizeDRect(DRECT* r);
// left -= dl, top -= dt, right += dr, bottom += db.
void InflateDRect(DRECT* r, double dl, double dt, double dr, double db);
// The same with the four margins held in m.
void InflateDRectByRect(DRECT* r, const DRECT* m);
void InflateDRectXY(DRECT* r, double dx, double dy);
void DeflateDRect(DRECT* r, double dx, double dy);
int PtInDRect(const DRECT* r, double x, double y);
// The overlap of a and b in out; all zeros when the edges cross. Answers 1
// when out has both a width and a height, so rectangles that only touch
// answer 0 and keep the flat overlap.
int IntersectDRect(DRECT* out, const DRECT* a, const DRECT* b);
// The union of a and the box from corners[0] (left-top) to corners[1]
// (right-bottom), with the zeroing and the answer of IntersectDRect. Neither
// operand counts as empty: an all-zero one stretches the union to the origin.
int UnionDRect(DRECT* out, const DRECT* a, const DPOINT* corners);
int EqualDRect(const DRECT* a, const DRECT* b);
// The smallest normalised rectangle holding the points; all zeros for
// count <= 0. Answers out.
DRECT* BoundingDRect(DRECT* out, const DPOINT* points, int count);
