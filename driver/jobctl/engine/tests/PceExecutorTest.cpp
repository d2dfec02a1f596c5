// The executor: its tone tables, user curves, colour ranges, the per-pixel
// chain, the look-up grid and the module codes, as check values.

#include "driver/jobctl/engine/execution/PceColourConv.h"
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

PceImageInfo LineInfo(int32_t width, int32_t bits = 8) {
  PceImageInfo info{};
  info.presetKind = 1;
  info.bitsPerSample = bits;
  info.imageWidth = info.lineWidth = width;
  info.imageHeight = info.lineCount = 1;
  info.lineBytes = width * 3;
  return info;
}

struct Executor {
  std::unique_ptr<PceTuning> tuning = std::make_unique<PceTuning>();
  PceDecidedParams decided{};
  PceExecutor executor{};
  ~Executor() { PceDestroyExecutor(&executor); }
  int32_t Create(int32_t width = 64, int32_t bits = 8) {
    const PceImageInfo info = LineInfo(width, bits);
    return PceCreateExecutor(&info, tuning.get(), &decided, &executor);
  }
  std::vector<int32_t> Coordinates(int32_t channel) const {
    const auto* lists = reinterpret_cast<uint8_t* const*>(executor.coordinateBlock);
    return std::vector<int32_t>(lists[channel], lists[channel] + executor.gridNodes[channel]);
  }
  std::vector<uint8_t> Apply(const std::vector<uint8_t>& line) {
    std::vector<uint8_t> out(line.size());
    PceImageInfo info = LineInfo(static_cast<int32_t>(line.size() / 3));
    EXPECT_EQ(PceApplyGridLine(&info, &executor, line.data(), out.data()), 0);
    return out;
  }
};

std::vector<uint8_t> Ramp() {
  std::vector<uint8_t> line;
  for (int32_t v = 0; v < 256; ++v) line.insert(line.end(), {uint8_t(v), uint8_t(255 - v), uint8_t(v / 2)});
  return line;
}

} // namespace

TEST(PceExecutor, AllZeroDecisionIsTheIdentity) {
  Executor e;
  ASSERT_EQ(e.Create(), 0);
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(e.executor.sets[kPceSetBase].channel[c][i], 4 * i) << c << " " << i;
    EXPECT_EQ(e.Coordinates(c), (std::vector<int32_t>{0, 63, 127, 191, 255}));
  }
  EXPECT_EQ(e.executor.tableFlags, 0u);
  const std::vector<uint8_t> line = Ramp();
  const std::vector<uint8_t> out = e.Apply(line);
  for (size_t k = 0; k < line.size(); ++k) ASSERT_LE(std::abs(out[k] - line[k]), 1) << k;
}

TEST(PceExecutor, ModuleCodesMapIntoTheExecutorsRange) {
  const struct {
    int32_t module;
    int32_t engine;
  } cases[] = {{0, 0},       {-2400, 1291}, {-2200, 1292}, {-2000, 1293}, {-1800, 1294}, {-1601, 1295},
               {-1600, 1296}, {-1400, 1201}, {-1200, 1297}, {-1000, 1200}, {-3000, 1298}, {-2600, 1298}};
  for (const auto& c : cases) EXPECT_EQ(PceExecErrorCode(c.module), c.engine) << c.module;
}

TEST(PceExecutor, CreationStates) {
  Executor e;
  ASSERT_EQ(e.Create(), 0);
  const PceConvModule* first = e.executor.conversion;
  EXPECT_EQ(e.Create(), PCE_EXEC_CONVERSION_STATE);
  EXPECT_EQ(e.executor.conversion, first);

  // One grid node per axis leaves the single coordinate 255, which the
  // module refuses; nothing of the failed creation stays behind.
  Executor one;
  one.tuning->execution.gridNodeCount = 1;
  EXPECT_EQ(one.Create(), 1295);
  EXPECT_EQ(one.executor.conversion, nullptr);
  EXPECT_EQ(one.executor.grid, nullptr);
  uint8_t pixel[3] = {1, 2, 3};
  const PceImageInfo info = LineInfo(1);
  EXPECT_EQ(PceApplyGridLine(&info, &one.executor, pixel, pixel), PCE_EXEC_CONVERSION_STATE);

  Executor zeroCount; // a count of 0 becomes 17
  ASSERT_EQ(zeroCount.Create(), 0);
  EXPECT_EQ(zeroCount.tuning->execution.gridNodeCount, 17);
  EXPECT_EQ(zeroCount.tuning->execution.gridThreshold, 0.4);

  Executor badOrder;
  PceImageInfo order = LineInfo(8);
  order.pixelOrder = 5;
  EXPECT_EQ(PceCreateExecutor(&order, badOrder.tuning.get(), &badOrder.decided, &badOrder.executor),
            PCE_EXEC_BAD_IMAGE_INFO);
}

