/*
 * Drives the colour converter through creating, converting, skipping and destroying, with small
 * grids built in memory. Each test pairs a grid description with a line format, creates a module
 * from the two and passes pixels through it. A module carries its dither state from line to line,
 * so two modules give the same bytes only if they have gone through the same number of lines. The
 * tests cover the refusal codes, the layout with a fourth sample, and the promise that skipped
 * lines move that state as converted ones do.
 */
#include "driver/jobctl/engine/execution/PceColourConv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A grid with `nodes` nodes per axis at the given positions, each grid point
// holding the outputs that `value` gives for its node indices.
struct Grid {
  int32_t sizes[3];
  std::vector<uint8_t> positions;
  std::vector<uint8_t> points;
  PceConvSpec spec{};

  // Takes the node count from the length of `axis` and calls `value` once for each grid point,
  // with the last index running fastest, the order in which the points are stored.
  template <typename Fn>
  Grid(std::vector<uint8_t> axis, Fn value) {
    const int32_t n = static_cast<int32_t>(axis.size());
    sizes[0] = sizes[1] = sizes[2] = n;
    for (int k = 0; k < 3; ++k) positions.insert(positions.end(), axis.begin(), axis.end());
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j)
        for (int32_t l = 0; l < n; ++l) {
          uint8_t out[3];
          value(i, j, l, out);
          points.insert(points.end(), out, out + 3);
        }
    spec.kind = 0;
    spec.reserved = 1;
    spec.interpolation = 2;
    spec.inputChannels = 3;
    // The description refers to this object's own arrays, so it is valid only while the object
    // stays in place. A later change to `sizes` is seen through it, which the test of too many
    // nodes relies on.
    spec.gridSizes = sizes;
    spec.tableBits = 8;
    spec.outputChannels = 3;
    spec.nodePositions = positions.data();
    spec.grid = points.data();
  }
};

// Input and output share depth and stride; only their layouts can differ. The stride is in bytes.
PceConvFormat Format(int32_t width, int32_t lines, int32_t depth, int32_t stride, int32_t layoutIn = 0,
                     int32_t layoutOut = 0) {
  return {width, lines, depth, stride, layoutIn, 0, depth, stride, layoutOut, 0};
}

} // namespace

TEST(PceColourConv, DescriptionAndFormatErrors) {
  Grid grid({0, 128, 255}, [](int32_t, int32_t, int32_t, uint8_t* out) { out[0] = out[1] = out[2] = 0; });
  PceConvFormat format = Format(4, 1, 8, 12);
  PceConvModule* module = nullptr;
  EXPECT_EQ(PceConvCreate(nullptr, &format, 1, &module), -1400);
  EXPECT_EQ(PceConvCreate(&grid.spec, nullptr, 1, &module), -2200);
  // A count of 3 is refused with the same code as a missing description, whereas a bad layout
  // below shares the code of a missing format.
  EXPECT_EQ(PceConvCreate(&grid.spec, &format, 3, &module), -1400);
  PceConvFormat badLayout = Format(4, 1, 8, 12, 10);
  EXPECT_EQ(PceConvCreate(&grid.spec, &badLayout, 1, &module), -2200);

  // An axis must start at 0, end at 255, never fall and have at least two nodes; each of the next
  // four grids breaks one of these rules and gets the same code.
  Grid notFromZero({1, 128, 255}, [](int32_t, int32_t, int32_t, uint8_t* out) { out[0] = out[1] = out[2] = 0; });
  EXPECT_EQ(PceConvCreate(&notFromZero.spec, &format, 1, &module), -1601);
  Grid notToFull({0, 128, 254}, [](int32_t, int32_t, int32_t, uint8_t* out) { out[0] = out[1] = out[2] = 0; });
  EXPECT_EQ(PceConvCreate(&notToFull.spec, &format, 1, &module), -1601);
  Grid falling({0, 200, 128, 255}, [](int32_t, int32_t, int32_t, uint8_t* out) { out[0] = out[1] = out[2] = 0; });
  EXPECT_EQ(PceConvCreate(&falling.spec, &format, 1, &module), -1601);
  Grid oneNode({0}, [](int32_t, int32_t, int32_t, uint8_t* out) { out[0] = out[1] = out[2] = 0; });
  EXPECT_EQ(PceConvCreate(&oneNode.spec, &format, 1, &module), -1601);
  // Node indices are kept in 8 bits: an axis of more than 256 nodes is
  // refused before its positions (here only three of them) are read.
  for (int32_t axis = 0; axis < 3; ++axis) {
    Grid tooMany({0, 128, 255}, [](int32_t, int32_t, int32_t, uint8_t* out) { out[0] = out[1] = out[2] = 0; });
    tooMany.sizes[axis] = 257;
    EXPECT_EQ(PceConvCreate(&tooMany.spec, &format, 1, &module), -1601) << axis;
  }
  // No refused creation has written a handle, which is why one variable could serve all the calls
  // above.
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(PceConvDestroy(nullptr), -1400);

  ASSERT_EQ(PceConvCreate(&grid.spec, &format, 1, &module), 0);
  uint8_t pixels[24] = {};
  // The format allows one line per transfer, so two lines get a code of their own, while zero
  // lines count as a bad argument.
  EXPECT_EQ(PceConvLines(module, 2, pixels, pixels), -2400);
  EXPECT_EQ(PceConvLines(module, 0, pixels, pixels), -1400);
  EXPECT_EQ(PceConvLines(module, 1, nullptr, pixels), -1400);
  EXPECT_EQ(PceConvDestroy(module), 0);
}

