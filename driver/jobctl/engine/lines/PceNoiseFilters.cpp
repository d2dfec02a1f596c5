// The filter bank of the noise reduction: means over window shapes (added
// up from the window's column sums), weighted means, directional means and
// medians gathered along an edge, the median routines and the luma blend,
// and the table of filters per noise level.

#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace {

// Supplies the smoothing filters as function pointers of one signature, so NoiseLine can pick one
// by channel and class without knowing its shape. PceFillNoiseFilters writes the set for a noise
// level into the executor's table and must run before lines are filtered. A filter then gets a
// site: the rows around the centre, their column sums and a sample index. The flat-area means add
// column sums, so PceNoiseColumnSums must have run on the same window, while the edge filters
// gather single samples. Level and window height must agree, because shorter windows leave some of
// the sums unfilled.
struct Offset {
  int8_t dy;
  int8_t dx;
};

template <std::size_t N>
using Shape = std::array<Offset, N>;

// Directional shapes of the 7- and 21-row windows, classes 4 to 11.
constexpr Shape<11> kMean4 = {{{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}, {2, 0}}};
// Each offset in the directional shapes has its mirror image through the centre, so a mean does
// not shift a steady ramp. The sample count is therefore odd, and a median has one middle value.
constexpr Shape<11> kMean5 = {{{-2, -1}, {-2, 0}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}};
constexpr Shape<9> kMean6 = {{{-2, -2}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}}};
constexpr Shape<11> kMean7 = {{{-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}};
constexpr Shape<11> kMean8 = {{{-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -1}, {1, 0}, {1, 1}}};
constexpr Shape<11> kMean9 = {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -2}, {1, -1}, {1, 0}}};
constexpr Shape<9> kMean10 = {{{-2, 2}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {2, -2}}};
constexpr Shape<11> kMean11 = {{{-2, 0}, {-2, 1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {2, -1}, {2, 0}}};
constexpr Shape<13> kMedian6 = {{{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}};
constexpr Shape<13> kMedian10 = {{{-2, 1}, {-2, 2}, {-1, 0}, {-1, 1}, {-1, 2}, {0, -1}, {0, 0}, {0, 1}, {1, -2}, {1, -1}, {1, 0}, {2, -2}, {2, -1}}};
constexpr Shape<3> kLuma4 = {{{-1, 0}, {0, 0}, {1, 0}}};
constexpr Shape<5> kLuma5 = {{{-1, -1}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}}};
constexpr Shape<3> kLuma6 = {{{-1, -1}, {0, 0}, {1, 1}}};
constexpr Shape<5> kLuma7 = {{{-1, -1}, {0, -1}, {0, 0}, {0, 1}, {1, 1}}};
constexpr Shape<3> kLuma8 = {{{0, -1}, {0, 0}, {0, 1}}};
constexpr Shape<5> kLuma9 = {{{-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}}};
constexpr Shape<3> kLuma10 = {{{-1, 1}, {0, 0}, {1, -1}}};
constexpr Shape<5> kLuma11 = {{{-1, 0}, {-1, 1}, {0, 0}, {1, -1}, {1, 0}}};

// Directional medians of the 5-row window.
constexpr Shape<5> kShort4 = {{{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}}};
// The 5-row shapes reach at most two rows and two pixels from the centre, which is the margin
// NoiseLine keeps around that window.
constexpr Shape<9> kShort5 = {{{-2, -1}, {-2, 0}, {-1, -1}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}};
constexpr Shape<5> kShort6 = {{{-2, -2}, {-1, -1}, {0, 0}, {1, 1}, {2, 2}}};
constexpr Shape<9> kShort7 = {{{-1, -2}, {-1, -1}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}}};
constexpr Shape<5> kShort8 = {{{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}}};
constexpr Shape<9> kShort9 = {{{-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -2}, {1, -1}}};
constexpr Shape<5> kShort10 = {{{-2, 2}, {-1, 1}, {0, 0}, {1, -1}, {2, -2}}};
constexpr Shape<9> kShort11 = {{{-2, 0}, {-2, 1}, {-1, 0}, {-1, 1}, {0, 0}, {1, -1}, {1, 0}, {2, -1}, {2, 0}}};

// The three channels are interleaved, so a pixel step is three samples and site.at already selects
// the channel. Negative dy is valid because centre points at the middle row pointer of the window.
int32_t At(const PceNoiseSite& site, Offset o) { return site.centre[o.dy][site.at + 3 * o.dx]; }

