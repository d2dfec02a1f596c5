/*
 * Blurs each line vertically first, weighting nine rows into per-channel column sums, then weights
 * nine neighbouring sums across and divides once by the squared weight total. PceInitSoftFocus
 * must come first, with a width no smaller than any later span, since the sums are indexed by span
 * pixel. They are scratch that each line clears, so one params record can serve just one line at a
 * time.
 */
#include "driver/jobctl/engine/lines/PceSoftFocus.h"

#include "driver/jobctl/engine/PceMemory.h"

#include <algorithm>

int32_t PceInitSoftFocus(PceSoftFocusParams* params, int32_t divisor, int32_t imageWidth) {
  for (uint32_t*& sums : params->sums) {
    sums = static_cast<uint32_t*>(PceMemTake(sizeof(uint32_t) * static_cast<uint64_t>(imageWidth) + 1, 1));
    if (sums == nullptr) return 1;
  }
  // The centre tap is 4 / a, not 4 / a + 1.
  params->weights[4] = static_cast<int16_t>(4 / divisor);
  // Divisor 1 gives 1 2 3 4 4 4 3 2 1: total 24, normaliser 576.
  for (int32_t i = 0; i < 4; ++i) params->weights[i] = params->weights[8 - i] = static_cast<int16_t>(i / divisor + 1);
  uint32_t sum = 0;
  for (int16_t w : params->weights) sum += static_cast<uint32_t>(w);
  params->normaliser = sum * sum;
  return 0;
}

int32_t PceSoftFocusLine(const PceLineSpan* span, const uint8_t* const* rows, uint8_t* output,
                         PceSoftFocusParams* params) {
  const int32_t n = span->pixelCount;
  if (n <= 0) return 0;
  const int16_t* w = params->weights;
  for (uint32_t* sums : params->sums) std::fill(sums, sums + n, 0u);
  for (int32_t k = 0; k < 9; ++k) {
    const uint8_t* row = rows[k];
    for (int32_t x = 0; x < n; ++x) {
      for (int32_t c = 0; c < 3; ++c) params->sums[c][x] += static_cast<uint32_t>(w[k]) * row[3 * x + c];
    }
  }
  const uint8_t* centre = rows[4];
  for (int32_t x = 0; x < n; ++x) {
    uint32_t blurred[3];
    for (int32_t c = 0; c < 3; ++c) {
      uint32_t a = 0;
      for (int32_t k = 0; k < 9; ++k) {
        // Past either end of the span its end column counts again.
        const int32_t j = std::clamp(x - 4 + k, 0, n - 1);
        a += static_cast<uint32_t>(w[k]) * params->sums[c][j];
      }
      blurred[c] = a / params->normaliser;
    }
    const uint8_t* p = centre + 3 * x;
    uint8_t* out = output + 3 * x;
    // One test on the channel totals decides for the whole pixel, so blurred and source channels
    // never mix.
    const bool brighter = blurred[0] + blurred[1] + blurred[2] > uint32_t{p[0]} + p[1] + p[2];
    for (int32_t c = 0; c < 3; ++c) out[c] = brighter ? static_cast<uint8_t>(blurred[c]) : p[c];
  }
  return 0;
}

int32_t PceFreeSoftFocus(PceSoftFocusParams* params) {
  for (uint32_t*& sums : params->sums) PceMemRelease(sums);
  return 0;
}
