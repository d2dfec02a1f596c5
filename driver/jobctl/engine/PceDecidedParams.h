#pragma once
// The decided correction parameters of one image. Four-lane fields hold the
// master value (all channels) and then red, green and blue.

#include <cstdint>

// Points of one tone curve.
constexpr int32_t kPceMaxCurvePoints = 10;

struct PceDecidedParams {
  int32_t blackPoint[4];
  int32_t whiteReduction[4];
  int32_t contrast;
  int32_t brightness;
  int32_t highlightShift[4];
  int32_t channelOffset[4];
  int32_t saturation[4];
  int32_t sharpnessAmount;
  int32_t sharpnessRadius;
  int32_t greenShift[4];
  int32_t skyShift[4];
  int32_t skinShift[4];
  int32_t redShift[4];
  int32_t gammaAdjustment; // percent of exponent change
  int32_t noiseLevel;      // 0..5
  int32_t cast[4];
  int32_t memoryRangeCount;
  int32_t userRangeCount;
  int32_t profileRangeCount;
  int32_t colourRanges[24][16];
  uint8_t regionMask;
  uint8_t curvePointCount[4];
  int32_t curveX[4][10];
  int32_t curveY[4][10];
};