template <const auto& S>
int32_t Sum(const PceNoiseSite& site) {
  int32_t sum = 0;
  for (const Offset& o : S) sum += At(site, o);
  return sum;
}

// Column sum k, dx pixels aside.
int32_t Column(const PceNoiseSite& site, PceNoiseSum k, int32_t dx) { return site.sums[k][site.at + 3 * dx]; }

// The flat-area shapes, as columns of the window's column sums.
// The 3 x 3 square.
int32_t Ring9(const PceNoiseSite& site) {
  return Column(site, kPceSum1x3, -1) + Column(site, kPceSum1x3, 0) + Column(site, kPceSum1x3, 1);
}
// Rows and columns -3, -1, 0, 1, 3.
int32_t Sparse25(const PceNoiseSite& site) {
  int32_t sum = 0;
  // Five columns of five rows give 25 samples. The reach of three pixels is the whole margin of
  // the 7-row window.
  for (int32_t dx : {-3, -1, 0, 1, 3}) sum += Column(site, kPceSumSparse5, dx);
  return sum;
}

// Fills the luma slots of levels 2 and 3. NoiseLine does not call it there, but its check for a
// filled table needs a non-null luma filter with 21 rows.
void Keep(const PceNoiseSite& site, int32_t*, int32_t* result) { *result = site.centre[0][site.at]; }

// The size is cast to a signed type because colour differences may be negative; an unsigned
// divisor would turn a negative sum into a huge positive one.
template <const auto& S>
void Mean(const PceNoiseSite& site, int32_t*, int32_t* result) {
  *result = Sum<S>(site) / static_cast<int32_t>(S.size());
}

// Count must equal the number of samples Shape adds up, as nothing ties the two together.
template <int32_t (*Shape)(const PceNoiseSite&), int32_t Count>
void ShapeMean(const PceNoiseSite& site, int32_t*, int32_t* result) {
  *result = Shape(site) / Count;
}

// Eight times the centre and every other sample of the shape, shifted down.
template <int32_t (*Shape)(const PceNoiseSite&), int32_t Shift>
void Weighted(const PceNoiseSite& site, int32_t*, int32_t* result) {
  *result = (Shape(site) + 7 * site.centre[0][site.at]) >> Shift;
}

// The compare-exchange pairs of Batcher's odd-even merge sort of N values:
// a fixed network, so sorting takes no branch on the data (the medians of a
// grainy picture would mispredict most of them).
template <int32_t N>
constexpr auto SortPairs() {
  struct Pairs {
    // A full network for 16 values has 63 pairs, so 64 places are enough for the sizes used here,
    // up to 13.
    std::array<std::array<int8_t, 2>, 64> at{};
    int32_t count = 0;
  } pairs;
  // Sorted runs of p values are merged into runs of 2p. For N = 3 the pairs are (0,1), (0,2),
  // (1,2): 5, 9, 1 becomes 5, 9, 1, then 1, 9, 5, then 1, 5, 9.
  for (int32_t p = 1; p < N; p += p) {
    for (int32_t k = p; k >= 1; k /= 2) {
      for (int32_t j = k % p; j + k < N; j += k + k) {
        // The bound N - j - k keeps the upper index below N when N is not a power of two.
        for (int32_t i = 0; i < std::min(k, N - j - k); ++i) {
          // Pairs across two blocks of 2p are dropped, since those blocks are merged only in a
          // later round. With N = 5, p = 2 and k = 1, the pair (3,4) is skipped because 3 / 4 and
          // 4 / 4 differ.
          if ((i + j) / (p + p) == (i + j + k) / (p + p)) {
            pairs.at[pairs.count++] = {static_cast<int8_t>(i + j), static_cast<int8_t>(i + j + k)};
          }
        }
      }
    }
  }
  return pairs;
}

// Unrolls the network into one exchange per pair with constant indices. The comma fold runs them
// left to right, an order the network depends on.
template <int32_t N, std::size_t... K>
void SortNetwork(int32_t* v, std::index_sequence<K...>) {
  constexpr auto kPairs = SortPairs<N>();
  const auto exchange = [v](int32_t a, int32_t b) {
    // The minimum is held back until v[b] is written, because the maximum still needs the old
    // v[a].
    const int32_t low = std::min(v[a], v[b]);
    v[b] = std::max(v[a], v[b]);
    v[a] = low;
  };
  (exchange(kPairs.at[K][0], kPairs.at[K][1]), ...);
}

