#pragma once
// Soft focus: a 9 x 9 separable weighted blur merged lighten-only, so a pixel
// takes the blurred value only where that is brighter.

#include "driver/jobctl/engine/lines/PceLineSpan.h"

#include <cstdint>

struct PceSoftFocusParams {
  uint32_t* sums[3]; // column sums per channel, one entry per image column
  int16_t weights[9];
  uint32_t normaliser;
};

// 0, or 1 when a sum array cannot be had (those already made stay recorded).
int32_t PceInitSoftFocus(PceSoftFocusParams* params, int32_t divisor, int32_t imageWidth);
// rows: source rows y - 4 .. y + 4, each at the span's first pixel.
int32_t PceSoftFocusLine(const PceLineSpan* span, const uint8_t* const* rows, uint8_t* output,
                         PceSoftFocusParams* params);
int32_t PceFreeSoftFocus(PceSoftFocusParams* params);