TEST(PceExecutor, BuffersFollowNoiseAndSharpness) {
  struct Case {
    int32_t noise, sharpness, window;
    bool rows, sharpenRows;
  };
  const Case cases[] = {{0, 0, 0, false, false}, {1, 0, 5, true, false}, {2, 5, 7, true, true},
                        {4, -3, 21, true, true}};
  for (const Case& c : cases) {
    Executor e;
    e.decided.noiseLevel = c.noise;
    e.decided.sharpnessAmount = c.sharpness;
    ASSERT_EQ(e.Create(), 0);
    EXPECT_EQ(e.executor.windowHeight, c.window) << c.noise;
    EXPECT_EQ(e.executor.windowBlock != nullptr, c.rows) << c.noise;
    EXPECT_EQ(e.executor.sharpenBlock != nullptr, c.sharpenRows) << c.sharpness;
  }
}

TEST(PceExecutor, SixteenBitImagesGetWideTablesFromTheEightBitGrid) {
  Executor e;
  e.decided.contrast = 20;
  ASSERT_EQ(e.Create(64, 16), 0);
  const int32_t* red = e.executor.sets[kPceSetBase].channel[0];
  EXPECT_EQ(red[0], 0);
  EXPECT_GE(red[65535], 65000);
  EXPECT_LT(red[16384], 16384); // contrast darkens the quarter tone
  EXPECT_GE(e.Coordinates(0).size(), 5u);
  EXPECT_EQ(e.executor.bytesPerPixel, 6);
}

TEST(PceExecutor, BaseTableLevelsAndRefit) {
  struct Case {
    int32_t black, white;
    int32_t at, value; // base table entry, 0..1020
  };
  const Case cases[] = {
      {10, 0, 10, 0},      {10, 0, 255, 1020}, {10, 0, 5, 0},
      // d = 1: the map jumps between 127 and 128; the refit keeps the jump.
      {127, 127, 127, 0}, {127, 127, 128, 1020},
  };
  for (const Case& c : cases) {
    Executor e;
    e.decided.blackPoint[0] = c.black;
    e.decided.whiteReduction[0] = c.white;
    ASSERT_EQ(e.Create(), 0);
    EXPECT_EQ(e.executor.sets[kPceSetBase].channel[1][c.at], c.value) << c.black << " " << c.at;
  }
}

TEST(PceExecutor, UserCurves) {
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> points;
    int32_t bits;
    int32_t at, value;
  };
  const Case cases[] = {
      // One point: (0, 0) in front, (255, 1020) after: the spline passes it.
      {{{100, 50}}, 8, 100, 200},
      {{{100, 50}}, 8, 0, 0},
      // A repeated x keeps the first point met.
      {{{100, 50}, {100, 200}}, 8, 100, 200},
      // Two points on a 16-bit image: a falling line from 256 x 255 to 255.
      {{{0, 255}, {255, 0}}, 16, 0, 65280},
      {{{0, 255}, {255, 0}}, 16, 32768, 32768},
      {{{0, 255}, {255, 0}}, 16, 65535, 255},
  };
  for (const Case& c : cases) {
    Executor e;
    e.decided.curvePointCount[1] = static_cast<uint8_t>(c.points.size());
    for (size_t k = 0; k < c.points.size(); ++k) {
      e.decided.curveX[1][k] = c.points[k].first;
      e.decided.curveY[1][k] = c.points[k].second;
    }
    ASSERT_EQ(e.Create(64, c.bits), 0);
    EXPECT_NEAR(e.executor.sets[kPceSetBase].channel[0][c.at], c.value, c.bits == 8 ? 1 : 0) << c.at;
  }
}