TEST(PceColourConv, FourSampleLayoutKeepsItsFourthSample) {
  Grid grid({0, 255}, [](int32_t i, int32_t j, int32_t l, uint8_t* out) {
    out[0] = static_cast<uint8_t>(i * 255);
    out[1] = static_cast<uint8_t>(j * 255);
    out[2] = static_cast<uint8_t>(l * 255);
  });
  PceConvFormat format = Format(2, 1, 8, 8, 5, 5);
  PceConvModule* module = nullptr;
  ASSERT_EQ(PceConvCreate(&grid.spec, &format, 1, &module), 0);
  // The colour samples are all 0 or 255 and so fall on grid nodes, where this grid returns them
  // unchanged.
  uint8_t pixels[8] = {0, 255, 255, 77, 255, 0, 255, 99};
  uint8_t result[8] = {1, 1, 1, 42, 1, 1, 1, 43};
  ASSERT_EQ(PceConvLines(module, 1, pixels, result), 0);
  // The fourth samples are those already in the output buffer, 42 and 43; the 77 and 99 of the
  // input are not carried over.
  const uint8_t expected[8] = {0, 255, 255, 42, 255, 0, 255, 43};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(result[i], expected[i]) << i;
  PceConvDestroy(module);
}

// Skipping lines leaves the module as converting them would: the next line
// converts to the same bytes, whatever the count (up to millions of pixels).
TEST(PceColourConv, SkippedLinesLeaveTheDitherAsConvertedOnesDo) {
  Grid grid({0, 100, 255}, [](int32_t i, int32_t j, int32_t l, uint8_t* out) {
    out[0] = static_cast<uint8_t>(i * 100);
    out[1] = static_cast<uint8_t>(j * 90 + l);
    out[2] = static_cast<uint8_t>(l * 120);
  });
  constexpr int32_t kWidth = 7;
  PceConvFormat format = Format(kWidth, 1, 8, 3 * kWidth);
  std::vector<uint8_t> pixels(3 * kWidth);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(37 * i + 11);
  for (int32_t lines : {0, 1, 2, 5, 64, 3001, 30001}) {
    PceConvModule* converted = nullptr;
    PceConvModule* skipped = nullptr;
    ASSERT_EQ(PceConvCreate(&grid.spec, &format, 1, &converted), 0);
    ASSERT_EQ(PceConvCreate(&grid.spec, &format, 1, &skipped), 0);
    std::vector<uint8_t> out(pixels.size());
    // The same pixels go in each time, so only the module's own state can make one line differ
    // from the next.
    for (int32_t y = 0; y < lines; ++y) ASSERT_EQ(PceConvLines(converted, 1, pixels.data(), out.data()), 0);
    // No pixels are passed, so the width has to be given for the state to move by the right
    // amount.
    PceConvSkipLines(skipped, lines, kWidth);
    // The inner state is compared first, and then its effect: the line after the gap must come out
    // byte for byte the same.
    EXPECT_EQ(skipped->ditherState, converted->ditherState) << lines;
    EXPECT_EQ(skipped->lineCounter, converted->lineCounter) << lines;
    std::vector<uint8_t> next(pixels.size());
    ASSERT_EQ(PceConvLines(converted, 1, pixels.data(), out.data()), 0);
    ASSERT_EQ(PceConvLines(skipped, 1, pixels.data(), next.data()), 0);
    EXPECT_EQ(next, out) << lines;
    PceConvDestroy(converted);
    PceConvDestroy(skipped);
  }
}
