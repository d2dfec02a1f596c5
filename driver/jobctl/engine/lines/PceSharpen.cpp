// Sharpening: an unsharp mask of the luminance over a five-row window, its
// change added to all three colour samples where the local gradient passes a
// threshold. A negative amount smooths instead, with a 5 x 5 Gaussian of the
// luma and both colour differences.

#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a sliding window of five rows in the executor's sharpenRows and computes each output line
// from it. PcePrimeFilterRows must fill rows 0 to 3 first; each PceSharpenLine call then writes
// the entering line to row 4, works on row 2 as the centre and rotates the row pointers. Lines
// must therefore come in order, with context->current being the line held in row 2. The rows hold
// luminance samples for a positive amount and 32-bit luma and colour differences otherwise, so the
// amount's sign must not change between priming and the last line.
bool Wide(const PceImageInfo* line) { return line->bitsPerSample == 16; }

// A luminance row: the line from position 2, its end samples twice more.
void LumaRow(const PceImageInfo* line, const PceExecutor* e, const uint8_t* source, void* row) {
  const int32_t n = PceLinePixels(line, e);
  if (Wide(line)) {
    auto* r = static_cast<uint16_t*>(row);
    PceLineToLuma(line, e, source, r + 2);
    // Without pixels r[2] was not written, so there is no end sample to repeat.
    if (n == 0) return;
    r[0] = r[1] = r[2];
    // With n = 3 the samples lie at 2 to 4, and positions 5 and 6 repeat the one at 4.
    r[n + 2] = r[n + 3] = r[n + 1];
  } else {
    auto* r = static_cast<uint8_t*>(row);
    PceLineToLuma(line, e, source, r + 2);
    if (n == 0) return;
    r[0] = r[1] = r[2];
    r[n + 2] = r[n + 3] = r[n + 1];
  }
}

// Only pointers move: the oldest row's buffer goes to slot 4, where the next entering line
// overwrites it.
void Rotate(PceExecutor* e) {
  void* oldest = e->sharpenRows[0];
  for (int32_t i = 0; i < 4; ++i) e->sharpenRows[i] = e->sharpenRows[i + 1];
  e->sharpenRows[4] = oldest;
}

template <typename Sample>
void Sharpen(const PceImageInfo* line, PceExecutor* e, const uint8_t* source, uint8_t* out) {
  constexpr int32_t kShift = sizeof(Sample) == 2 ? 8 : 0;
  const Sample* r[5];
  for (int32_t i = 0; i < 5; ++i) r[i] = static_cast<const Sample*>(e->sharpenRows[i]);
  auto at = [&r](int32_t row, int32_t i) { return static_cast<int32_t>(r[row][i]) >> kShift; };
  // The amount counts tenths, here in 256ths: 5 gives 128, a gain of one half.
  const int32_t k = e->sharpenAmount * 256 / 10;
  const int64_t threshold = int64_t{e->sharpenThreshold} * e->sharpenThreshold;
  const int32_t n = PceLinePixels(line, e);
  for (int32_t x = 0; x < n; ++x) {
    const int32_t g = at(2, x + 2);
    const int32_t dh = at(2, x + 1) - at(2, x + 3);
    const int32_t dv = at(1, x + 2) - at(3, x + 2);
    int32_t h = g;
    // The differences span two pixels, so the squared length is divided by four and compared with
    // the squared threshold, which avoids a root. At threshold 10, dh = 20 alone passes (100) and
    // dh = 19 does not (90).
    if (((int64_t{dh} * dh + int64_t{dv} * dv) >> 2) >= threshold) {
      // The weights total 4 + 8 + 4 = 16, hence the shift by 4.
      const int32_t blur = (4 * g + 2 * (at(1, x + 1) + at(1, x + 3) + at(3, x + 1) + at(3, x + 3)) + at(2, x) +
                            at(2, x + 4) + at(0, x + 2) + at(4, x + 2)) >> 4;
      h = std::clamp(g + ((k * (g - blur)) >> 8), 0, 255);
    }
    const uint8_t* in = source + static_cast<int64_t>(x) * e->bytesPerPixel;
    uint8_t* o = out + static_cast<int64_t>(x) * e->bytesPerPixel;
    for (int32_t index : {e->redIndex, e->greenIndex, e->blueIndex}) {
      // One luminance change for all three channels keeps their differences, except where a sample
      // is clamped.
      o[index] = static_cast<uint8_t>(std::clamp(in[index] + h - g, 0, 255));
    }
  }
}

