#pragma once
// Free functions on one cubic Bezier segment, given per axis as the four
// values (start, control 1, control 2, end): evaluation, derivative,
// polynomial coefficients, arc length, the point at an arc length, the
// parameter of a point, and bounds. Doubles in logical units; no state, no
// allocation.
//
// Every walk along a curve steps the parameter by a fixed increment h from
// h while it stays below 1, accumulating by repeated addition (so the last
// sample can sit just below 1), and then takes the end point as its last
// sample. The chord counts of the length queries stay within 2..2047.

#include "app/drawlib/geometry/Geometry.h"

// c(t) = a0 + a1 t + a2 t^2 + a3 t^3 with the coefficients below.
double BezierEval(const double v[4], double t);
double BezierDerivative(const double v[4], double t);
// a0 = c0, a1 = 3 (c1 - c0), a2 = 3 (c0 - 2 c1 + c2), a3 = 3 (c1 - c2) - c0 + c3.
void BezierCoefficients(const double x[4], const double y[4], double ax[4], double ay[4]);
// The polyline through the samples of step 0.1, its length plus 0.5
// truncated.
int BezierEstimateLength(const double x[4], const double y[4], const double ax[4], const double ay[4]);
// The length by n chords; a segment whose controls sit on its ends is
// measured as the straight distance.
double BezierArcLength(const double x[4], const double y[4], const double ax[4], const double ay[4], int n);
// The first sample whose running length reaches s (no interpolation within a
// chord); the end point when s is beyond the length.
void BezierPointAtLength(const double x[4], const double y[4], double s, double* px, double* py);
// The parameter of the curve point on the line through (px, py) parallel to
// the cubic coefficient vector; for a point on the curve, its parameter.
double BezierParamAtPoint(const double x[4], const double y[4], double px, double py);
// The range of one coordinate over the curve, by sampling (never beyond the
// true range).
void BezierCoordRange(const double v[4], double* minimum, double* maximum);
// The exact bounding box, from the roots of the derivative.
void BezierBounds(const double x[4], const double y[4], DRECT* out);
