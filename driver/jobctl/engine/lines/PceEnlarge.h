#pragma once
// Enlargement line kernels: each source pixel of a row becomes a block of
// factor x factor output pixels. Factor 2 interpolates separably with four
// taps; factor 3 merges a four-tap interpolation with edge patterns.

#include <cstdint>

// Multiplication tables of the weights, entry v = weight x v: for factor 2
// the outer and the inner table, for factor 3 the tables of w0 .. w3.
struct PceEnlargeWeights {
  const int32_t* table[4];
};

// first and last source column (inclusive; nothing when first > last),
// source rows (4 or 5), column byte offsets of the window for the first pixel
// (4 or 5), output rows (2 or 3; a null factor-3 row is skipped), factor,
// block step, pixel size, positions of channels 2, 1 and 0, weight tables.
using PceEnlargeLineFn = int32_t (*)(int32_t first, int32_t last, const uint8_t* const* rows, const int32_t* offsets,
                                     uint8_t* const* outputRows, int32_t factor, int32_t blockStep, int32_t pixelSize,
                                     int32_t position2, int32_t position1, int32_t position0,
                                     const PceEnlargeWeights* weights);

int32_t PceEnlarge2xLinePlain(int32_t, int32_t, const uint8_t* const*, const int32_t*, uint8_t* const*, int32_t,
                              int32_t, int32_t, int32_t, int32_t, int32_t, const PceEnlargeWeights*);
int32_t PceEnlarge2xLineL0(int32_t, int32_t, const uint8_t* const*, const int32_t*, uint8_t* const*, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, const PceEnlargeWeights*);
int32_t PceEnlarge2xLineL5(int32_t, int32_t, const uint8_t* const*, const int32_t*, uint8_t* const*, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, const PceEnlargeWeights*);
int32_t PceEnlarge2xLineL10(int32_t, int32_t, const uint8_t* const*, const int32_t*, uint8_t* const*, int32_t,
                            int32_t, int32_t, int32_t, int32_t, int32_t, const PceEnlargeWeights*);
int32_t PceEnlarge3xLineL0(int32_t, int32_t, const uint8_t* const*, const int32_t*, uint8_t* const*, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, const PceEnlargeWeights*);
int32_t PceEnlarge3xLineL5(int32_t, int32_t, const uint8_t* const*, const int32_t*, uint8_t* const*, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, const PceEnlargeWeights*);
int32_t PceEnlarge3xLineL10(int32_t, int32_t, const uint8_t* const*, const int32_t*, uint8_t* const*, int32_t,
                            int32_t, int32_t, int32_t, int32_t, int32_t, const PceEnlargeWeights*);

// The factor-3 pattern step: classifies the 5 x 5 luminance window once and
// fills the three channel blocks (rows in the order channel 0 row 0, channel
// 1 row 0, channel 2 row 0, channel 0 row 1, ...).
void PceClassify3xBlock(const uint8_t* luma, const uint8_t* channel0, const uint8_t* channel1,
                        const uint8_t* channel2, int32_t* const* blockRows);
// Fills one channel's block for a class; a class outside 0..31 fills M.
void PceFill3xBlock(int32_t cls, const uint8_t* window, int32_t* row0, int32_t* row1, int32_t* row2);
// The class of a luminance window, or -1 for none.
int32_t PceClassOf3xWindow(const uint8_t* luma);
