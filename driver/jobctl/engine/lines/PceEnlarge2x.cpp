// Factor-2 enlargement kernels: a four-tap separable filter over a 4 x 4
// window per channel, one kernel per weight set so that the diagonal pass
// multiplies by constants of its own.

#include "driver/jobctl/engine/lines/PceEnlarge.h"

#include <algorithm>

namespace {

uint8_t Clamp(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// G and H weight the inner and outer columns in the second pass of the diagonal sample. Each
// source pixel slides the window by one column, then gives per channel the pixel itself and three
// half-way samples: right, below and diagonal.
template <int32_t G, int32_t H>
int32_t Enlarge2x(int32_t first, int32_t last, const uint8_t* const* rows, const int32_t* offsets,
                  uint8_t* const* outputRows, int32_t blockStep, int32_t pixelSize, const int32_t positions[3],
                  const PceEnlargeWeights* weights) {
  const int32_t* outer = weights->table[0];
  const int32_t* inner = weights->table[1];
  uint8_t window[3][4][4]; // channel, row, column
  for (int32_t x = first; x <= last; ++x) {
    const int32_t n = x - first;
    for (int32_t c = 0; c < 3; ++c) {
      for (int32_t r = 0; r < 4; ++r) {
        // The first pixel takes its four columns from offsets, so a caller can repeat a column at
        // the left edge; later pixels read one new column, 3 bytes further each time.
        if (n == 0) {
          for (int32_t k = 0; k < 4; ++k) window[c][r][k] = rows[r][offsets[k] + c];
        } else {
          // k must ascend: each column is copied before it is overwritten.
          for (int32_t k = 0; k < 3; ++k) window[c][r][k] = window[c][r][k + 1];
          window[c][r][3] = rows[r][offsets[3] + 3 * n + c];
        }
      }
    }
    for (int32_t c = 0; c < 3; ++c) {
      const uint8_t(&w)[4][4] = window[c];
      int64_t v[4];
      for (int32_t k = 0; k < 4; ++k) v[k] = outer[w[0][k]] + inner[w[1][k]] + inner[w[2][k]] + outer[w[3][k]];
      const uint8_t s00 = w[1][1];
      const uint8_t s01 = Clamp((int64_t{outer[w[1][0]]} + inner[w[1][1]] + inner[w[1][2]] + outer[w[1][3]] + 512) >> 10);
      const uint8_t s10 = Clamp((v[1] + 512) >> 10);
      // v is already scaled by 1024 and G and H scale it again, hence the shift by 20 and the
      // rounding half 524288. With G 768, H -256 and every v at 102400 the sum is 104857600, which
      // gives 100.
      const uint8_t s11 = Clamp((G * (v[1] + v[2]) + H * (v[0] + v[3]) + 524288) >> 20);
      uint8_t* top = outputRows[0] + static_cast<int64_t>(n) * blockStep + positions[c];
      uint8_t* bottom = outputRows[1] + static_cast<int64_t>(n) * blockStep + positions[c];
      top[0] = s00;
      top[pixelSize] = s01;
      bottom[0] = s10;
      bottom[pixelSize] = s11;
    }
  }
  return 0;
}

} // namespace

#define PCE_ENLARGE2X(name, g, h)                                                                                    \
  int32_t name(int32_t first, int32_t last, const uint8_t* const* rows, const int32_t* offsets,                     \
               uint8_t* const* outputRows, int32_t /*factor*/, int32_t blockStep, int32_t pixelSize,                 \
               int32_t position2, int32_t position1, int32_t position0, const PceEnlargeWeights* weights) {         \
    const int32_t positions[3] = {position0, position1, position2};                                                  \
    return Enlarge2x<g, h>(first, last, rows, offsets, outputRows, blockStep, pixelSize, positions, weights);         \
  }

// g + h is 512 in each pair, so the four column weights add up to 1024 and flat areas keep their
// level.
PCE_ENLARGE2X(PceEnlarge2xLinePlain, 512, 0)
PCE_ENLARGE2X(PceEnlarge2xLineL0, 704, -192)
PCE_ENLARGE2X(PceEnlarge2xLineL5, 768, -256)
PCE_ENLARGE2X(PceEnlarge2xLineL10, 896, -384)
