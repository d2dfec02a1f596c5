#pragma once
// The geometry records every part of a label keeps its shape in, and the
// conventions they follow.
//
// Logical units are tenths of a millimetre (254 per inch); a face's page is
// 8000 x 8000 units centred on the origin, and y grows downwards as on the
// screen. Angles given to the geometry functions are radians, positive
// counter-clockwise as the user sees it. Rectangle corners are always listed
// left-top, right-top, right-bottom, left-bottom (clockwise on the screen).

#include "platform/base/types/WinTypes.h"

struct DPOINT {
  double x;
  double y;
};
static_assert(sizeof(DPOINT) == 16);

// Normalised when left <= right and top <= bottom; nothing normalises on its
// own. Where a pair of corner points is wanted, a DRECT is its left-top and
// right-bottom corners.
struct DRECT {
  double left;
  double top;
  double right;
  double bottom;
};
static_assert(sizeof(DRECT) == 32);

// The one value of pi used in all angle work, so that results agree
// everywhere to the last bit.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;

// Degrees as stored by parts to the radians of the geometry functions, and
// the turn that takes a part's points back to its unrotated frame.
constexpr double DegreesToRadians(double degrees) { return degrees * kPi / 180.0; }
constexpr double DegreesToUnrotateRadians(double degrees) { return degrees * kPi / -180.0; }

// Logical double to integer device or GDI coordinate: nearest integer, halves
// away from zero (2.5 -> 3, -2.5 -> -3). Values beyond the int range give the
// nearest end of it, and NaN gives 0, rather than an undefined conversion.
int RoundHalfAway(double v);
// Logical double to integer by truncation toward zero, the parts' own rule
// for outlines, regions and hit tests; clamped to the int range like
// RoundHalfAway.
int TruncateToInt(double v);

// The farthest a stored part's point may lie from the page's centre, in
// logical units (10^9 units of 0.1 mm are 100 km): a point beyond it, or
// one that is not a number, can only come from a damaged file. The bound
// also keeps the sum of two coordinates within the int range of device
// coordinates.
constexpr double kMaxPartCoordinate = 1e9;
bool IsPartCoordinate(double v);

// The midpoint of two consecutive points.
void CenterOfDPoints(const DPOINT* points, DPOINT* out);
// 1 when both coordinates compare exactly equal, else 0.
int DPointEquals(const DPOINT& p, double x, double y);
// Each coordinate truncated toward zero (the parts' own rule for outlines).
void DRectToRect(const DRECT& r, RECT* out);