void Smooth(const PceImageInfo* line, PceExecutor* e, uint8_t* out) {
  const int32_t* rows[5];
  for (int32_t i = 0; i < 5; ++i) rows[i] = static_cast<const int32_t*>(e->sharpenRows[i]);
  const int32_t sum = std::max(e->gaussianSum, 1);
  const int32_t n = PceLinePixels(line, e);
  for (int32_t x = 0; x < n; ++x) {
    int32_t v[3] = {};
    for (int32_t dy = 0; dy < 5; ++dy) {
      for (int32_t dx = 0; dx < 5; ++dx) {
        const int32_t w = e->gaussian[5 * dy + dx];
        // Pixel x sits at x + 2 in the padded row, so dx = 2 is the centre.
        const int32_t* p = rows[dy] + 3 * (x + dx);
        for (int32_t c = 0; c < 3; ++c) v[c] += w * p[c];
      }
    }
    for (int32_t& value : v) value /= sum;
    uint8_t* o = out + static_cast<int64_t>(x) * e->bytesPerPixel;
    o[e->redIndex] = static_cast<uint8_t>(std::clamp(v[0] + v[1], 0, 255));
    // Solves the luma equation for green: with Y = 100, R - Y = 40 and B - Y = 0, 5160 >> 8 = 20
    // and green is 80.
    o[e->greenIndex] = static_cast<uint8_t>(std::clamp(v[0] - ((129 * v[1] + 47 * v[2]) >> 8), 0, 255));
    o[e->blueIndex] = static_cast<uint8_t>(std::clamp(v[0] + v[2], 0, 255));
  }
}

} // namespace

int32_t PcePrimeFilterRows(const PceImageInfo* line, PceExecutor* e, const uint8_t* const* lines) {
  if (e->sharpenBlock == nullptr) return 0;
  if (e->sharpenAmount > 0) {
    for (int32_t i = 0; i < 4; ++i) LumaRow(line, e, lines[i], e->sharpenRows[i]);
    return 0;
  }
  for (int32_t i = 0; i < 4; ++i) PceLineToWorkingRow(line, e, lines[i], static_cast<int32_t*>(e->sharpenRows[i]), 2);
  const int32_t a2 = e->sharpenAmount * e->sharpenAmount;
  e->gaussianSum = 0;
  for (int32_t dy = -2; dy <= 2; ++dy) {
    for (int32_t dx = -2; dx <= 2; ++dx) {
      // The amount must be nonzero here, as its square divides. The quotient is truncated: for
      // -10, squared distances 0 and 1 both give exponent 0 and weight 256, while 2 gives -1 and
      // weight 94.
      const int32_t exponent = (-50 * (dx * dx + dy * dy)) / a2;
      const int32_t w = static_cast<int32_t>(std::exp(static_cast<double>(exponent)) * 256);
      e->gaussian[5 * (dy + 2) + dx + 2] = w;
      e->gaussianSum += w;
    }
  }
  return 0;
}

int32_t PceSharpenLine(const PceImageInfo* line, PceExecutor* e, const PceLineContext* context, uint8_t* out) {
  if (out == nullptr) return PCE_EXEC_BAD_LINE;
  if (e->sharpenBlock == nullptr) {
    PceCopyLineSamples(line, e, context->current, out);
    return 0;
  }
  if (e->sharpenAmount > 0) {
    LumaRow(line, e, context->entering, e->sharpenRows[4]);
    if (Wide(line)) {
      Sharpen<uint16_t>(line, e, context->current, out);
    } else {
      Sharpen<uint8_t>(line, e, context->current, out);
    }
  } else {
    // The rows hold luma and colour differences here, never luminance alone.
    PceLineToWorkingRow(line, e, context->entering, static_cast<int32_t*>(e->sharpenRows[4]), 2);
    Smooth(line, e, out);
  }
  Rotate(e);
  return 0;
}