// Sorts the N values and answers the middle one.
template <int32_t N>
int32_t SortedMedian(int32_t* v) {
  SortNetwork<N>(v, std::make_index_sequence<SortPairs<N>().count>{});
  return v[N / 2];
}

// Copies the shape's samples to scratch, which is reordered by the sort and must hold 13 values
// for the largest shape. The last branch assumes exactly 13 samples, so a shape of a new size
// needs its own branch.
template <const auto& S>
void Median(const PceNoiseSite& site, int32_t* scratch, int32_t* result) {
  for (std::size_t k = 0; k < S.size(); ++k) scratch[k] = At(site, S[k]);
  if constexpr (S.size() == 3) {
    *result = SortedMedian<3>(scratch);
  } else if constexpr (S.size() == 5) {
    *result = PceMedian5(scratch);
  } else if constexpr (S.size() == 9) {
    *result = PceMedian9(scratch);
  } else if constexpr (S.size() == 11) {
    *result = PceMedian11(scratch);
  } else {
    *result = PceMedian13(scratch);
  }
}

struct LevelFilters {
  PceNoiseFilter luma[3];           // classes 1, 2, 3
  PceNoiseFilter lumaEdge[8];       // classes 4 .. 11
  PceNoiseFilter colour[3];
  PceNoiseFilter colourEdge[8];
};

// Indexed by class - 4, which is the edge sector. A purely vertical gradient is sector 4, class 8,
// and takes entry 4, whose shape is widest along the row, as the edge runs.
constexpr PceNoiseFilter kColourEdge[8] = {Median<kMean4>,  Median<kMean5>, Median<kMedian6>, Median<kMean7>,
                                           Median<kMean8>,  Median<kMean9>, Median<kMedian10>, Median<kMean11>};
constexpr PceNoiseFilter kShortEdge[8] = {Median<kShort4>, Median<kShort5>, Median<kShort6>,  Median<kShort7>,
                                          Median<kShort8>, Median<kShort9>, Median<kShort10>, Median<kShort11>};
constexpr PceNoiseFilter kLumaMedian[8] = {Median<kLuma4>, Median<kLuma5>, Median<kLuma6>,  Median<kLuma7>,
                                           Median<kLuma8>, Median<kLuma9>, Median<kLuma10>, Median<kLuma11>};
constexpr PceNoiseFilter kLumaMean[8] = {Mean<kMean4>, Mean<kMean5>, Mean<kMean6>,  Mean<kMean7>,
                                         Mean<kMean8>, Mean<kMean9>, Mean<kMean10>, Mean<kMean11>};
constexpr PceNoiseFilter kKeep8[8] = {Keep, Keep, Keep, Keep, Keep, Keep, Keep, Keep};

} // namespace

// dy^2 + dx^2 <= 5.
int32_t PceNoiseDisc21(const PceNoiseSite& site) {
  // The columns contribute 3 + 5 + 5 + 5 + 3 = 21 samples, the divisor used with this shape.
  return Column(site, kPceSum1x3, -2) + Column(site, kPceSum1x5, -1) + Column(site, kPceSum1x5, 0) +
         Column(site, kPceSum1x5, 1) + Column(site, kPceSum1x3, 2);
}
// Every other sample with dy^2 + dx^2 <= 40.
int32_t PceNoiseDisc37(const PceNoiseSite& site) {
  // The columns contribute 3 + 5 + 7 + 7 + 7 + 5 + 3 = 37 samples. The corner (2, 6) is just
  // inside, as 4 + 36 = 40.
  return Column(site, kPceSum2x3, -6) + Column(site, kPceSum2x5, -4) + Column(site, kPceSum2x7, -2) +
         Column(site, kPceSum2x7, 0) + Column(site, kPceSum2x7, 2) + Column(site, kPceSum2x5, 4) +
         Column(site, kPceSum2x3, 6);
}
// Every other sample of the 21 x 21 square.
int32_t PceNoiseGrid121(const PceNoiseSite& site) {
  int32_t sum = 0;
  for (int32_t dx = -10; dx <= 10; dx += 2) sum += Column(site, kPceSum2x11, dx);
  return sum;
}

