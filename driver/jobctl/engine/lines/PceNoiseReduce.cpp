// Edge-directed noise reduction of one line from a window of 5, 7 or 21
// lines in working form: each pixel is classed as an edge of one of eight
// directions or as a flat area of three degrees of busyness, and the class
// picks a filter per channel, so that smoothing runs along edges and flat
// areas are smoothed harder the calmer they are.

#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct Gradient {
  int32_t dx;
  int32_t dy;
  int32_t measure;
};

// A 3 x 3 Prewitt pair on one channel, samples `step` apart.
Gradient Prewitt(const int32_t* const* c, int32_t step) {
  const int32_t s = step;
  const int32_t h = 3 * step;
  const int32_t dx = (c[-s][h] + c[0][h] + c[s][h]) - (c[-s][-h] + c[0][-h] + c[s][-h]);
  const int32_t dy = (c[-s][-h] + c[-s][0] + c[-s][h]) - (c[s][-h] + c[s][0] + c[s][h]);
  return {dx, dy, std::abs(dx) + std::abs(dy)};
}

// The variance over a 5 x 5 grid of samples `spacing` apart.
int32_t Variance(const int32_t* const* c, int32_t spacing) {
  int32_t s1 = 0;
  int32_t s2 = 0;
  for (int32_t i = -2; i <= 2; ++i) {
    const int32_t* row = c[i * spacing];
    for (int32_t j = -2; j <= 2; ++j) {
      const int32_t v = row[3 * j * spacing];
      s1 += v;
      s2 += v * v;
    }
  }
  const int32_t mean = s1 / 25;
  return s2 / 25 - mean * mean;
}

struct Processor {
  int32_t window;
  bool filtersLuma;     // the 21-row window also filters and blends luma
  bool flatClasses;     // the 5-row window knows only one flat class
  int32_t chromaStep;   // Prewitt spacing of the colour differences
  int32_t lumaSpacing;  // variance spacing of luma and of the colour differences
  int32_t chromaSpacing;
};

constexpr Processor kWindow21 = {21, true, true, 2, 2, 4};
constexpr Processor kWindow7 = {7, false, true, 1, 1, 1};
constexpr Processor kWindow5 = {5, false, false, 1, 1, 1};

int32_t NoiseLine(const Processor& p, const PceImageInfo* line, PceExecutor* e, const uint8_t* const* window,
                  uint8_t* out) {
  if (out == nullptr) return PCE_EXEC_BAD_LINE;
  const int32_t w = p.window;
  const int32_t m = w / 2;
  const PceNoiseFilterTable& table = e->noiseFilters;
  // Without rows, or without filters for the level (a level outside 1-5),
  // the line passes unchanged.
  const bool filtersSet = table.filter[13] != nullptr && (!p.filtersLuma || (table.filter[1] != nullptr && table.blend != nullptr));
  if (e->windowBlock == nullptr || e->windowHeight < w || !filtersSet) {
    PceCopyLineSamples(line, e, window[m], out);
    return 0;
  }
  int32_t** rows = e->windowRows;
  PceLineToWorkingRow(line, e, window[w - 1], rows[w - 1], m);
  const int32_t n = PceLinePixels(line, e);
  const int32_t* at[3][kPceMaxWindowRows];
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t i = 0; i < w; ++i) at[c][i] = rows[i] + 3 * m + c;
  }
  int32_t scratch[13];
  for (int32_t x = 0; x < n; ++x) {
    const int32_t* const* centre[3] = {&at[0][m], &at[1][m], &at[2][m]};
    const Gradient g[3] = {Prewitt(centre[0], 1), Prewitt(centre[1], p.chromaStep), Prewitt(centre[2], p.chromaStep)};
    int32_t strongest = 0;
    if (g[1].measure > g[strongest].measure) strongest = 1;
    if (g[2].measure > g[strongest].measure) strongest = 2;
    const int32_t edge = std::min(g[strongest].measure, 255);
    int32_t cls = 1;
    if (edge >= 75) {
      cls = 4 + PceEdgeSector(g[strongest].dx, g[strongest].dy);
    } else if (p.flatClasses) {
      const int32_t v = std::max({Variance(centre[0], p.lumaSpacing), Variance(centre[1], p.chromaSpacing),
                                  Variance(centre[2], p.chromaSpacing)});
      cls = v > 200 ? 1 : v > 80 ? 2 : 3;
    }
    const int32_t y0 = *centre[0][0];
    int32_t y = y0;
    int32_t c1 = 0;
    int32_t c2 = 0;
    if (p.filtersLuma) {
      table.filter[cls](centre[0], scratch, &y);
      table.blend(y0, &y);
    }
    table.filter[12 + cls](centre[1], scratch, &c1);
    table.filter[24 + cls](centre[2], scratch, &c2);
    uint8_t* o = out + static_cast<int64_t>(x) * e->bytesPerPixel;
    o[e->redIndex] = static_cast<uint8_t>(std::clamp(y + c1, 0, 255));
    o[e->greenIndex] = static_cast<uint8_t>(std::clamp(y - ((129 * c1 + 47 * c2) >> 8), 0, 255));
    o[e->blueIndex] = static_cast<uint8_t>(std::clamp(y + c2, 0, 255));
    for (auto& channel : at) {
      for (int32_t i = 0; i < w; ++i) channel[i] += 3;
    }
  }
  int32_t* oldest = rows[0];
  for (int32_t i = 0; i < w - 1; ++i) rows[i] = rows[i + 1];
  rows[w - 1] = oldest;
  return 0;
}

} // namespace

int32_t PceEdgeSector(int32_t dx, int32_t dy) {
  if (dx == 0) return 4;
  // The quotient in single precision, the angle in double, as the classes were tuned.
  const float a = std::atan(static_cast<float>(dy) / static_cast<float>(dx));
  int32_t d = static_cast<int32_t>(a * 360.0 / 6.28318530716);
  if (d < 0) d += 180;
  const int32_t k = static_cast<int32_t>((d + 11.25) / 22.5);
  return k == 8 ? 0 : k;
}

int32_t PceNoisePrepare(const PceImageInfo* line, PceExecutor* e, const uint8_t* const* window) {
  if (e->windowBlock == nullptr) return 0;
  const int32_t w = e->windowHeight;
  for (int32_t i = 0; i + 1 < w; ++i) PceLineToWorkingRow(line, e, window[i], e->windowRows[i], w / 2);
  return PceFillNoiseFilters(e->noiseLevel, line->bitsPerSample, e) ? 0 : PCE_EXEC_BAD_LINE;
}

int32_t PceNoiseLine21(const PceImageInfo* line, const PceTuning*, PceExecutor* e, const uint8_t* const* window,
                       uint8_t* out) {
  return NoiseLine(kWindow21, line, e, window, out);
}

int32_t PceNoiseLine7(const PceImageInfo* line, const PceTuning*, PceExecutor* e, const uint8_t* const* window,
                      uint8_t* out) {
  return NoiseLine(kWindow7, line, e, window, out);
}

int32_t PceNoiseLine5(const PceImageInfo* line, const PceTuning*, PceExecutor* e, const uint8_t* const* window,
                      uint8_t* out) {
  return NoiseLine(kWindow5, line, e, window, out);
}
