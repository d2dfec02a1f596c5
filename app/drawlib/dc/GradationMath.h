#pragma once
// Small pieces of the gradation fill: the axis of a linear gradation in a
// rectangle and the blend of one colour channel.

#include <algorithm>

#include "app/drawlib/geometry/Geometry.h"

// Start and end of a linear gradation of the given direction (degrees,
// counter-clockwise on the page) across the rectangle: through the middle
// for the four axis directions, else corner to corner.
void GradationAxisPoints(double left, double top, double right, double bottom, double angle, DPOINT* start,
                         DPOINT* end);
// c0 + trunc(difference x fraction), clamped to 0..255. The conversion to
// int truncates by itself.
inline int BlendChannel(int c0, int difference, double fraction) {
  const int c = c0 + static_cast<int>(difference * fraction);
  return std::clamp(c, 0, 255);
}