TEST(PceExecutor, NodeValuesThroughTheDither) {
  // With identity tables a node of 8-bit value v is 4 v inside the chain;
  // 1020 and 0 stay 255 and 0 at every dither phase.
  Executor e;
  ASSERT_EQ(e.Create(), 0);
  const PceImageInfo info = LineInfo(2);
  for (int32_t phase = 0; phase < 4; ++phase) {
    uint8_t pixels[6] = {255, 255, 255, 0, 0, 0};
    e.executor.redIndex = 0, e.executor.greenIndex = 1, e.executor.blueIndex = 2, e.executor.bytesPerPixel = 3;
    PceCorrectPixels8(&info, e.tuning.get(), &e.executor, pixels, pixels);
    for (int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(pixels[k], 255);
      EXPECT_EQ(pixels[3 + k], 0);
    }
  }
}

TEST(PceExecutor, HsvToRgbInQuarterDegrees) {
  const struct {
    int32_t hue, value, saturation, r, g, b;
  } cases[] = {{0, 1020, 0, 1020, 1020, 1020},   {0, 1020, 1024, 1020, 0, 0},  {480, 1020, 1024, 0, 1020, 0},
               {960, 1020, 1024, 0, 0, 1020},    {1440, 1020, 1024, 1020, 0, 0}, {240, 1020, 1024, 1020, 1020, 0}};
  for (const auto& c : cases) {
    int32_t r = -1, g = -1, b = -1;
    PceHsvToRgb1440(c.hue, c.value, c.saturation, &r, &g, &b);
    EXPECT_EQ(r, c.r) << c.hue;
    EXPECT_EQ(g, c.g) << c.hue;
    EXPECT_EQ(b, c.b) << c.hue;
  }
}

TEST(PceExecutor, ColourRangeTables) {
  // A hue range across 0 degrees (350 to 10), saturation 20..80 % without
  // feathers, value 0..100 %.
  Executor e;
  e.decided.memoryRangeCount = 1;
  int32_t* entry = e.decided.colourRanges[0];
  const int32_t values[16] = {10, 0, 0, 350, 10, 20, 80, 0, 100, 20, 20, 0, 0, 0, 0, 1};
  std::copy(values, values + 16, entry);
  ASSERT_EQ(e.Create(), 0);
  ASSERT_EQ(e.executor.activeRanges, 1);
  const int32_t* hue = e.executor.rangeTables[0][0];
  EXPECT_EQ(hue[355], 256);
  EXPECT_EQ(hue[5], 256);
  EXPECT_EQ(hue[180], 0);
  EXPECT_GT(hue[340], 0);
  EXPECT_LT(hue[340], 256);
  const int32_t* saturation = e.executor.rangeTables[0][1];
  EXPECT_EQ(saturation[51], 128); // 20 % of 255, to 80 %: a rectangle of A / 2
  EXPECT_EQ(saturation[204], 128);
  EXPECT_EQ(saturation[50], 0);
  EXPECT_EQ(saturation[205], 0);
  // The range's edges are grid coordinates of the red axis.
  EXPECT_GT(e.Coordinates(0).size(), 5u);

  // A grey pixel is untouched by a range of hue shift alone.
  uint8_t grey[3] = {128, 128, 128};
  const std::vector<uint8_t> out = e.Apply({grey, grey + 3});
  EXPECT_NEAR(out[0], 128, 1);
  EXPECT_NEAR(out[2], 128, 1);
  // A red pixel moves toward orange: green rises.
  const std::vector<uint8_t> red = e.Apply({200, 40, 40});
  EXPECT_GT(red[1], 42);
}

TEST(PceExecutor, GridFillSourceIsHeldInsideTheSlopeList) {
  // A black point of -128 starts the red table at mid-grey and a channel
  // offset lifts it to full scale from entry 2, so the fill source
  // slope[hi - 8] would lie before the list.
  Executor e;
  e.decided.channelOffset[1] = 127;
  e.decided.blackPoint[1] = -128;
  e.decided.whiteReduction[1] = 127;
  ASSERT_EQ(e.Create(), 0);
  EXPECT_EQ(e.executor.sets[kPceSetBase].channel[0][2], 1020);
  const std::vector<int32_t> red = e.Coordinates(0);
  EXPECT_EQ(red.front(), 0);
  EXPECT_EQ(red.back(), 255);
}
