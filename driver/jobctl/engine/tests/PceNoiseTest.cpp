// Noise reduction and sharpening: the filter bank, the edge classes, the
// line steps over windows of rows.

#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kPixels = 24;

// An executor prepared for stage lines of kPixels pixels.
struct Steps {
  std::unique_ptr<PceTuning> tuning = std::make_unique<PceTuning>();
  PceDecidedParams decided{};
  PceExecutor e{};
  PceImageInfo line{};

  Steps(int32_t noiseLevel, int32_t sharpness = 0) {
    decided.noiseLevel = noiseLevel;
    decided.sharpnessAmount = sharpness;
    line.presetKind = 1;
    line.bitsPerSample = 8;
    line.imageWidth = kPixels + 20;
    line.imageHeight = 1;
    line.lineBytes = 3 * (kPixels + 20);
    EXPECT_EQ(PceCreateExecutor(&line, tuning.get(), &decided, &e), 0);
    line.lineWidth = kPixels;
    line.lineBytes = 3 * kPixels;
  }
  ~Steps() { PceDestroyExecutor(&e); }
};

// Window rows of grey pixels with `value(row, column)`, and colour rows.
struct Window {
  std::vector<std::vector<uint8_t>> rows;
  std::vector<const uint8_t*> pointers;
  Window(int32_t count, const std::function<std::array<uint8_t, 3>(int32_t, int32_t)>& value) {
    for (int32_t r = 0; r < count; ++r) {
      std::vector<uint8_t> row(3 * kPixels + 64, 0);
      for (int32_t x = 0; x < kPixels; ++x) {
        const auto rgb = value(r, x);
        std::copy(rgb.begin(), rgb.end(), row.begin() + 3 * x);
      }
      rows.push_back(row);
    }
    for (const auto& row : rows) pointers.push_back(row.data());
  }
};

std::array<uint8_t, 3> Grey(uint8_t v) { return {v, v, v}; }

} // namespace

