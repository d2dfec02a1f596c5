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
};

// A 3 x 3 Prewitt pair on one channel, samples `step` apart; `columns` are
// the column sums of rows -step, 0 and step.
Gradient Prewitt(const int32_t* const* c, const int32_t* columns, int32_t at, int32_t step) {
  const int32_t s = step;
  const int32_t h = 3 * step;
  const int32_t dx = columns[at + h] - columns[at - h];
  const int32_t dy = (c[-s][at - h] + c[-s][at] + c[-s][at + h]) - (c[s][at - h] + c[s][at] + c[s][at + h]);
  return {dx, dy};
}

uint32_t Wrapping(int32_t v) { return static_cast<uint32_t>(v); }

// Runs f(i) for i in [first, end): in blocks of eight, which the compiler
// turns into vector code when f is plain arithmetic on arrays, then the rest.
template <typename F>
inline void Blocked(int32_t first, int32_t end, F f) {
  int32_t i = first;
  for (; i + 8 <= end; i += 8) {
    for (int32_t k = 0; k < 8; ++k) f(i + k);
  }
  for (; i < end; ++i) f(i);
}

// |dx| + |dy| of Prewitt() for every sample in [first, end).
void EdgeMeasures(int32_t* __restrict out, const int32_t* const* c, const int32_t* columns, int32_t first,
                  int32_t end, int32_t step) {
  const int32_t h = 3 * step;
  const int32_t* above = c[-step];
  const int32_t* below = c[step];
  Blocked(first, end, [=](int32_t i) {
    const int32_t dx = columns[i + h] - columns[i - h];
    const int32_t dy = (above[i - h] + above[i] + above[i + h]) - (below[i - h] + below[i] + below[i + h]);
    out[i] = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
  });
}

// The variance over the 5 x 5 grid of samples `spacing` apart around every
// sample in [first, end), from the column sums of its rows and of their
// squares. Squares and their sums are taken modulo 2^32, as the sixteen-bit
// samples' squares outgrow 32 bits: the integers below that are unchanged.
void Variances(int32_t* __restrict out, const int32_t* sums, const int32_t* squares, int32_t first, int32_t end,
               int32_t spacing) {
  const int32_t h = 3 * spacing;
  Blocked(first, end, [=](int32_t i) {
    const int32_t s1 = sums[i - 2 * h] + sums[i - h] + sums[i] + sums[i + h] + sums[i + 2 * h];
    const auto s2 = static_cast<int32_t>(Wrapping(squares[i - 2 * h]) + Wrapping(squares[i - h]) +
                                         Wrapping(squares[i]) + Wrapping(squares[i + h]) + Wrapping(squares[i + 2 * h]));
    const uint32_t mean = Wrapping(s1 / 25);
    out[i] = static_cast<int32_t>(Wrapping(s2 / 25) - mean * mean);
  });
}

// The class of every pixel x in [0, n) from the edge measures and
// variances of its samples: a flat class (1, or 1 to 3 with Flat), or for an
// edge -1 - the channel of the strongest gradient, whose direction the
// caller works out.
template <bool Flat>
void Classes(int32_t* __restrict out, const int32_t* lumaEdges, const int32_t* chromaEdges, const int32_t* lumaBusy,
             const int32_t* chromaBusy, int32_t m, int32_t n) {
  const int32_t* l = lumaEdges + 3 * m;
  const int32_t* c = chromaEdges + 3 * m;
  const int32_t* lb = lumaBusy + 3 * m;
  const int32_t* cb = chromaBusy + 3 * m;
  Blocked(0, n, [=](int32_t x) {
    const int32_t e0 = l[3 * x];
    const int32_t e1 = c[3 * x + 1];
    const int32_t e2 = c[3 * x + 2];
    const int32_t e01 = e1 > e0 ? e1 : e0;
    const int32_t strongest = e2 > e01 ? 2 : e1 > e0 ? 1 : 0;
    const int32_t edge = e2 > e01 ? e2 : e01;
    int32_t flat = 1;
    if constexpr (Flat) {
      const int32_t v = std::max(lb[3 * x], std::max(cb[3 * x + 1], cb[3 * x + 2]));
      flat = v > 200 ? 1 : v > 80 ? 2 : 3;
    }
    out[x] = edge >= 75 ? -1 - strongest : flat;
  });
}

// The column sums and column sums of squares of the 5 x 5 grid `spacing` apart.
PceNoiseSum GridSums(int32_t spacing) { return spacing == 1 ? kPceSum1x5 : spacing == 2 ? kPceSum2x5 : kPceSum4x5; }
PceNoiseSum GridSquares(int32_t spacing) {
  return spacing == 1 ? kPceSquares1x5 : spacing == 2 ? kPceSquares2x5 : kPceSquares4x5;
}

// out = base + the rows, sample by sample (no base: the rows alone).
template <typename... Rows>
void AddRows(int32_t* __restrict out, const int32_t* base, int32_t count, const Rows*... rows) {
  if (base == nullptr) {
    Blocked(0, count, [=](int32_t i) { out[i] = (rows[i] + ...); });
  } else {
    Blocked(0, count, [=](int32_t i) { out[i] = base[i] + (rows[i] + ...); });
  }
}

