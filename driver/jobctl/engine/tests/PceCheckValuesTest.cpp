// The check values of the engine's integer math and colour-conversion module,
// as one table: each row names a value and computes it.

#include "driver/jobctl/engine/execution/PceColourConv.h"
#include "driver/jobctl/engine/math/PceMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// A 3 x 3 x 3 grid at node positions 0, 100, 255 whose last corner is unique.
struct CornerGrid {
  int32_t sizes[3] = {3, 3, 3};
  std::vector<uint8_t> positions = {0, 100, 255, 0, 100, 255, 0, 100, 255};
  std::vector<uint8_t> points;
  PceConvSpec spec{};
  // Replaces the default sizes and positions, so any node count works as long as `axis` holds that
  // many positions; all three channels share the one axis.
  CornerGrid(int32_t nodes, const std::function<std::array<uint8_t, 3>(int32_t, int32_t, int32_t)>& value,
             std::vector<uint8_t> axis) {
    for (int32_t& s : sizes) s = nodes;
    positions.clear();
    for (int k = 0; k < 3; ++k) positions.insert(positions.end(), axis.begin(), axis.end());
    // The last channel's index runs fastest: point (i, j, l) starts at byte 3 x ((i x nodes + j) x
    // nodes + l), which is 78 for the last corner of a 3-node grid.
    for (int32_t i = 0; i < nodes; ++i)
      for (int32_t j = 0; j < nodes; ++j)
        for (int32_t l = 0; l < nodes; ++l) {
          const auto out = value(i, j, l);
          points.insert(points.end(), out.begin(), out.end());
        }
    spec.reserved = 1;
    spec.interpolation = 2;
    spec.inputChannels = 3;
    // The description points into this object, so it holds only while the object stays in place,
    // and the vectors must be complete before their addresses are taken below.
    spec.gridSizes = sizes;
    spec.tableBits = 8;
    spec.outputChannels = 3;
    spec.nodePositions = positions.data();
    spec.grid = points.data();
  }
};

// Converts `lines` lines of `width` 8-bit pixels, all set to `input`, one
// transfer per line; returns output channel `channel` of pixel `x` of line `y`.
int32_t Convert8(const CornerGrid& grid, std::array<uint8_t, 3> input, int32_t width, int32_t lines, int32_t x,
                 int32_t y, int32_t channel) {
  const PceConvFormat format{width, 1, 8, width * 3, 0, 0, 8, width * 3, 0, 0};
  PceConvModule* module = nullptr;
  if (PceConvCreate(&grid.spec, &format, 1, &module) != 0) return -1;
  std::vector<uint8_t> line(static_cast<size_t>(width) * 3);
  // -1 cannot be a converted byte, so it marks a failed creation, or a `y` that is not below
  // `lines`.
  int32_t result = -1;
  for (int32_t l = 0; l < lines; ++l) {
    // The conversion is done in place and overwrites the line, so the input is laid down again for
    // each transfer.
    for (int32_t p = 0; p < width; ++p) std::copy(input.begin(), input.end(), line.begin() + 3 * p);
    // The lines before `y` have to be converted too, because the dither pattern moves on with each
    // line.
    PceConvLines(module, 1, line.data(), line.data());
    if (l == y) result = line[3 * x + channel];
  }
  PceConvDestroy(module);
  return result;
}

int32_t Convert16(const CornerGrid& grid, uint16_t sample) {
  // The stride is in bytes: three samples of two bytes make 6.
  const PceConvFormat format{1, 1, 16, 6, 0, 0, 16, 6, 0, 0};
  PceConvModule* module = nullptr;
  if (PceConvCreate(&grid.spec, &format, 1, &module) != 0) return -1;
  uint16_t pixel[3] = {sample, 0, 65535};
  PceConvLines(module, 1, pixel, pixel);
  PceConvDestroy(module);
  return pixel[0];
}

int32_t PowerEntry(int32_t a, int32_t i) {
  int32_t table[256];
  PceBuildPowerTable(a, table);
  return table[i];
}

// At the last corner i, j and l are all 2, so the outputs are 10 + 80 + 14 + 2 = 106, 200 - 60 =
// 140 and 251. Every other point has 3 in the third output, so any share taken from a neighbour
// would show there.
const CornerGrid& Corners() {
  static const CornerGrid grid(
      3, [](int32_t i, int32_t j, int32_t l) { return std::array<uint8_t, 3>{uint8_t(10 + 40 * i + 7 * j + l), uint8_t(200 - 30 * i), uint8_t(i + j + l == 6 ? 251 : 3)}; },
      {0, 100, 255});
  return grid;
}

