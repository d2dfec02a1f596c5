// Stage lines in working form (luma and two colour differences per pixel)
// and as luminance alone, for the noise reduction and sharpening rows.

#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"

#include <initializer_list>

namespace {

// Sample `index` of a pixel; 16-bit samples are little-endian.
int32_t Sample(const uint8_t* pixel, int32_t index, bool wide) {
  // The index counts samples, not bytes, so a 16-bit one starts at byte 2 x index.
  return wide ? pixel[2 * index] | (pixel[2 * index + 1] << 8) : pixel[index];
}

} // namespace

int32_t PceLinePixels(const PceImageInfo* line, const PceExecutor* e) {
  // Only whole pixels count: 302 bytes at 3 per pixel give 300 / 3 = 100.
  return (line->lineBytes - line->lineBytes % e->bytesPerPixel) / e->bytesPerPixel;
}

void PceCopyLineSamples(const PceImageInfo* line, const PceExecutor* e, const uint8_t* source, uint8_t* out) {
  const int32_t n = PceLinePixels(line, e);
  for (int32_t x = 0; x < n; ++x) {
    const uint8_t* in = source + static_cast<int64_t>(x) * e->bytesPerPixel;
    uint8_t* o = out + static_cast<int64_t>(x) * e->bytesPerPixel;
    // Any further bytes of a pixel in out keep what they held.
    for (int32_t index : {e->redIndex, e->greenIndex, e->blueIndex}) o[index] = in[index];
  }
}

int32_t PceLineToLumaChroma(const PceImageInfo* line, const PceExecutor* e, const uint8_t* source, int32_t* out) {
  const bool wide = line->bitsPerSample == 16;
  const int32_t n = PceLinePixels(line, e);
  for (int32_t x = 0; x < n; ++x) {
    const uint8_t* p = source + static_cast<int64_t>(x) * e->bytesPerPixel;
    const int32_t r = Sample(p, e->redIndex, wide);
    const int32_t g = Sample(p, e->greenIndex, wide);
    const int32_t b = Sample(p, e->blueIndex, wide);
    // The weights add up to 128, so grey keeps its level and has both differences 0. For r 200, g
    // 100, b 50: 15900 >> 7 = 124, differences 76 and -74.
    const int32_t y = (38 * r + 76 * g + 14 * b) >> 7;
    out[3 * x] = y;
    out[3 * x + 1] = r - y;
    out[3 * x + 2] = b - y;
  }
  return 0;
}

// The row must hold 3 x (n + 2 x margin) values. Repeating the end pixels lets the filters read
// past both ends without a bounds test.
void PceLineToWorkingRow(const PceImageInfo* line, const PceExecutor* e, const uint8_t* source, int32_t* row,
                         int32_t margin) {
  const int32_t n = PceLinePixels(line, e);
  PceLineToLumaChroma(line, e, source, row + 3 * margin);
  // An empty line has no end pixel to repeat.
  if (n == 0) return;
  for (int32_t i = 0; i < margin; ++i) {
    for (int32_t c = 0; c < 3; ++c) {
      row[3 * i + c] = row[3 * margin + c];
      row[3 * (margin + n + i) + c] = row[3 * (margin + n - 1) + c];
    }
  }
}

// Writes uint16_t or uint8_t by the line's sample depth, so out must be sized to match. The
// weights are those of PceLineToLumaChroma, so both give the same luma.
int32_t PceLineToLuma(const PceImageInfo* line, const PceExecutor* e, const uint8_t* source, void* out) {
  const bool wide = line->bitsPerSample == 16;
  const int32_t n = PceLinePixels(line, e);
  for (int32_t x = 0; x < n; ++x) {
    const uint8_t* p = source + static_cast<int64_t>(x) * e->bytesPerPixel;
    const int32_t y = (76 * Sample(p, e->greenIndex, wide) + 38 * Sample(p, e->redIndex, wide) +
                       14 * Sample(p, e->blueIndex, wide)) >> 7;
    if (wide) {
      static_cast<uint16_t*>(out)[x] = static_cast<uint16_t>(y);
    } else {
      static_cast<uint8_t*>(out)[x] = static_cast<uint8_t>(y);
    }
  }
  return 0;
}
