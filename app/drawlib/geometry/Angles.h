#pragma once
// Angles, rotation and the corners of turned rectangles. Angles are radians,
// positive counter-clockwise on the screen (the y difference is negated when
// an angle is measured). Rotation works in polar form: the offset's angle
// plus the turn, then cosine and sine times the radius.

#include "app/drawlib/geometry/Geometry.h"

// Into [0, 2 pi) and [0, 360): whole turns are added while negative, then
// taken away while too large. Infinite or NaN angles give 0.
double NormalizeRadians(double a);
double NormalizeDegrees(double a);

// The direction of a vector, in [0, 2 pi). A vector with dy exactly 0 gives 0
// for dx >= 0 (the zero vector included) and pi for dx < 0.
double VectorAngle(double dx, double dy);
// The direction from the first point to the second.
double LineAngle(double x1, double y1, double x2, double y2);

// Turns each point about (cx, cy); count <= 0 does nothing.
void RotateDPoints(double angle, double cx, double cy, DPOINT* points, int count);
// The four corners in corner order; answers out.
DPOINT* DRectToCorners(double left, double top, double right, double bottom, DPOINT* out);
// The corners of the rectangle turned about its centre.
void RotateDRectCorners(double angle, double left, double top, double right, double bottom, DPOINT* out);
// The four corners of the rectangle turned by angle whose diagonal joins
// diagonal[0] and diagonal[1], turned about diagonal[1]. With firstDiagonal
// non-zero the diagonal runs from corner 0 to corner 2, else from corner 1 to
// corner 3.
void DiagonalToRotatedRect(double angle, const DPOINT* diagonal, DPOINT* out, int firstDiagonal);
// The largest upright rectangle with frame's proportions, centred on frame's
// centre, that fits inside frame turned by angle about its centre; where
// content that cannot be drawn turned is placed. All zeros when no such
// rectangle exists. Answers out.
DRECT* InscribedUprightDRect(DRECT* out, double angle, DRECT frame);
