// The wide noise reduction of the photograph modes: over a 21-row window it
// smooths reds, oranges and greys only, flat areas over footprints that
// follow the local variance, edges along their direction, and luminance only
// in pale reddish pixels and by half.

#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"
#include "driver/jobctl/engine/math/PceMath.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int32_t kRows = 21;
// Reach of the window on each side of the centre, 2 x 10 + 1 = 21 rows; working rows carry as many
// spare pixels at each end.
constexpr int32_t kMargin = 10;

struct Offset {
  int8_t dy;
  int8_t dx;
};

// Sector footprints: M the luminance mean, D the colour-difference median.
struct Sector {
  std::array<Offset, 13> mean;
  int32_t meanCount;
  std::array<Offset, 13> median;
  int32_t medianCount;
};

// Indexed by PceEdgeSector, so the order is fixed: entry 0 is tall, entry 4 wide, entries 2 and 6
// the diagonals. A median count must be 11 or 13, the two sizes Median can handle.
constexpr Sector kSectors[8] = {
    {{{{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}, {2, 0}}}, 11,
     {{{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}, {2, 0}}}, 11},
    {{{{-2, -1}, {-2, 0}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}}, 11,
     {{{-2, -1}, {-2, 0}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}}, 11},
    {{{{-2, -2}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}}}, 9,
     {{{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}}, 13},
    {{{{-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}}, 11,
     {{{-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}}, 11},
    {{{{-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -1}, {1, 0}, {1, 1}}}, 11,
     {{{-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -1}, {1, 0}, {1, 1}}}, 11},
    {{{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -2}, {1, -1}, {1, 0}}}, 11,
     {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -2}, {1, -1}, {1, 0}}}, 11},
    {{{{-2, 2}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {2, -2}}}, 9,
     {{{-2, 1}, {-2, 2}, {-1, 0}, {-1, 1}, {-1, 2}, {0, -1}, {0, 0}, {0, 1}, {1, -2}, {1, -1}, {1, 0}, {2, -2}, {2, -1}}}, 13},
    {{{{-2, 0}, {-2, 1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {2, -1}, {2, 0}}}, 11,
     {{{-2, 0}, {-2, 1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {2, -1}, {2, 0}}}, 11},
};

// The window around one pixel: sample (dy, dx) of channel k, and the
// shapes' sums added up from the line's column sums.
class Neighbourhood {
 public:
  Neighbourhood(int32_t* const* rows, const int32_t* const* sums, int32_t position)
      : rows_(rows), sums_(sums), position_(position) {}
  // dy and dx may run from -10 to 10; position_ already includes the left margin, so no bounds
  // test is needed.
  int32_t operator()(int32_t k, int32_t dy, int32_t dx) const {
    return rows_[kMargin + dy][3 * (position_ + dx) + k];
  }
  int32_t Sum(int32_t k, const Offset* shape, int32_t count) const {
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += (*this)(k, shape[i].dy, shape[i].dx);
    return sum;
  }
  PceNoiseSite Site(int32_t k) const { return {rows_ + kMargin, sums_, 3 * position_ + k}; }
  int32_t Column(int32_t k, PceNoiseSum sum, int32_t dx) const { return sums_[sum][3 * (position_ + dx) + k]; }
  // Every other sample with |dy| + |dx| <= 10 within 8 of the centre, the
  // centre included: columns of 9, 9, 9, 7, 5 and 3 of them.
  int32_t Diamond57(int32_t k) const {
    int32_t sum = 0;
    for (int32_t dx = -2; dx <= 2; dx += 2) {
      // The 2x11 column reaches rows -10 and 10, so taking both off leaves the nine samples from
      // -8 to 8.
      sum += Column(k, kPceSum2x11, dx) - (*this)(k, -10, dx) - (*this)(k, 10, dx);
    }
    for (int32_t dx : {-4, 4}) sum += Column(k, kPceSum2x7, dx);
    for (int32_t dx : {-6, 6}) sum += Column(k, kPceSum2x5, dx);
    for (int32_t dx : {-8, 8}) sum += Column(k, kPceSum2x3, dx);
    return sum;
  }
  // The variance over the 5 x 5 grid of samples four apart.
  int32_t Variance25(int32_t k) const {
    int32_t s1 = 0;
    int32_t s2 = 0;
    for (int32_t dx = -8; dx <= 8; dx += 4) {
      s1 += Column(k, kPceSum4x5, dx);
      s2 += Column(k, kPceSquares4x5, dx);
    }
    // Both divisions truncate, so this is a coarse integer measure: thirteen 10s and twelve 11s
    // give 110 - 100 = 10.
    const int32_t mean = s1 / 25;
    return s2 / 25 - mean * mean;
  }

 private:
  int32_t* const* rows_;
  const int32_t* const* sums_;
  int32_t position_;
};

int32_t Blend(int32_t centre, int32_t smoothed) {
  int32_t b = smoothed;
  PceNoiseBlend8(centre, &b);
  return b;
}

int32_t Median(const Neighbourhood& at, int32_t k, const Sector& s) {
  int32_t values[13];
  for (int32_t i = 0; i < s.medianCount; ++i) values[i] = at(k, s.median[i].dy, s.median[i].dx);
  return s.medianCount == 13 ? PceMedian13(values) : PceMedian11(values);
}

} // namespace

