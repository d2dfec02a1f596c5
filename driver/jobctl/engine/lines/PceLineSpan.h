#pragma once
// The span a pipeline stage hands to a line processor.

#include <cstdint>

struct PceLineSpan {
  int32_t firstColumn; // image column of the span's first pixel
  int32_t row;         // image row of the line
  int16_t pixelCount;  // 0 or less: nothing to do
};
