#pragma once
// Cubic Bezier chains turned into point lists. A chain of n segments has
// 3n + 1 control points; each segment is cut into parts whose number
// follows its size divided by the step (2 to 2048 parts).

#include "app/drawlib/geometry/Geometry.h"

// The finest step the flattener takes, in logical units.
inline constexpr int kMinFlattenStep = 6;
// The coarsest step FlattenBezierToFit tries before giving up.
inline constexpr int kMaxFlattenStep = 2048;

// One attempt at a fixed step (raised to kMinFlattenStep). Answers the
// number of points written, or, when the capacity runs out, 0 if the first
// segment was not finished, else minus the number of finished segments.
int FlattenBezierSegments(const DPOINT* points, int segments, int step, DPOINT* out, int capacity);
// Flattens the whole chain, doubling the step while the points do not fit.
// Answers the point count (at least 2), or 0 when there is no whole segment
// or the chain does not fit even at kMaxFlattenStep.
int FlattenBezierToFit(const DPOINT* points, int count, DPOINT* out, int capacity, int step);
