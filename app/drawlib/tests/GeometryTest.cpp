/*
 * Checks the drawing library's geometry on doubles: rounding, angles, rotation, rectangle
 * operations, and the archive records of points and rectangles. Coordinates have y growing
 * downwards, while positive angles turn counter-clockwise as seen on the screen, so a quarter turn
 * leads to negative y. Each test builds its own data and needs no other test to run first; they
 * share only the constants and the comparison helpers. Results that pass through sines and cosines
 * are compared within a tolerance, while plain edge arithmetic goes through the stricter ExpectEq.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/geometry/GeometryArchive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/MemFile.h"

namespace {

// Needed because kHalfPi is itself rounded: its cosine comes out near 6e-17 instead of 0, so
// turned points miss whole numbers by tiny amounts.
constexpr double kTol = 1e-9;

void ExpectNear(const DPOINT& actual, double x, double y) {
  EXPECT_NEAR(actual.x, x, kTol);
  EXPECT_NEAR(actual.y, y, kTol);
}

void ExpectNear(const DRECT& actual, const DRECT& expected) {
  EXPECT_NEAR(actual.left, expected.left, kTol);
  EXPECT_NEAR(actual.top, expected.top, kTol);
  EXPECT_NEAR(actual.right, expected.right, kTol);
  EXPECT_NEAR(actual.bottom, expected.bottom, kTol);
}

// Relies on the library's own EqualDRect returning exactly 1, so the tests using this helper
// depend on that function too. The edges are printed because the comparison alone would show only
// 0 against 1.
void ExpectEq(const DRECT& actual, const DRECT& expected) {
  EXPECT_EQ(EqualDRect(&actual, &expected), 1)
      << actual.left << "," << actual.top << "," << actual.right << "," << actual.bottom;
}

}  // namespace

TEST(Geometry, RoundHalfAwayFromZero) {
  const struct {
    double v;
    int expected;
  } cases[] = {{2.5, 3},     {-2.5, -3},       {-0.4, 0},      {0.49, 0},          {0.5, 1},
               {-0.5, -1},   {1234.4999, 1234}, {-7.6, -8},    {1e12, INT_MAX},    {-1e12, INT_MIN},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  // Ties move away from zero, so 2.5 gives 3 and -2.5 gives -3. Values beyond the int range stop
  // at its ends, and NaN gives 0.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.v), c.expected) << c.v;
}

TEST(Geometry, AnglesNormaliseIntoOneTurn) {
  const struct {
    double degrees;
    double expected;
  } degreeCases[] = {{-30, 330}, {360, 0}, {725, 5}, {0, 0}, {-720, 0}, {359.5, 359.5}, {1e18, std::fmod(1e18, 360.0)}};
  // The result lies from 0 up to but not including 360: -30 + 360 = 330, 725 - 2 * 360 = 5, and
  // whole turns such as -720 give 0.
  for (const auto& c : degreeCases) EXPECT_DOUBLE_EQ(NormalizeDegrees(c.degrees), c.expected) << c.degrees;
  EXPECT_EQ(NormalizeRadians(kTwoPi), 0.0);
  EXPECT_DOUBLE_EQ(NormalizeRadians(-kHalfPi), 3 * kHalfPi);
  // Infinity and NaN have no place within a turn; both come back as 0 so that no NaN spreads into
  // later arithmetic.
  EXPECT_EQ(NormalizeRadians(std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(NormalizeDegrees(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(Geometry, VectorAnglesCountCounterClockwiseWithYDown) {
  const struct {
    double dx, dy, expected;
  } cases[] = {{0, 0, 0},          {-5, 0, kPi},           {5, 0, 0},
               {0, -1, kHalfPi},   {0, 1, 3 * kHalfPi},    {1, -1, kPi / 4},
               {-1, 1, 5 * kPi / 4}};
  // With y down, (0, -1) points up the screen and is a quarter turn, while (0, 1) is three
  // quarters. The zero vector has no direction and gives 0.
  for (const auto& c : cases) EXPECT_NEAR(VectorAngle(c.dx, c.dy), c.expected, kTol) << c.dx << "," << c.dy;
  // From (10, 10) to (10, 0) the line runs upwards, hence a quarter turn; swapping the two ends
  // would give three quarters.
  EXPECT_NEAR(LineAngle(10, 10, 10, 0), kHalfPi, kTol);
}

TEST(Geometry, RotationTurnsCounterClockwiseOnTheScreen) {
  DPOINT points[] = {{10, 0}, {0, 0}, {5, 5}};
  RotateDPoints(kHalfPi, 0, 0, points, 3);
  ExpectNear(points[0], 0, -10);  // upwards on the screen
  EXPECT_EQ(points[1].x, 0.0);    // the centre stays exactly
  EXPECT_EQ(points[1].y, 0.0);
  ExpectNear(points[2], 5, -5);

  DPOINT untouched = {3, 4};
  // A count of 0 must leave the array alone whatever the angle.
  RotateDPoints(1.0, 0, 0, &untouched, 0);
  EXPECT_EQ(untouched.x, 3.0);

  DPOINT corners[4];
  // The turn is about the rectangle's own centre, here (10, 5), so half a turn swaps opposite
  // corners. The corners keep their index: corners[0] is still the former left-top.
  RotateDRectCorners(kPi, 0, 0, 20, 10, corners);
  ExpectNear(corners[0], 20, 10);  // left-top goes to right-bottom
  ExpectNear(corners[2], 0, 0);
}

TEST(Geometry, CornersAndBounds) {
  DPOINT corners[4];
  EXPECT_EQ(DRectToCorners(1, 2, 3, 4, corners), corners);
  ExpectNear(corners[0], 1, 2);
  ExpectNear(corners[1], 3, 2);
  ExpectNear(corners[2], 3, 4);
  ExpectNear(corners[3], 1, 4);

  DRECT bounds = {9, 9, 9, 9};
  // No points give the all-zero rectangle, and the old 9s must not survive or take part in the
  // bounds.
  ExpectEq(*BoundingDRect(&bounds, corners, 0), {0, 0, 0, 0});
  const DPOINT scattered[] = {{5, -1}, {-3, 7}, {2, 2}};
  ExpectEq(*BoundingDRect(&bounds, scattered, 3), {-3, -1, 5, 7});
}

TEST(Geometry, DiagonalToRotatedRect) {
  const DPOINT diagonal[] = {{10, 20}, {50, 80}};
  DPOINT out[4];
  // The last argument tells which diagonal is given: 1 for corners 0 and 2, 0 for corners 1 and 3.
  // The output order is the same for both, clockwise on the screen from left-top.
  DiagonalToRotatedRect(0, diagonal, out, 1);
  ExpectNear(out[0], 10, 20);
  ExpectNear(out[1], 50, 20);
  ExpectNear(out[2], 50, 80);
  ExpectNear(out[3], 10, 80);

  // Second diagonal: corner 1 to corner 3.
  const DPOINT other[] = {{50, 20}, {10, 80}};
  DiagonalToRotatedRect(0, other, out, 0);
  ExpectNear(out[0], 10, 20);
  ExpectNear(out[1], 50, 20);
  ExpectNear(out[2], 50, 80);
  ExpectNear(out[3], 10, 80);

  // Turned by a quarter about (30, 40): the far end unturned is (70, 10),
  // which gives the box (70, 10)-(30, 40); turned back it keeps the
  // diagonal's ends with its sides at right angles.
  const DPOINT turned[] = {{0, 0}, {30, 40}};
  DiagonalToRotatedRect(kHalfPi, turned, out, 1);
  ExpectNear(out[0], 0, 0);
  ExpectNear(out[1], 0, 40);
  ExpectNear(out[2], 30, 40);
  ExpectNear(out[3], 30, 0);
}

struct InscribedCase {
  const char* name;
  DRECT frame;
  double angle;
  DRECT expected;
};

class InscribedUpright : public testing::TestWithParam<InscribedCase> {};

TEST_P(InscribedUpright, FitsInsideTheTurnedFrame) {
  // Starts with values no case expects, so an output left unwritten fails.
  DRECT out = {1, 1, 1, 1};
  EXPECT_EQ(InscribedUprightDRect(&out, GetParam().angle, GetParam().frame), &out);
  ExpectNear(out, GetParam().expected);
}

constexpr double kA = 0.3;
// 100 x 200 frame at the origin turned by 0.3: the upright fit has half
// width k cos(theta) with theta the corner direction (atan 2) and
// k = 50 / cos(theta - 0.3).
const double kTheta = std::atan2(100.0, 50.0);
// The fit's corner lies at distance k in direction theta. Measured along the turned frame's width
// that is k cos(theta - 0.3), which must equal the half width 50. So k is about 72.3, and the
// fit's half sizes are about 32.3 and 64.7.
const double kK = 50 / std::cos(kTheta - kA);
// Uses kTheta and kK, which are set up at run time in the order of definition, so it must stay
// below them.
const DRECT kTurnedFit = {-kK * std::cos(kTheta), -kK * std::sin(kTheta), kK * std::cos(kTheta), kK * std::sin(kTheta)};

// The fit keeps the frame's centre and proportions. A 100 x 200 frame after a quarter turn covers
// 200 x 100, where a 50 x 100 upright box fits: 25 to 75 across, 50 to 150 down. By symmetry -0.3,
// 0.3 + pi and pi - 0.3 give the same fit as 0.3.
INSTANTIATE_TEST_SUITE_P(
    Geometry, InscribedUpright,
    testing::Values(InscribedCase{"TallUnturnedIsTheFrame", {0, 0, 100, 200}, 0, {0, 0, 100, 200}},
                    InscribedCase{"WideUnturnedIsTheFrame", {0, 0, 200, 100}, 0, {0, 0, 200, 100}},
                    InscribedCase{"UnnormalisedFrame", {100, 200, 0, 0}, 0, {0, 0, 100, 200}},
                    InscribedCase{"QuarterTurn", {0, 0, 100, 200}, kHalfPi, {25, 50, 75, 150}},
                    InscribedCase{"WideQuarterTurn", {0, 0, 200, 100}, kHalfPi, {50, 25, 150, 75}},
                    InscribedCase{"Angle", {-50, -100, 50, 100}, kA, kTurnedFit},
                    InscribedCase{"NegativeAngle", {-50, -100, 50, 100}, -kA, kTurnedFit},
                    InscribedCase{"AnglePlusPi", {-50, -100, 50, 100}, kA + kPi, kTurnedFit},
                    InscribedCase{"PiMinusAngle", {-50, -100, 50, 100}, kPi - kA, kTurnedFit},
                    InscribedCase{"SquareAtEighthTurn", {0, 0, 100, 100}, kPi / 4, {50 - 35.35533905932738, 50 - 35.35533905932738, 50 + 35.35533905932738, 50 + 35.35533905932738}},
                    InscribedCase{"EmptyFrame", {10, 10, 10, 10}, 1.0, {10, 10, 10, 10}}),
    [](const testing::TestParamInfo<InscribedCase>& info) { return std::string(info.param.name); });

TEST(Geometry, PointInRectangleTakesLeftAndTopEdgesOnly) {
  const DRECT r = {0, 0, 10, 10};
  EXPECT_EQ(PtInDRect(&r, 0, 0), 1);
  // The right and bottom edges are outside, so rectangles laid side by side never both claim a
  // point on their common edge.
  EXPECT_EQ(PtInDRect(&r, 10, 10), 0);
  EXPECT_EQ(PtInDRect(&r, 9.999, 9.999), 1);
  EXPECT_EQ(PtInDRect(&r, 10, 5), 0);
  EXPECT_EQ(PtInDRect(&r, 5, -0.001), 0);
}

struct CombineCase {
  const char* name;
  DRECT a;
  DRECT b;  // for the union: corners b.left,b.top and b.right,b.bottom
  // The function's return value: 1 if the result has an area, 0 if it is flat or empty.
  int expected;
  DRECT out;
};

TEST(Geometry, IntersectionRules) {
  const CombineCase cases[] = {
      {"Overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, 1, {5, 5, 10, 10}},
      {"TouchingKeepsTheFlatOverlap", {0, 0, 10, 10}, {10, 0, 20, 10}, 0, {10, 0, 10, 10}},
      {"ApartIsAllZeros", {0, 0, 10, 10}, {20, 20, 30, 30}, 0, {0, 0, 0, 0}},
      {"Inside", {0, 0, 10, 10}, {2, 3, 4, 5}, 1, {2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    DRECT out = {7, 7, 7, 7};
    // The larger left and top and the smaller right and bottom are taken. Touching gives left 10
    // and right 10, which is kept though 0 is returned; apart gives left 20 beyond right 10, which
    // becomes all zeros.
    EXPECT_EQ(IntersectDRect(&out, &c.a, &c.b), c.expected) << c.name;
    ExpectEq(out, c.out);
  }
  // The output may be one of the operands.
  DRECT r = {0, 0, 10, 10};
  const DRECT other = {5, 5, 20, 20};
  EXPECT_EQ(IntersectDRect(&r, &r, &other), 1);
  ExpectEq(r, {5, 5, 10, 10});
}

TEST(Geometry, UnionRules) {
  const CombineCase cases[] = {
      {"AllZeroOperandStretchesToTheOrigin", {0, 0, 0, 0}, {5, 5, 6, 6}, 1, {0, 0, 6, 6}},
      {"Disjoint", {0, 0, 1, 1}, {5, 5, 6, 6}, 1, {0, 0, 6, 6}},
      {"FlatLine", {0, 0, 10, 0}, {2, 0, 4, 0}, 0, {0, 0, 10, 0}},
  };
  for (const auto& c : cases) {
    DRECT out = {7, 7, 7, 7};
    const DPOINT corners[] = {{c.b.left, c.b.top}, {c.b.right, c.b.bottom}};
    // An all-zero rectangle is not skipped as empty but counts as the point (0, 0), which pulls
    // the union to the origin. A flat union returns 0 yet is still written.
    EXPECT_EQ(UnionDRect(&out, &c.a, corners), c.expected) << c.name;
    ExpectEq(out, c.out);
  }
}

TEST(Geometry, InflateDeflateAndNormalise) {
  DRECT r = {0, 0, 10, 10};
  // Amounts go left, top, right, bottom, each moving its edge outwards. The steps below carry on
  // from the same rectangle, so changing one shifts every later expectation up to the deflation.
  InflateDRect(&r, 1, 2, 3, 4);
  ExpectEq(r, {-1, -2, 13, 14});
  const DRECT margins = {1, 1, 1, 1};
  InflateDRectByRect(&r, &margins);
  ExpectEq(r, {-2, -3, 14, 15});
  InflateDRectXY(&r, 2, 3);
  ExpectEq(r, {-4, -6, 16, 18});
  DeflateDRect(&r, 4, 6);
  ExpectEq(r, {0, 0, 12, 12});
  DRECT flipped = {10, 20, 0, 5};
  NormalizeDRect(&flipped);
  ExpectEq(flipped, {0, 5, 10, 20});
}

TEST(Geometry, SharedHelpers) {
  const DPOINT pair[] = {{1, 2}, {4, -6}};
  DPOINT mid;
  CenterOfDPoints(pair, &mid);
  EXPECT_EQ(DPointEquals(mid, 2.5, -2), 1);
  // A difference of 1e-7 must already count as unequal.
  EXPECT_EQ(DPointEquals(mid, 2.5, -2.0000001), 0);
  RECT rect;
  // Fractions are cut towards zero, not rounded: 3.5 gives 3 where RoundHalfAway would give 4, and
  // -1.9 gives -1.
  DRectToRect({-1.9, 2.9, 3.5, -0.5}, &rect);
  EXPECT_EQ(rect.left, -1);
  EXPECT_EQ(rect.top, 2);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 0);
  EXPECT_DOUBLE_EQ(DegreesToRadians(180), kPi);
  EXPECT_DOUBLE_EQ(DegreesToUnrotateRadians(90), -kHalfPi);
}

TEST(GeometryArchive, RecordsAreTheRawDoubles) {
  CMemFile file;
  {
    // The archive buffers its output, so it is closed before the file's length and bytes are
    // looked at.
    CArchive ar(&file, CArchive::store);
    WriteDPoint(ar, 1.0, -2.0);
    const DRECT r = {0.5, 0, 0, 0};
    WriteDRect(ar, &r);
    ar.Close();
  }
  ASSERT_EQ(file.GetLength(), 48u);
  BYTE bytes[48];
  file.SeekToBegin();
  file.Read(bytes, sizeof bytes);
  const BYTE one[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  const BYTE minusTwo[] = {0, 0, 0, 0, 0, 0, 0, 0xC0};
  const BYTE half[] = {0, 0, 0, 0, 0, 0, 0xE0, 0x3F};
  // Comparing bytes pins the stored layout, which a round trip alone would not: a matching change
  // in writer and reader would still read back well.
  EXPECT_EQ(std::memcmp(bytes, one, 8), 0);
  EXPECT_EQ(std::memcmp(bytes + 8, minusTwo, 8), 0);
  EXPECT_EQ(std::memcmp(bytes + 16, half, 8), 0);

  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  DPOINT p;
  DRECT r;
  // The 48 bytes are just six doubles with no tags between, so reading must follow the order of
  // writing.
  ReadDPoint(in, &p);
  ReadDRect(in, &r);
  EXPECT_EQ(DPointEquals(p, 1.0, -2.0), 1);
  EXPECT_EQ(r.left, 0.5);

  // Past the end, and the wrong directions.
  auto cause = [](auto action) {
    try {
      action();
    } catch (CArchiveException* e) {
      // The exception is thrown as a pointer and Delete() may free it, so the cause is copied
      // first.
      const int c = e->m_cause;
      e->Delete();
      return c;
    }
    return -1;
  };
  // The two reads above used up all 48 bytes, so this one starts at the end.
  EXPECT_EQ(cause([&] { ReadDPoint(in, &p); }), CArchiveException::endOfFile);
  EXPECT_EQ(cause([&] { WriteDPoint(in, 1, 2); }), CArchiveException::readOnly);
  CMemFile other;
  CArchive out(&other, CArchive::store);
  EXPECT_EQ(cause([&] { ReadDRect(out, &r); }), CArchiveException::writeOnly);
}