TEST(PceNoise, MediansAreExactAndLeaveTheirInputSorted) {
  int32_t five[5] = {5, -3, 9, 0, 2};
  EXPECT_EQ(PceMedian5(five), 2);
  EXPECT_TRUE(std::is_sorted(five, five + 5));
  int32_t nine[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(PceMedian9(nine), 5);
  int32_t eleven[11] = {4, 4, 4, -1, 100, 3, 3, 7, 8, 0, 2};
  EXPECT_EQ(PceMedian11(eleven), 4);
  EXPECT_TRUE(std::is_sorted(eleven, eleven + 11));
  int32_t thirteen[13] = {13, 1, 12, 2, 11, 3, 10, 4, 9, 5, 8, 6, 7};
  EXPECT_EQ(PceMedian13(thirteen), 7);
  // A network of compare-exchanges sorts every input when it sorts every
  // input of zeros and ones.
  const std::pair<int32_t, int32_t (*)(int32_t*)> medians[] = {
      {5, PceMedian5}, {9, PceMedian9}, {11, PceMedian11}, {13, PceMedian13}};
  for (const auto& [n, median] : medians) {
    for (int32_t bits = 0; bits < (1 << n); ++bits) {
      int32_t v[13];
      int32_t ones = 0;
      for (int32_t k = 0; k < n; ++k) ones += v[k] = (bits >> k) & 1;
      ASSERT_EQ(median(v), ones > n / 2 ? 1 : 0) << n << " " << bits;
      ASSERT_TRUE(std::is_sorted(v, v + n)) << n << " " << bits;
    }
  }
}

TEST(PceNoise, LumaBlend) {
  int32_t b = 100;
  PceNoiseBlend8(100, &b);
  EXPECT_EQ(b, 100);
  for (auto [a, filtered] : {std::pair{0, 255}, std::pair{200, 50}, std::pair{255, 255}}) {
    int32_t v = filtered;
    PceNoiseBlend8(a, &v);
    EXPECT_NEAR(v, (a + filtered + 1) >> 1, 1) << a << " " << filtered;
  }
  int32_t wide = 100 << 8;
  PceNoiseBlend16(100 << 8, &wide);
  EXPECT_EQ(wide, 100 << 8);
  int32_t kept = 7;
  PceNoiseBlendNone(3, &kept);
  EXPECT_EQ(kept, 7);
}

TEST(PceNoise, EdgeSectors) {
  const struct {
    int32_t dx, dy, sector;
  } cases[] = {{0, 90, 4}, {0, -5, 4}, {50, 50, 2}, {50, -50, 6}, {100, 0, 0}, {-100, -18, 0}, {10, 1000, 4}};
  for (const auto& c : cases) EXPECT_EQ(PceEdgeSector(c.dx, c.dy), c.sector) << c.dx << ", " << c.dy;
}

namespace {

// A window of working rows, 3 x 64 samples each, and its column sums: a
// filter asked at one sample reads the window as a noise line would.
struct Plane {
  static constexpr int32_t kSamples = 3 * 64;
  std::vector<std::vector<int32_t>> rows;
  std::vector<std::vector<int32_t>> sums{kPceNoiseSumCount, std::vector<int32_t>(kSamples, 0)};

  Plane(int32_t count, int32_t value) : rows(count, std::vector<int32_t>(kSamples, value)) {}
  int32_t Filter(PceNoiseFilter filter, int32_t at) {
    std::vector<const int32_t*> r;
    for (const auto& row : rows) r.push_back(row.data());
    std::vector<int32_t*> s;
    for (auto& column : sums) s.push_back(column.data());
    PceNoiseColumnSums(r.data(), static_cast<int32_t>(r.size()), kSamples, s.data());
    int32_t scratch[13];
    int32_t out = 0;
    filter({r.data() + r.size() / 2, s.data(), at}, scratch, &out);
    return out;
  }
};

} // namespace

TEST(PceNoise, SquaresOfSixteenBitSamplesWrapAround) {
  // 50000 squared outgrows 32 bits: the column sums of squares are kept
  // modulo 2^32, where they were signed overflow.
  PceExecutor e{};
  ASSERT_TRUE(PceFillNoiseFilters(3, 16, &e));
  for (int32_t window : {7, 21}) {
    Plane plane(window, 50000);
    EXPECT_EQ(plane.Filter(e.noiseFilters.filter[12 + 1], 3 * 30 + 1), 50000);
    const auto fiveSquares = static_cast<int32_t>(5u * 50000u * 50000u);
    for (PceNoiseSum k : window == 7 ? std::vector{kPceSquares1x5} : std::vector{kPceSquares2x5, kPceSquares4x5}) {
      EXPECT_EQ(plane.sums[k][3 * 30], fiveSquares) << window;
    }
  }
}

TEST(PceNoise, FiltersOfEveryLevel) {
  // Equal samples everywhere: every filter returns the value, for every
  // class and channel of every level.
  for (int32_t level = 1; level <= 5; ++level) {
    PceExecutor e{};
    ASSERT_TRUE(PceFillNoiseFilters(level, 8, &e));
    Plane plane(level == 1 ? 5 : level == 2 ? 7 : 21, -7);
    for (int32_t k = 0; k < 36; ++k) {
      if (e.noiseFilters.filter[k] == nullptr) continue;
      EXPECT_EQ(plane.Filter(e.noiseFilters.filter[k], 3 * 30), -7) << "level " << level << " entry " << k;
    }
  }
  PceExecutor unset{};
  EXPECT_FALSE(PceFillNoiseFilters(6, 8, &unset));
  EXPECT_EQ(unset.noiseFilters.filter[13], nullptr);

  // Negative differences: means truncate toward zero, weighted means shift down.
  PceExecutor e{};
  ASSERT_TRUE(PceFillNoiseFilters(3, 8, &e));
  Plane plane(21, 0);
  plane.rows[10][3 * 30 + 1] = -22; // the centre's colour difference alone
  EXPECT_EQ(plane.Filter(e.noiseFilters.filter[12 + 1], 3 * 30 + 1), -1); // disc of 21
  PceExecutor one{};
  ASSERT_TRUE(PceFillNoiseFilters(1, 8, &one));
  Plane five(5, 0);
  five.rows[2][3 * 30 + 1] = -4; // 8 x -4 = -32 over the ring of nine: -32 >> 4 = -2
  EXPECT_EQ(five.Filter(one.noiseFilters.filter[12 + 1], 3 * 30 + 1), -2);

  // Level 1, class 4: the median of five samples down the column.
  Plane column(5, 0);
  const int32_t values[5] = {5, -3, 9, 0, 2};
  for (int32_t r = 0; r < 5; ++r) column.rows[r][3 * 4 + 2] = values[r];
  EXPECT_EQ(column.Filter(one.noiseFilters.filter[24 + 4], 3 * 4 + 2), 2);

  // Level 4, class 8: a bright outlier on a horizontal edge goes.
  PceExecutor four{};
  ASSERT_TRUE(PceFillNoiseFilters(4, 8, &four));
  Plane flat(21, 50);
  for (auto& row : flat.rows) row[3 * 4] = 240;
  EXPECT_EQ(flat.Filter(four.noiseFilters.filter[8], 3 * 4), 50);
}

// The flat-area means added up from column sums equal the sums of every
// sample of their shapes: a window of distinct samples, each shape's mean
// worked out sample by sample.
TEST(PceNoise, ColumnSumMeansEqualSampleByShape) {
  const int32_t at = 3 * 30 + 1;
  const auto distinct = [](int32_t rows) {
    Plane plane(rows, 0);
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t i = 0; i < Plane::kSamples; ++i) plane.rows[r][i] = (r * 37 + i * 11) % 97 - 40;
    }
    return plane;
  };
  // The shape's sum, sample by sample, over the rows and columns `keep` takes.
  const auto shape = [at](const Plane& plane, int32_t reach, int32_t step, auto keep) {
    const int32_t centre = static_cast<int32_t>(plane.rows.size()) / 2;
    int32_t sum = 0;
    for (int32_t dy = -reach; dy <= reach; dy += step) {
      for (int32_t dx = -reach; dx <= reach; dx += step) sum += keep(dy, dx) ? plane.rows[centre + dy][at + 3 * dx] : 0;
    }
    return sum;
  };
  const auto all = [](int32_t, int32_t) { return true; };
  const auto sparse = [](int32_t dy, int32_t dx) { return std::abs(dy) != 2 && std::abs(dx) != 2; };

  Plane seven = distinct(7);
  const int32_t centre7 = seven.rows[3][at];
  PceExecutor two{};
  ASSERT_TRUE(PceFillNoiseFilters(2, 8, &two));
  EXPECT_EQ(seven.Filter(two.noiseFilters.filter[12 + 1], at), (shape(seven, 1, 1, all) + 7 * centre7) >> 4);
  EXPECT_EQ(seven.Filter(two.noiseFilters.filter[12 + 2], at), (shape(seven, 3, 1, sparse) + 7 * centre7) >> 5);

  Plane plane = distinct(21);
  const int32_t centre = plane.rows[10][at];
  const int32_t disc21 = shape(plane, 2, 1, [](int32_t dy, int32_t dx) { return dy * dy + dx * dx <= 5; });
  const int32_t disc37 = shape(plane, 6, 2, [](int32_t dy, int32_t dx) { return dy * dy + dx * dx <= 40; });
  PceExecutor three{};
  ASSERT_TRUE(PceFillNoiseFilters(3, 8, &three));
  EXPECT_EQ(plane.Filter(three.noiseFilters.filter[12 + 1], at), disc21 / 21);
  EXPECT_EQ(plane.Filter(three.noiseFilters.filter[12 + 2], at), disc37 / 37);
  EXPECT_EQ(plane.Filter(three.noiseFilters.filter[12 + 3], at), (shape(plane, 10, 2, all) + 7 * centre) >> 7);
}

