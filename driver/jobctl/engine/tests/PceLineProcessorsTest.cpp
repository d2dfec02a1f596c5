/*
 * Checks the soft-focus, grain and enlargement line processors on small synthetic rows, comparing
 * output bytes with known values. One helper builds grey source rows with the array of row
 * pointers the processors read, and another builds the multiplication tables handed to the enlarge
 * kernels. Soft focus and grain need their parameter block filled by its init call before a line
 * is processed, while the enlarge kernels take their whole setup as arguments. Several output
 * buffers are prefilled with a marker value, so that bytes left alone can be told from bytes
 * written.
 */
#include "driver/jobctl/engine/lines/PceEnlarge.h"
#include "driver/jobctl/engine/lines/PceGrain.h"
#include "driver/jobctl/engine/PceResource.h"
#include "driver/jobctl/engine/lines/PceSoftFocus.h"
#include "driver/jobctl/engine/tests/EngineResources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Nine rows of n grey pixels; `value(row, column)` gives each.
struct Rows {
  std::vector<std::vector<uint8_t>> data;
  // These point into the buffers owned by `data`, so a copy of this struct would still refer to
  // the original's rows and must not outlive it.
  std::vector<const uint8_t*> pointers;
  Rows(int32_t count, int32_t n, const std::function<uint8_t(int32_t, int32_t)>& value) {
    for (int32_t r = 0; r < count; ++r) {
      std::vector<uint8_t> row(static_cast<size_t>(n) * 3);
      for (int32_t x = 0; x < n; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = value(r, x);
      data.push_back(row);
    }
    // Pointers come from the stored copies, because the local `row` above is gone after each turn
    // of the loop.
    for (const auto& row : data) pointers.push_back(row.data());
  }
};

// Holds one 256-entry table per weight, entry v being weight times v, so a kernel can look a
// product up by pixel value. `record` points into `tables`, so the object has to outlive the
// kernel calls that use it.
struct WeightTables {
  std::vector<std::vector<int32_t>> tables;
  PceEnlargeWeights record{};
  explicit WeightTables(std::initializer_list<int32_t> weights) {
    for (int32_t w : weights) {
      std::vector<int32_t> t(256);
      for (int32_t v = 0; v < 256; ++v) t[v] = w * v;
      tables.push_back(t);
    }
    for (size_t i = 0; i < tables.size(); ++i) record.table[i] = tables[i].data();
  }
};

} // namespace