// Output 0 is 10 at channel-0 node 0 and 11 at node 1: input 128 lies halfway.
const CornerGrid& HalfLevel() {
  static const CornerGrid grid(
      2, [](int32_t i, int32_t, int32_t) { return std::array<uint8_t, 3>{uint8_t(10 + i), 0, 0}; }, {0, 255});
  return grid;
}

// Each node maps to its own position, so interpolation must return the input: 100 lies 36 above
// node 64 and comes back as 64 + 36. In 16 bits an 8-bit level v is v x 257, which takes 255 to
// 65535.
const CornerGrid& Identity() {
  static const CornerGrid grid(
      5,
      [](int32_t i, int32_t j, int32_t l) {
        const uint8_t axis[] = {0, 64, 128, 192, 255};
        return std::array<uint8_t, 3>{axis[i], axis[j], axis[l]};
      },
      {0, 64, 128, 192, 255});
  return grid;
}

struct CheckValue {
  const char* name;
  std::function<int32_t()> compute;
  int32_t expected;
};

} // namespace

TEST(PceCheckValues, IntegerMathAndColourConversion) {
  // PceLn5000 gives 5000 times the natural logarithm: 5000 x ln 2 = 3465.7 becomes 3466. For 1042
  // = 2 x 521 only the factor 2 counts. The power table's exponent is a / 2048: a = 4096 squares,
  // so 128 gives 255 x (128/255)^2 = 64.3, stored as 64, and a = 1024 takes the root, so 64 gives
  // 127.7, stored as 128.
  const CheckValue table[] = {
      {"L(1)", [] { return PceLn5000(1); }, 0},
      {"L(2)", [] { return PceLn5000(2); }, 3466},
      {"L(29), found by the walk", [] { return PceLn5000(29); }, 16836},
      {"L(255)", [] { return PceLn5000(255); }, 27706},
      {"L(509)", [] { return PceLn5000(509); }, 31162},
      {"L(2 x 521): a large prime adds nothing", [] { return PceLn5000(1042); }, 3466},
      {"power table a = 2048 is the identity at 1", [] { return PowerEntry(2048, 1); }, 1},
      {"power table a = 2048 is the identity at 100", [] { return PowerEntry(2048, 100); }, 100},
      {"power table a = 2048 is the identity at 254", [] { return PowerEntry(2048, 254); }, 254},
      {"power table a = 4096 at 128", [] { return PowerEntry(4096, 128); }, 64},
      {"power table a = 1024 at 64", [] { return PowerEntry(1024, 64); }, 128},
      {"power table ends at 255 for any a", [] { return PowerEntry(3000, 255); }, 255},
      {"last grid corner, channel 0", [] { return Convert8(Corners(), {255, 255, 255}, 2, 3, 1, 2, 0); }, 10 + 80 + 14 + 2},
      {"last grid corner, channel 1", [] { return Convert8(Corners(), {255, 255, 255}, 2, 3, 0, 1, 1); }, 140},
      {"last grid corner, channel 2", [] { return Convert8(Corners(), {255, 255, 255}, 2, 1, 1, 0, 2); }, 251},
      {"half level, line 0, pixel 0 (parity 0)", [] { return Convert8(HalfLevel(), {128, 0, 0}, 8, 3, 0, 0, 0); }, 10},
      {"half level, line 0, pixel 1 (parity 1)", [] { return Convert8(HalfLevel(), {128, 0, 0}, 8, 3, 1, 0, 0); }, 11},
      {"half level, line 1, pixel 0 (moved by one)", [] { return Convert8(HalfLevel(), {128, 0, 0}, 8, 3, 0, 1, 0); }, 11},
      {"half level, line 1, pixel 1", [] { return Convert8(HalfLevel(), {128, 0, 0}, 8, 3, 1, 1, 0); }, 10},
      {"half level, line 2, pixel 7", [] { return Convert8(HalfLevel(), {128, 0, 0}, 8, 3, 7, 2, 0); }, 11},
      {"16-bit identity on 100 x 257", [] { return Convert16(Identity(), 100 * 257); }, 100 * 257},
      {"16-bit identity on 65535", [] { return Convert16(Identity(), 65535); }, 65535},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the row's name tells which value it
  // was.
  for (const CheckValue& row : table) EXPECT_EQ(row.compute(), row.expected) << row.name;
}