TEST(PceNoise, LevelZeroPassesLinesThroughUnchanged) {
  Steps s(0);
  ASSERT_EQ(s.e.windowBlock, nullptr);
  Window w(5, [](int32_t r, int32_t x) { return std::array<uint8_t, 3>{uint8_t(x * 9), uint8_t(r * 40), uint8_t(200 - x)}; });
  std::vector<uint8_t> out(3 * kPixels + 64, 0xEE);
  EXPECT_EQ(PceNoisePrepare(&s.line, &s.e, w.pointers.data()), 0);
  EXPECT_EQ(PceNoiseLine5(&s.line, s.tuning.get(), &s.e, w.pointers.data(), out.data()), 0);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 3 * kPixels, w.rows[2].begin()));
  EXPECT_EQ(PceNoiseLine5(&s.line, s.tuning.get(), &s.e, w.pointers.data(), nullptr), PCE_EXEC_BAD_LINE);
}

TEST(PceNoise, SmoothsColourNoiseAndKeepsEdges) {
  for (int32_t level : {1, 2, 3, 4, 5}) {
    Steps s(level);
    const int32_t window = level == 1 ? 5 : level == 2 ? 7 : 21;
    // A calm grey field with one pixel of colour noise at the centre.
    Window w(window, [window](int32_t r, int32_t x) {
      return r == window / 2 && x == 12 ? std::array<uint8_t, 3>{150, 120, 120} : Grey(120);
    });
    std::vector<uint8_t> out(3 * kPixels + 64, 0);
    ASSERT_EQ(PceNoisePrepare(&s.line, &s.e, w.pointers.data()), 0) << level;
    auto line = level == 1 ? PceNoiseLine5 : level == 2 ? PceNoiseLine7 : PceNoiseLine21;
    ASSERT_EQ(line(&s.line, s.tuning.get(), &s.e, w.pointers.data(), out.data()), 0);
    EXPECT_LT(out[3 * 12] - out[3 * 12 + 1], 30) << "level " << level; // the reddish speck fades
    EXPECT_EQ(out[3 * 3], 120) << "level " << level;
  }
}

