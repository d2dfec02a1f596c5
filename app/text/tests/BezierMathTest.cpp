// The cubic Bezier functions on the cases that pin their rules: the
// accumulated sample steps, the chord-count limits, exact bounds and the
// parameter of a point.

#include <gtest/gtest.h>

#include <cmath>

#include "app/text/glyphs/BezierMath.h"

namespace {

TEST(BezierMath, EvaluatesByThePolynomialAndItsDerivative) {
  const double v[4] = {0, 100, 100, 0};
  EXPECT_DOUBLE_EQ(BezierEval(v, 0), 0);
  EXPECT_DOUBLE_EQ(BezierEval(v, 0.5), 75);
  EXPECT_DOUBLE_EQ(BezierEval(v, 1), 0);
  EXPECT_DOUBLE_EQ(BezierDerivative(v, 0), 300);
  EXPECT_DOUBLE_EQ(BezierDerivative(v, 0.5), 0);
  double ax[4];
  double ay[4];
  const double y[4] = {1, 2, 3, 4};
  BezierCoefficients(v, y, ax, ay);
  EXPECT_EQ(ax[0], 0);
  EXPECT_EQ(ax[1], 300);
  EXPECT_EQ(ax[2], -300);
  EXPECT_EQ(ax[3], 0);
  EXPECT_EQ(ay[1], 3);
  EXPECT_EQ(ay[2], 0);
  EXPECT_EQ(ay[3], 0);
}

TEST(BezierMath, StraightSegmentMeasuresTheDistanceWhateverTheChords) {
  const double x[4] = {0, 0, 30, 30};
  const double y[4] = {0, 0, 40, 40};
  double ax[4];
  double ay[4];
  BezierCoefficients(x, y, ax, ay);
  for (int n : {2, 7, 2047}) EXPECT_EQ(BezierArcLength(x, y, ax, ay, n), 50.0) << n;
  EXPECT_EQ(BezierEstimateLength(x, y, ax, ay), 50);
}

TEST(BezierMath, PointAtLengthTakesWholeSamplesAndStopsAtTheEnd) {
  // A straight line of 100 along x with evenly spread controls: the estimate
  // is 100, so 20 chords of 5 units.
  const double x[4] = {0, 100.0 / 3, 200.0 / 3, 100};
  const double y[4] = {0, 0, 0, 0};
  double px = -1;
  double py = -1;
  BezierPointAtLength(x, y, 0, &px, &py);
  EXPECT_NEAR(px, 5, 1e-9);  // the first sample, not the start
  BezierPointAtLength(x, y, 12, &px, &py);
  EXPECT_NEAR(px, 15, 1e-9);  // the sample whose running length first reaches 12
  BezierPointAtLength(x, y, 1000, &px, &py);
  EXPECT_EQ(px, 100);
  EXPECT_EQ(py, 0);

  // A short segment still walks 2 chords: the first sample is its middle.
  const double sx[4] = {0, 1, 2, 3};
  BezierPointAtLength(sx, y, 0, &px, &py);
  EXPECT_NEAR(px, 1.5, 1e-9);
  // A long one is held to 2047 chords.
  const double lx[4] = {0, 10000, 20000, 30000};
  BezierPointAtLength(lx, y, 0, &px, &py);
  EXPECT_NEAR(px, 30000.0 / 2047, 1e-6);
}

TEST(BezierMath, BoundsAreExact) {
  const double x[4] = {0, 0, 100, 100};
  const double y[4] = {0, 100, 100, 0};
  DRECT box{};
  BezierBounds(x, y, &box);
  EXPECT_DOUBLE_EQ(box.left, 0);
  EXPECT_DOUBLE_EQ(box.top, 0);
  EXPECT_DOUBLE_EQ(box.right, 100);
  EXPECT_DOUBLE_EQ(box.bottom, 75);
}

TEST(BezierMath, CoordinateRangeIsSampledAndNeverBeyondTheTrueRange) {
  const double v[4] = {0, 100, 100, 0};
  double lo = 0;
  double hi = 0;
  BezierCoordRange(v, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_LE(hi, 75);
  EXPECT_GT(hi, 74.9);
}

TEST(BezierMath, ParameterOfAPointOnTheCurve) {
  // A symmetric hump: its top is t = 0.5.
  const double x[4] = {0, 0, 100, 100};
  const double y[4] = {0, -100, -100, 0};
  EXPECT_DOUBLE_EQ(BezierParamAtPoint(x, y, 50, -75), 0.5);
  // Points found by length come back to their parameter.
  const double cx[4] = {0, 30, 80, 100};
  const double cy[4] = {0, 60, -20, 10};
  for (double t : {0.2, 0.35, 0.8}) {
    const double px = BezierEval(cx, t);
    const double py = BezierEval(cy, t);
    EXPECT_NEAR(BezierParamAtPoint(cx, cy, px, py), t, 1e-9) << t;
  }
}

}  // namespace