TEST(PceSoftFocus, WeightsAndLightenOnlyMerge) {
  // The normaliser is the square of the weight sum, as the weights apply both across and down:
  // 1+2+3+4+4+4+3+2+1 is 24, and 24 * 24 is 576. The other sets sum to 11 and 8, giving 121 and
  // 64.
  const struct {
    int32_t divisor;
    std::array<int16_t, 9> weights;
    uint32_t normaliser;
  } sets[] = {{1, {1, 2, 3, 4, 4, 4, 3, 2, 1}, 576}, {3, {1, 1, 1, 2, 1, 2, 1, 1, 1}, 121}, {10, {1, 1, 1, 1, 0, 1, 1, 1, 1}, 64}};
  for (const auto& set : sets) {
    PceSoftFocusParams params{};
    ASSERT_EQ(PceInitSoftFocus(&params, set.divisor, 64), 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(params.weights[i], set.weights[i]) << set.divisor;
    EXPECT_EQ(params.normaliser, set.normaliser);

    // A dark pixel in a bright field is lifted; a bright pixel in a dark field
    // and a white pixel keep their values; a uniform area is unchanged.
    Rows bright(9, 9, [](int32_t r, int32_t x) { return uint8_t(r == 4 && x == 4 ? 10 : 200); });
    Rows dark(9, 9, [](int32_t r, int32_t x) { return uint8_t(r == 4 && x == 4 ? 250 : 20); });
    Rows white(9, 9, [](int32_t r, int32_t x) { return uint8_t(r == 4 && x == 4 ? 255 : 255); });
    uint8_t out[27];
    const PceLineSpan span{0, 0, 9};
    PceSoftFocusLine(&span, bright.pointers.data(), out, &params);
    // Byte 12 is the first byte of pixel 4, the odd one out. Pixel 0 must stay exactly 200, since
    // no average of this field exceeds 200 and the merge keeps the brighter value.
    EXPECT_GT(out[12], 150);
    EXPECT_EQ(out[0], 200);
    PceSoftFocusLine(&span, dark.pointers.data(), out, &params);
    EXPECT_EQ(out[12], 250);
    PceSoftFocusLine(&span, white.pointers.data(), out, &params);
    EXPECT_EQ(out[12], 255);
    std::memset(out, 7, sizeof out);
    const PceLineSpan empty{0, 0, 0};
    PceSoftFocusLine(&empty, bright.pointers.data(), out, &params);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(PceFreeSoftFocus(&params), 0);
    EXPECT_EQ(params.sums[0], nullptr);
  }
}

TEST(PceGrain, ToneTableCheckValuesAndOffsets) {
  // A higher strength steepens the ramp around 187, which itself moves by at most one. At strength
  // 20 the table is 0 up to 38 and 255 from 242; at 60 it is 0 up to 112 and 255 from 215.
  const struct {
    int32_t strength, zeroUpTo, fullFrom, at128, offset220;
  } cases[] = {{20, 38, 242, 113, 4}, {40, 75, 228, 88, 10}, {60, 112, 215, 39, 17}};
  for (const auto& c : cases) {
    uint8_t t[256];
    PceBuildGrainToneTable(c.strength, kPceGrainPivot, t);
    EXPECT_EQ(t[187], c.strength == 40 ? 187 : 186);
    EXPECT_EQ(t[c.zeroUpTo], 0);
    EXPECT_GT(t[c.zeroUpTo + 1], 0);
    EXPECT_EQ(t[c.fullFrom], 255);
    EXPECT_LT(t[c.fullFrom - 1], 255);
    EXPECT_EQ(t[128], c.at128);

    // Texture values pass through the tone table before they become offsets. The ends 0 and 255
    // map to themselves, so they give -110 and +17 at all three strengths, while 220 lies on the
    // ramp and its offset depends on the strength.
    uint8_t texture[4] = {0, 255, 220, 220};
    PceGrainParams params{};
    params.sizeSelector = 1;
    params.strength = static_cast<int16_t>(c.strength);
    params.pivot = kPceGrainPivot;
    params.centre = kPceGrainCentre;
    params.texture = texture;
    ASSERT_EQ(PceInitGrain(&params), 0);
    EXPECT_EQ(params.textureWidth, 128);
    params.textureWidth = 4; // a one-row texture of four values for the check
    params.textureHeight = 1;
    uint8_t line[9] = {150, 150, 150, 150, 150, 150, 150, 150, 150};
    const uint8_t* rows[1] = {line};
    uint8_t out[9];
    const PceLineSpan span{0, 5, 3};
    PceGrainLine(&span, rows, out, &params);
    EXPECT_EQ(out[0], 150 - 110);
    EXPECT_EQ(out[3], 150 + 17);
    EXPECT_EQ(out[8], 150 + c.offset220);
  }
  PceGrainParams bad{};
  // A selector of 2 is refused with answer 1, and the width stays 0.
  bad.sizeSelector = 2;
  EXPECT_EQ(PceInitGrain(&bad), 1);
  EXPECT_EQ(bad.textureWidth, 0);
}

TEST(PceGrain, PhaseComesFromImageRowAndColumn) {
  const HGLOBAL resource = PceLoadResource(EngineResourceModule(), 3);
  ASSERT_NE(resource, nullptr);
  PceGrainParams params{};
  params.sizeSelector = 1;
  params.strength = 40;
  params.pivot = kPceGrainPivot;
  params.centre = kPceGrainCentre;
  params.texture = PceLockResource(resource) + kPcePatternPixelOffset;
  ASSERT_EQ(PceInitGrain(&params), 0);
  // The line is uniform, so differences between output pixels come from the pattern alone.
  std::vector<uint8_t> line(300 * 3, 128);
  const uint8_t* rows[1] = {line.data()};
  std::vector<uint8_t> whole(300 * 3);
  const PceLineSpan all{0, 77, 300};
  PceGrainLine(&all, rows, whole.data(), &params);
  std::vector<uint8_t> part(100 * 3);
  // The row pointer already starts at the piece's first pixel; the 150 in the span sets the
  // pattern phase. With a pattern 128 wide, the piece has to begin at pattern column 22, not 0, or
  // bands processed separately would show a seam.
  const uint8_t* from150[1] = {line.data() + 150 * 3};
  const PceLineSpan piece{150, 77, 100};
  PceGrainLine(&piece, from150, part.data(), &params);
  EXPECT_EQ(std::memcmp(part.data(), whole.data() + 150 * 3, part.size()), 0);
  // The pattern tiles: column x and x + 128 get the same offset.
  EXPECT_EQ(whole[3 * 10], whole[3 * 138]);
}

TEST(PceEnlarge, FactorTwoCheckValues) {
  WeightTables level0({-192, 704});
  WeightTables plain({0, 512});
  // Source column 1 is enlarged, with `offsets` giving the byte positions of its four taps. Its
  // block lands at the start of the output buffers, whatever the column number, and pixels there
  // are 4 bytes apart.
  auto run = [](PceEnlargeLineFn kernel, const WeightTables& w, const std::array<uint8_t, 4>& row, int32_t offset0) {
    Rows rows(4, 4, [&](int32_t, int32_t x) { return row[x]; });
    std::array<uint8_t, 16> top{};
    std::array<uint8_t, 16> bottom{};
    top.fill(9);
    bottom.fill(9);
    uint8_t* out[2] = {top.data(), bottom.data()};
    const int32_t offsets[4] = {offset0, 3, 6, 9};
    kernel(1, 1, rows.pointers.data(), offsets, out, 2, 8, 4, 2, 1, 0, &w.record);
    return std::pair{top, bottom};
  };
  auto [top, bottom] = run(PceEnlarge2xLineL0, level0, {0, 0, 255, 255}, 0);
  EXPECT_EQ(top[0], 0);
  // Halfway between pixels 1 and 2 the taps weigh -192, 704, 704, -192, so the value is (512 * 255
  // + 512) >> 10 = 128.
  EXPECT_EQ(top[4], 128);
  EXPECT_EQ(top[3], 9); // the fourth byte of a 4-byte pixel is left alone
  auto [over, overBottom] = run(PceEnlarge2xLineL0, level0, {0, 255, 255, 255}, 0);
  // Here the sum is (1216 * 255 + 512) >> 10 = 303, which must be clamped to 255 and not wrap.
  EXPECT_EQ(over[4], 255);
  auto [mean, meanBottom] = run(PceEnlarge2xLinePlain, plain, {10, 20, 31, 40}, 0);
  EXPECT_EQ(mean[4], (20 + 31 + 1) >> 1);
  for (PceEnlargeLineFn kernel : {PceEnlarge2xLinePlain, PceEnlarge2xLineL0, PceEnlarge2xLineL5, PceEnlarge2xLineL10}) {
    // Outer and inner weight add up to 512, half of the 1024 scale, so a flat area keeps its value
    // in each kernel.
    WeightTables any({-256, 768});
    auto [u, v] = run(kernel, kernel == PceEnlarge2xLinePlain ? plain : any, {77, 77, 77, 77}, 0);
    EXPECT_EQ(u[0], 77);
    EXPECT_EQ(u[4], 77);
    EXPECT_EQ(v[0], 77);
    EXPECT_EQ(v[4], 77);
  }
  // At the first column (offsets 0, 0, 3, 6) the left tap repeats the pixel.
  Rows edge(4, 3, [](int32_t, int32_t x) { return uint8_t(x == 0 ? 100 : 0); });
  std::array<uint8_t, 12> a{};
  std::array<uint8_t, 12> b{};
  uint8_t* out[2] = {a.data(), b.data()};
  const int32_t firstColumn[4] = {0, 0, 3, 6};
  PceEnlarge2xLineL0(0, 0, edge.pointers.data(), firstColumn, out, 2, 6, 3, 2, 1, 0, &level0.record);
  EXPECT_EQ(a[0], 100);
  // Works out to 50: the repeated left tap supplies the -192 * 100, and both right taps are 0.
  EXPECT_EQ(a[3], (-192 * 100 + 704 * 100 + 512) >> 10);
  a.fill(5);
  // The first two arguments are an inclusive column range, so first 1 with last 0 is empty and
  // nothing is written.
  PceEnlarge2xLineL0(1, 0, edge.pointers.data(), firstColumn, out, 2, 6, 3, 2, 1, 0, &level0.record);
  EXPECT_EQ(a[0], 5);
}

TEST(PceEnlarge, FactorThreeCheckValues) {
  // These weights add up to 1023, not 1024; the rounding term still brings a flat 90 back to 90,
  // as (1023 * 90 + 512) >> 10.
  WeightTables level0({-152, 834, 417, -76});
  auto run = [&](const std::function<uint8_t(int32_t, int32_t)>& value, bool skipMiddle = false) {
    Rows rows(5, 5, value);
    std::array<std::array<uint8_t, 9>, 3> out{};
    for (auto& row : out) row.fill(1);
    uint8_t* outputs[3] = {out[0].data(), skipMiddle ? nullptr : out[1].data(), out[2].data()};
    const int32_t offsets[5] = {0, 3, 6, 9, 12};
    PceEnlarge3xLineL0(2, 2, rows.pointers.data(), offsets, outputs, 3, 9, 3, 2, 1, 0, &level0.record);
    std::array<std::array<int32_t, 3>, 3> block{};
    // `block[i][j]` is output row i, output column j, read from the first byte of each 3-byte
    // pixel.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) block[i][j] = out[i][3 * j];
    return block;
  };
  using Block = std::array<std::array<int32_t, 3>, 3>;
  EXPECT_EQ(run([](int32_t, int32_t) { return uint8_t(90); }), (Block{{{90, 90, 90}, {90, 90, 90}, {90, 90, 90}}}));
  // A lone bright pixel fills its whole block without blending into its surroundings.
  EXPECT_EQ(run([](int32_t r, int32_t k) { return uint8_t(r == 2 && k == 2 ? 220 : 40); }),
            (Block{{{220, 220, 220}, {220, 220, 220}, {220, 220, 220}}}));
  // The left column undershoots: (1175 * 50 - 152 * 200 + 512) >> 10 = 28. The right column stays
  // at the centre's 50, where the mirrored weights would blend towards 200 and give 100.
  EXPECT_EQ(run([](int32_t, int32_t k) { return uint8_t(k <= 2 ? 50 : 200); }),
            (Block{{{28, 50, 50}, {28, 50, 50}, {28, 50, 50}}}));
  // Along the diagonal the centre row interpolates on both sides: 147 is (341 * 40 + 682 * 200 +
  // 512) >> 10, and 224 is (1175 * 200 - 152 * 40 + 512) >> 10. The lower left corner takes the
  // dark side's 40 unblended.
  EXPECT_EQ(run([](int32_t r, int32_t k) { return uint8_t(k >= r ? 200 : 40); }),
            (Block{{{200, 224, 235}, {147, 200, 224}, {40, 147, 200}}}));
  const Block skipped = run([](int32_t, int32_t) { return uint8_t(90); }, true);
  EXPECT_EQ(skipped[1][0], 1); // the row that was not passed keeps its bytes
  EXPECT_EQ(skipped[0][0], 90);
  EXPECT_EQ(skipped[2][2], 90);

  // The classifier takes the 5 x 5 window row by row; this is the same diagonal as above, and a
  // window without contrast answers -1.
  uint8_t diagonal[25];
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 5; ++k) diagonal[5 * r + k] = k >= r ? 200 : 40;
  EXPECT_EQ(PceClassOf3xWindow(diagonal), 3);
  uint8_t flat[25];
  std::memset(flat, 60, sizeof flat);
  EXPECT_EQ(PceClassOf3xWindow(flat), -1);
}