int32_t PceMedian5(int32_t* v) { return SortedMedian<5>(v); }
int32_t PceMedian9(int32_t* v) { return SortedMedian<9>(v); }
int32_t PceMedian11(int32_t* v) { return SortedMedian<11>(v); }
int32_t PceMedian13(int32_t* v) { return SortedMedian<13>(v); }

// For values of 0 to 255 this equals (a + b + 1) >> 1, the rounded mean of unfiltered and filtered
// luma: 100 and 200 give 78 - 33 + 256 = 301, then 150.
void PceNoiseBlend8(int32_t a, int32_t* b) {
  *b = (a * *b / 255 - (255 - *b) * (255 - a) / 255 + 256) >> 1;
}

// Averages the high bytes as the 8-bit blend does and clears the low byte. 25600 and 51200 have
// high bytes 100 and 200, so sum is 301 and the result 150 * 256 = 38400.
void PceNoiseBlend16(int32_t a, int32_t* b) {
  const int32_t high = a >> 8;
  const int32_t filtered = *b >> 8;
  const int32_t sum = high * filtered / 255 - (255 - filtered) * (255 - high) / 255 + 256;
  *b = (sum << 7) & ~0xFF;
}

// Does nothing, but gives levels 2 and 3 the non-null blend that NoiseLine requires with 21 rows.
void PceNoiseBlendNone(int32_t, int32_t*) {}

bool PceFillNoiseFilters(int32_t level, int32_t bitsPerSample, PceExecutor* e) {
  // The centre counts eight times, so the weights total 9 + 7 = 16, 25 + 7 = 32 and 121 + 7 = 128,
  // and the shifts 4, 5 and 7 divide by exactly that.
  const PceNoiseFilter ring = Weighted<Ring9, 4>;
  const PceNoiseFilter sparse = Weighted<Sparse25, 5>;
  const PceNoiseFilter grid = Weighted<PceNoiseGrid121, 7>;
  const PceNoiseFilter disc21 = ShapeMean<PceNoiseDisc21, 21>;
  const PceNoiseFilter disc37 = ShapeMean<PceNoiseDisc37, 37>;
  PceNoiseFilterTable& table = e->noiseFilters;
  const PceNoiseBlend blend = bitsPerSample == 16 ? PceNoiseBlend16 : PceNoiseBlend8;
  auto put = [&table](const PceNoiseFilter (&flat)[3], const PceNoiseFilter* edge, int32_t channel) {
    // A slot is 12 * channel + class, with flat classes 1 to 3 and edge classes 4 to 11: channel
    // 2, class 8 is slot 32. Class 0 does not occur and its slots stay unwritten.
    for (int32_t c = 0; c < 3; ++c) table.filter[12 * channel + 1 + c] = flat[c];
    for (int32_t c = 0; c < 8; ++c) table.filter[12 * channel + 4 + c] = edge[c];
  };
  auto colour = [&put](const PceNoiseFilter (&flat)[3], const PceNoiseFilter* edge) {
    put(flat, edge, 1);
    put(flat, edge, 2);
  };
  table.keepsLuma = level == 2 || level == 3;
  switch (level) {
    // Leaves the luma slots and the blend untouched, as the 5-row window filters colour only.
    // Ring9 needs just the 1x3 sums, the ones computed for that window.
    case 1: colour({ring, ring, ring}, kShortEdge); return true;
    case 2:
      put({Keep, Keep, Keep}, kKeep8, 0);
      colour({ring, sparse, sparse}, kColourEdge);
      table.blend = PceNoiseBlendNone;
      return true;
    case 3:
      put({Keep, Keep, Keep}, kKeep8, 0);
      // Class 1 is the busiest area and class 3 the calmest, so the shapes grow from 21 samples to
      // the wide grid.
      colour({disc21, disc37, grid}, kColourEdge);
      table.blend = PceNoiseBlendNone;
      return true;
    case 4:
      put({ring, ring, disc21}, kLumaMedian, 0);
      colour({disc21, disc37, grid}, kColourEdge);
      table.blend = blend;
      return true;
    case 5:
      put({disc21, disc21, disc37}, kLumaMean, 0);
      colour({disc21, disc37, grid}, kColourEdge);
      table.blend = blend;
      return true;
    // The filter pointers keep their earlier values here; PceNoisePrepare turns false into an
    // error code.
    default: return false;
  }
}
