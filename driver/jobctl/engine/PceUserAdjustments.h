#pragma once
// The explicit corrections of a job for one image, reached through the
// image info (null when none). The decision adds them to what it decided, or
// takes them alone when the image could not be analysed.

#include <cstdint>

// A colour range of the user: shifts, then the trapezoids (t1 .. t4) of hue,
// saturation and value over which it applies.
struct PceUserRange {
  int32_t hueShift;
  int32_t saturationShift;
  int32_t valueShift;
  int32_t hue[4];
  int32_t saturation[4];
  int32_t value[4];
};

struct PceUserCurve {
  int32_t points[10][2]; // x, y
  uint8_t count;
};

struct PceUserAdjustments {
  int32_t blackPoint[4];     // master, red, green, blue
  int32_t whitePoint[4];
  int32_t contrast;
  int32_t brightness;
  int32_t redHighlight;
  int32_t redOffset;
  int32_t greenHighlight;
  int32_t greenOffset;
  int32_t blueHighlight;
  int32_t blueOffset;
  PceUserCurve curves[3];    // red, green, blue
  int32_t saturation[3];     // red, green, blue
  int32_t sharpnessAmount;
  int32_t sharpnessRadius;
  int32_t greenShift[3];
  int32_t skyShift[3];
  int32_t skinShift[3];
  int32_t redShift[3];
  PceUserRange ranges[8];
  int32_t rangeCount;
  int32_t noiseOverride;
  int32_t noiseBlock;
  int32_t noiseLevel;
  int32_t cast[3];
};
