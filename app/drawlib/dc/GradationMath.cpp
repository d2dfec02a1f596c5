/*
 * Picks the end points of a linear gradation from its direction, first reduced to one turn so that
 * -90 takes the 270 branch.
 */
#include "app/drawlib/dc/GradationMath.h"

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"

void GradationAxisPoints(double left, double top, double right, double bottom, double angle, DPOINT* start,
                         DPOINT* end) {
  const double e = NormalizeDegrees(angle);
  const double midX = (left + right) / 2.0;
  const double midY = (top + bottom) / 2.0;
  // Only exact axis values run through the middle: in the rectangle 0, 0, 100, 50 an angle of 90
  // goes from (50, 50) to (50, 0), but 89 goes from (0, 50) to (100, 0).
  if (e == 0.0) {
    *start = {left, midY};
    *end = {right, midY};
  } else if (e < 90.0) {
    *start = {left, bottom};
    *end = {right, top};
  } else if (e == 90.0) {
    *start = {midX, bottom};
    *end = {midX, top};
  } else if (e < 180.0) {
    *start = {right, bottom};
    *end = {left, top};
  } else if (e == 180.0) {
    *start = {right, midY};
    *end = {left, midY};
  } else if (e < 270.0) {
    *start = {right, top};
    *end = {left, bottom};
  } else if (e == 270.0) {
    *start = {midX, top};
    *end = {midX, bottom};
  } else {
    *start = {left, top};
    *end = {right, bottom};
  }
}
