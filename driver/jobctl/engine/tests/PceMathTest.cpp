/*
 * Checks integer colour, histogram and spline helpers, and the clamp on decided parameters,
 * against hand-worked values and one floating-point formula. Each test builds its own inputs and
 * shares no state with the others. Edge results are pinned along with ordinary ones: hue -1 for a
 * grey, 0 for statistics of an empty histogram, a nonzero code for a null parameter block.
 */
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/math/PceMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

TEST(PceMath, PowerTableIdentityEndsAndCloseToIdealCurve) {
  int32_t table[256];
  PceBuildPowerTable(2048, table);
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(table[i], i);
  // The exponent is a / 2048, so 1024 is a square root. For 0 the formula would give 255 at every
  // i from 1, so only the ends and the rising order are checked.
  for (int32_t a : {1024, 1843, 2252, 3072, 4648, 0}) {
    PceBuildPowerTable(a, table);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[255], 255);
    for (int32_t i = 1; i < 255; ++i) {
      EXPECT_GE(table[i], table[i - 1]) << a;
      if (a == 0) continue;
      const double ideal = std::floor(255.0 * std::pow(i / 255.0, a / 2048.0) + 0.5);
      EXPECT_LE(std::abs(table[i] - ideal), 1.0) << "a " << a << " i " << i;
    }
  }
  PceBuildPowerTable(-500, table); // no meaningful curve, but the sweep ends
  for (int32_t v : table) EXPECT_LE(v, 255);
}

TEST(PceMath, HsvConversions) {
  struct Case {
    uint8_t r, g, b;
    int32_t hue, value, saturation;
  };
  const Case cases[] = {
      {255, 0, 0, 0, 255, 255}, {0, 255, 0, 120, 255, 255}, {128, 128, 128, -1, 128, 0},
      {0, 0, 0, -1, 0, 0},      {10, 20, 30, 210, 30, 170},  {255, 0, 1, 0, 255, 255},
  };
  for (const Case& c : cases) {
    int32_t hue, value, saturation;
    // For 10, 20, 30 the value is the maximum 30, the saturation 255 x 20 / 30 = 170 and the hue
    // 240 - 60 x 10 / 20 = 210.
    PceRgbToHsv(c.r, c.g, c.b, &hue, &value, &saturation);
    EXPECT_EQ(hue, c.hue);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(saturation, c.saturation);
  }
  int32_t r, g, b;
  PceHsvToRgb(210, 30, 170, &r, &g, &b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
  PceHsvToRgb(-1, 77, 0, &r, &g, &b);
  EXPECT_EQ(r + g + b, 3 * 77);
  int32_t r2, g2, b2;
  PceHsvToRgb(210 + 360, 30, 170, &r2, &g2, &b2);
  EXPECT_EQ(r2, 10);
  EXPECT_EQ(b2, 30);
}

TEST(PceMath, HistogramStatistics) {
  uint32_t hue[360] = {};
  hue[359] = 5;
  hue[1] = 5;
  EXPECT_EQ(PceRangeMean(hue, 0, 360, 300, 60), 360); // r = length is not reduced
  hue[1] = 0;
  hue[0] = 5;
  // The range wraps past 359, so bin 0 weighs in as 360: (359 + 360) / 2 = 359.5, cut to 359.
  EXPECT_EQ(PceRangeMean(hue, 0, 360, 300, 60), 359);
  uint32_t empty[256] = {};
  EXPECT_EQ(PceRangeMean(empty, 0, 256, 10, 20), 0);
  EXPECT_EQ(PceRangeVariance(empty, 0, 256, 10, 20), 0);
  EXPECT_EQ(PceHistMean(empty, 0), 0);

  uint32_t tones[256] = {};
  tones[10] = 10;
  tones[20] = 10;
  EXPECT_EQ(PceHistMean(tones, 20), 15);
  // Both tones lie 5 from the mean of 15, so the variance is 5 x 5 = 25.
  EXPECT_EQ(PceRangeVariance(tones, 20, 256, 0, 256), 25);
  // The analysis calls: low end point counts from bin 1, high end point from 255.
  uint32_t hist[256] = {};
  hist[1] = 100;
  hist[255] = 100;
  EXPECT_EQ(PceLowEndPoint(hist, 200, 500, 255, 1, 255), 0);
  EXPECT_EQ(PceHighEndPoint(hist, 200, 200, 255, 1, 255), 255);
  EXPECT_EQ(PceLowEndPoint(hist, 200, 0, 255, 1, 255), 0);
  uint32_t mid[256] = {};
  mid[100] = 50;
  mid[150] = 50;
  // End points land one bin outside the filled tones, 99 and 151, but above they stop at 255.
  EXPECT_EQ(PceLowEndPoint(mid, 100, 500, 255, 1, 255), 99);
  EXPECT_EQ(PceHighEndPoint(mid, 100, 200, 255, 1, 255), 151);
}

TEST(PceMath, SplineThroughCollinearKnotsIsTheLine) {
  const int32_t xs[] = {0, 64, 192, 255};
  const int32_t ys[] = {0, 64, 192, 255};
  double m[4];
  ASSERT_EQ(PceSplineSolve(xs, ys, m, 4), 0);
  for (double v : m) EXPECT_DOUBLE_EQ(v, 0.0);
  for (int32_t x = -20; x <= 280; x += 7) EXPECT_EQ(PceSplineEval(xs, ys, m, 4, x), x);

  const int32_t ys2[] = {10, -64, 200, 240};
  ASSERT_EQ(PceSplineSolve(xs, ys2, m, 4), 0);
  EXPECT_EQ(PceSplineEval(xs, ys2, m, 4, 0), 10);
  // The knot is -64; adding a half and truncating toward zero would give this -63.
  EXPECT_EQ(PceSplineEval(xs, ys2, m, 4, 64), -63);
  EXPECT_EQ(PceSplineEval(xs, ys2, m, 4, 192), 200);
  const int32_t xsSame[] = {0, 64, 255, 255};
  // Two equal knot positions leave an interval of zero width, answered by 100000 instead of a
  // division.
  EXPECT_EQ(PceSplineEval(xsSame, ys, m, 4, 300), 100000);
}

TEST(PceMath, ClampBringsDecidedParametersIntoRange) {
  EXPECT_EQ(PceClampToneParams(nullptr), 1202);
  PceDecidedParams params{};
  params.contrast = 300;
  params.blackPoint[2] = -300;
  params.noiseLevel = 900; // left alone
  params.cast[3] = 128;
  params.curveY[3][9] = 400;
  params.curveX[0][0] = -4;
  // Signed amounts are held to -128..127 and curve points to 0..255.
  EXPECT_EQ(PceClampToneParams(&params), 0);
  EXPECT_EQ(params.contrast, 127);
  EXPECT_EQ(params.blackPoint[2], -128);
  EXPECT_EQ(params.noiseLevel, 900);
  EXPECT_EQ(params.cast[3], 127);
  EXPECT_EQ(params.curveY[3][9], 255);
  EXPECT_EQ(params.curveX[0][0], 0);
}