TEST(PceNoise, WideStepSmoothsRedsAndGreysOnly) {
  Steps s(5);
  ASSERT_EQ(s.e.windowHeight, 21);
  // Pure green pixels, a grey speck field and a saturated red, each in its
  // own columns.
  auto pixel = [](int32_t r, int32_t x) -> std::array<uint8_t, 3> {
    if (x < 8) return {0, 200, 0};
    if (x < 16) return Grey(static_cast<uint8_t>(100 + ((r * 7 + x * 3) % 5) * 4));
    return {220, 20, 20};
  };
  Window w(21, pixel);
  ASSERT_EQ(PceNoisePrepare(&s.line, &s.e, w.pointers.data()), 0);
  std::vector<uint8_t> out(3 * kPixels + 64, 0);
  const PceLineContext context{w.pointers[10], w.pointers[20]};
  ASSERT_EQ(PceReduceNoiseWideLine(&s.line, &s.e, &context, out.data()), 0);
  // Green keeps red and blue; its green goes through the colour differences.
  const int32_t y = (76 * 200) >> 7;
  const int32_t cr = -y;
  const int32_t cb = -y;
  EXPECT_EQ(out[3 * 2], 0);
  EXPECT_EQ(out[3 * 2 + 2], 0);
  EXPECT_EQ(out[3 * 2 + 1], std::clamp(y - ((129 * cr + 47 * cb) >> 8), 0, 255));
  // A saturated red keeps its luminance (within the rounding back to bytes).
  const auto red = pixel(10, 20);
  EXPECT_NEAR((38 * out[3 * 20] + 76 * out[3 * 20 + 1] + 14 * out[3 * 20 + 2]) >> 7,
              (38 * red[0] + 76 * red[1] + 14 * red[2]) >> 7, 1);
  EXPECT_EQ(PceReduceNoiseWideLine(&s.line, &s.e, &context, nullptr), PCE_EXEC_BAD_LINE);
}

TEST(PceSharpen, UnsharpMask) {
  Steps s(0, 10);
  s.e.sharpenThreshold = 0;
  // A flat area keeps its samples exactly.
  Window flat(5, [](int32_t, int32_t) { return Grey(90); });
  std::vector<uint8_t> out(3 * kPixels + 64, 0);
  ASSERT_EQ(PcePrimeFilterRows(&s.line, &s.e, flat.pointers.data()), 0);
  PceLineContext context{flat.pointers[2], flat.pointers[4]};
  ASSERT_EQ(PceSharpenLine(&s.line, &s.e, &context, out.data()), 0);
  for (int32_t x = 0; x < kPixels; ++x) ASSERT_EQ(out[3 * x], 90);

  // Amount 10 is k = 256: a lone bright pixel becomes 2 g - blur.
  Window spot(5, [](int32_t r, int32_t x) { return Grey(r == 2 && x == 12 ? 120 : 100); });
  ASSERT_EQ(PcePrimeFilterRows(&s.line, &s.e, spot.pointers.data()), 0);
  context = {spot.pointers[2], spot.pointers[4]};
  ASSERT_EQ(PceSharpenLine(&s.line, &s.e, &context, out.data()), 0);
  const int32_t blur = (4 * 120 + 2 * 4 * 100 + 4 * 100) >> 4;
  EXPECT_EQ(out[3 * 12], 2 * 120 - blur);
  // The threshold keeps pixels whose gradient is too small.
  s.e.sharpenThreshold = 50;
  ASSERT_EQ(PcePrimeFilterRows(&s.line, &s.e, spot.pointers.data()), 0);
  ASSERT_EQ(PceSharpenLine(&s.line, &s.e, &context, out.data()), 0);
  EXPECT_EQ(out[3 * 12], 120);
}

TEST(PceSharpen, NegativeAmountSmoothsWithTheGaussian) {
  Steps s(0, -10);
  Window spot(5, [](int32_t r, int32_t x) { return Grey(r == 2 && x == 12 ? 200 : 100); });
  ASSERT_EQ(PcePrimeFilterRows(&s.line, &s.e, spot.pointers.data()), 0);
  const int32_t weights[25] = {4,  34, 34,  34, 4,  34, 94, 256, 94, 34, 34, 256, 256,
                               256, 34, 34, 94, 256, 94, 34, 4,  34, 34, 34, 4};
  for (int32_t k = 0; k < 25; ++k) EXPECT_EQ(s.e.gaussian[k], weights[k]) << k;
  EXPECT_EQ(s.e.gaussianSum, 2080);
  std::vector<uint8_t> out(3 * kPixels + 64, 0);
  const PceLineContext context{spot.pointers[2], spot.pointers[4]};
  ASSERT_EQ(PceSharpenLine(&s.line, &s.e, &context, out.data()), 0);
  // The spot spreads by its weight: 100 + 100 x 256 / 2080.
  EXPECT_EQ(out[3 * 12], 100 + 100 * 256 / 2080);
  EXPECT_EQ(out[3 * 11], 100 + 100 * 256 / 2080);
  EXPECT_EQ(out[3 * 3], 100);
}