// Modulo 2^32, as Variances() reads them.
template <typename... Rows>
void AddSquares(int32_t* __restrict out, int32_t count, const Rows*... rows) {
  Blocked(0, count, [=](int32_t i) { out[i] = static_cast<int32_t>(((Wrapping(rows[i]) * Wrapping(rows[i])) + ...)); });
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
  PceNoiseColumnSums(rows, w, 3 * (n + 2 * m), e->noiseSums);
  const int32_t* const* centre = rows + m;
  const int32_t* const* sums = e->noiseSums;
  const int32_t* lumaColumns = sums[kPceSum1x3];
  const int32_t* chromaColumns = sums[p.chromaStep == 1 ? kPceSum1x3 : kPceSum2x3];
  // The edge measures of every sample first, as vector code: luma samples
  // read those of step 1, the colour differences those of their step.
  int32_t* lumaEdges = e->noiseSums[kPceEdges1];
  int32_t* chromaEdges = lumaEdges;
  EdgeMeasures(lumaEdges, centre, lumaColumns, 3 * m, 3 * (m + n), 1);
  if (p.chromaStep != 1) {
    chromaEdges = e->noiseSums[kPceEdges2];
    EdgeMeasures(chromaEdges, centre, chromaColumns, 3 * m, 3 * (m + n), p.chromaStep);
  }
  // So are the variances of the flat classes.
  int32_t* lumaBusy = e->noiseSums[kPceBusyLuma];
  int32_t* chromaBusy = lumaBusy;
  if (p.flatClasses) {
    Variances(lumaBusy, sums[GridSums(p.lumaSpacing)], sums[GridSquares(p.lumaSpacing)], 3 * m, 3 * (m + n),
              p.lumaSpacing);
    if (p.chromaSpacing != p.lumaSpacing) {
      chromaBusy = e->noiseSums[kPceBusyChroma];
      Variances(chromaBusy, sums[GridSums(p.chromaSpacing)], sums[GridSquares(p.chromaSpacing)], 3 * m,
                3 * (m + n), p.chromaSpacing);
    }
  }
  int32_t* classes = e->noiseSums[kPceClasses];
  if (p.flatClasses) {
    Classes<true>(classes, lumaEdges, chromaEdges, lumaBusy, chromaBusy, m, n);
  } else {
    Classes<false>(classes, lumaEdges, chromaEdges, lumaBusy, chromaBusy, m, n);
  }
  // Read once: the bytes written below might alias the executor.
  const bool filtersLuma = p.filtersLuma && !table.keepsLuma;
  const int32_t bytesPerPixel = e->bytesPerPixel;
  const int32_t red = e->redIndex;
  const int32_t green = e->greenIndex;
  const int32_t blue = e->blueIndex;
  int32_t scratch[13];
  for (int32_t x = 0; x < n; ++x) {
    const int32_t at = 3 * (m + x);
    int32_t cls = classes[x];
    if (cls < 0) {
      const int32_t strongest = -1 - cls;
      const Gradient g = strongest == 0 ? Prewitt(centre, lumaColumns, at, 1)
                                        : Prewitt(centre, chromaColumns, at + strongest, p.chromaStep);
      cls = 4 + PceEdgeSector(g.dx, g.dy);
    }
    const int32_t y0 = centre[0][at];
    int32_t y = y0;
    int32_t c1 = 0;
    int32_t c2 = 0;
    if (filtersLuma) {
      table.filter[cls]({centre, sums, at}, scratch, &y);
      table.blend(y0, &y);
    }
    table.filter[12 + cls]({centre, sums, at + 1}, scratch, &c1);
    table.filter[24 + cls]({centre, sums, at + 2}, scratch, &c2);
    uint8_t* o = out + static_cast<int64_t>(x) * bytesPerPixel;
    o[red] = static_cast<uint8_t>(std::clamp(y + c1, 0, 255));
    o[green] = static_cast<uint8_t>(std::clamp(y - ((129 * c1 + 47 * c2) >> 8), 0, 255));
    o[blue] = static_cast<uint8_t>(std::clamp(y + c2, 0, 255));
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

void PceNoiseColumnSums(const int32_t* const* window, int32_t windowRows, int32_t samples, int32_t* const* sums) {
  const int32_t* const* r = window + windowRows / 2; // r[dy]: row dy from the centre
  const int32_t n = samples;
  AddRows(sums[kPceSum1x3], nullptr, n, r[-1], r[0], r[1]);
  if (windowRows == 7) {
    AddRows(sums[kPceSum1x5], sums[kPceSum1x3], n, r[-2], r[2]);
    AddSquares(sums[kPceSquares1x5], n, r[-2], r[-1], r[0], r[1], r[2]);
    AddRows(sums[kPceSumSparse5], sums[kPceSum1x3], n, r[-3], r[3]);
  } else if (windowRows == 21) {
    AddRows(sums[kPceSum1x5], sums[kPceSum1x3], n, r[-2], r[2]);
    AddRows(sums[kPceSum2x3], nullptr, n, r[-2], r[0], r[2]);
    AddRows(sums[kPceSum2x5], sums[kPceSum2x3], n, r[-4], r[4]);
    AddSquares(sums[kPceSquares2x5], n, r[-4], r[-2], r[0], r[2], r[4]);
    AddRows(sums[kPceSum2x7], sums[kPceSum2x5], n, r[-6], r[6]);
    AddRows(sums[kPceSum2x11], sums[kPceSum2x7], n, r[-10], r[-8], r[8], r[10]);
    AddRows(sums[kPceSum4x5], nullptr, n, r[-8], r[-4], r[0], r[4], r[8]);
    AddSquares(sums[kPceSquares4x5], n, r[-8], r[-4], r[0], r[4], r[8]);
  }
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