// Takes in the entering line, then writes the line ten rows behind it, the middle of the window.
// The other twenty rows must hold the lines before it, so calls have to follow line order, one for
// each line.
int32_t PceReduceNoiseWideLine(const PceImageInfo* line, PceExecutor* e, const PceLineContext* context,
                               uint8_t* out) {
  if (out == nullptr) return PCE_EXEC_BAD_LINE;
  const int32_t step = e->bytesPerPixel;
  const int32_t n = PceLinePixels(line, e);
  // Without a full window the current line passes through unfiltered and the window is left as it
  // was.
  if (e->windowBlock == nullptr || e->windowHeight < kRows) {
    PceCopyLineSamples(line, e, context->current, out);
    return 0;
  }
  int32_t** rows = e->windowRows;
  PceLineToWorkingRow(line, e, context->entering, rows[kRows - 1], kMargin);
  // Has to follow the conversion above, as the sums take in the newest row too.
  PceNoiseColumnSums(rows, kRows, 3 * (n + 2 * kMargin), e->noiseSums);
  for (int32_t x = 0; x < n; ++x) {
    const Neighbourhood at(rows, e->noiseSums, x + kMargin);
    int32_t y = at(0, 0, 0);
    int32_t cr = at(1, 0, 0);
    int32_t cb = at(2, 0, 0);
    const int32_t red = y + cr;
    // Green follows from y = (38r + 76g + 14b) / 128: 38/76 is near 129/256 and 14/76 near 47/256.
    // For y 124, cr 76, cb -74 the term is 6326 >> 8 = 24, so green is 100.
    const int32_t green = y - ((129 * cr + 47 * cb) >> 8);
    const int32_t blue = y + cb;
    int32_t hue = 0, value = 0, saturation = 0;
    PceRgbToHsv(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue), &hue, &value,
                &saturation);
    // Grey has hue -1 and so passes as below 46.
    if (hue > 324 || hue < 46) {
      // Starting s at -1 lets channel 0 in even with no gradient; after that only a stronger
      // channel replaces it, so the direction comes from one channel, not a mix.
      int32_t v = 0, h = 0, s = -1;
      for (int32_t k = 0; k < 3; ++k) {
        int32_t vk = 0, hk = 0;
        for (int32_t d : {-2, 0, 2}) {
          // v is top minus bottom and h right minus left, each over three pairs four samples
          // apart: 100 above and 70 below gives v = 90, an edge.
          vk += at(k, -2, d) - at(k, 2, d);
          hk += at(k, d, 2) - at(k, d, -2);
        }
        if (std::abs(vk) + std::abs(hk) > s) {
          v = vk, h = hk, s = std::abs(vk) + std::abs(hk);
        }
      }
      s = std::min(s, 255);
      const bool paleRed = saturation < 128 && red > 128;
      const int32_t yc = y;
      if (s < 75) {
        // The busiest channel decides, so detail in one colour difference alone also narrows the
        // footprint.
        const int32_t sigma = std::max({at.Variance25(0), at.Variance25(1), at.Variance25(2)});
        // The footprints follow the variance; the widest weigh the centre
        // eight times (once in the shape, seven more).
        if (paleRed) {
          const int32_t ys = sigma < 81 ? (at.Diamond57(0) + 7 * yc) >> 6
                             : sigma < 201 ? PceNoiseDisc37(at.Site(0)) / 37
                                           : PceNoiseDisc21(at.Site(0)) / 21;
          y = Blend(yc, ys);
        }
        for (int32_t k = 1; k <= 2; ++k) {
          const int32_t centre = at(k, 0, 0);
          // The grid's 121 samples and 7 more of the centre weigh 128, hence the shift by 7; the
          // diamond's 57 + 7 = 64 takes 6. Variance 80 still gets the widest shape, 81 to 200 the
          // 37-sample disc, and 201 up the 21-sample one.
          const int32_t smoothed = sigma < 81 ? (PceNoiseGrid121(at.Site(k)) + 7 * centre) >> 7
                                   : sigma < 201 ? PceNoiseDisc37(at.Site(k)) / 37
                                                 : PceNoiseDisc21(at.Site(k)) / 21;
          (k == 1 ? cr : cb) = smoothed;
        }
      } else {
        const Sector& sector = kSectors[PceEdgeSector(h, v)];
        if (paleRed) y = Blend(yc, at.Sum(0, sector.mean.data(), sector.meanCount) / sector.meanCount);
        // A median keeps the colour of one side of the edge, where a mean would mix the two.
        cr = Median(at, 1, sector);
        cb = Median(at, 2, sector);
      }
    }
    // Pixels left unsmoothed are rebuilt here too: red and blue come back exact, green through the
    // approximation. Other bytes of a wider pixel are not written.
    uint8_t* o = out + static_cast<int64_t>(x) * step;
    o[e->redIndex] = static_cast<uint8_t>(std::clamp(y + cr, 0, 255));
    o[e->greenIndex] = static_cast<uint8_t>(std::clamp(y - ((129 * cr + 47 * cb) >> 8), 0, 255));
    o[e->blueIndex] = static_cast<uint8_t>(std::clamp(y + cb, 0, 255));
  }
  // Rotates row pointers, not samples: the oldest row becomes the slot that the next call fills
  // with its entering line.
  int32_t* oldest = rows[0];
  for (int32_t i = 0; i < kRows - 1; ++i) rows[i] = rows[i + 1];
  rows[kRows - 1] = oldest;
  return 0;
}
