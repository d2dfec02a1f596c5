#pragma once
// The parameters a correction profile contributes, cleared before each load.
// Tags 0x12xx and 0x22xx replace tuning fields before the decision (each group
// carries a present field); tags 0x13xx are added to the decided parameters.

#include "driver/jobctl/engine/PceDecidedParams.h"

#include <cstdint>

struct PceProfilePair16 {
  uint16_t present;
  uint16_t value;
};

struct PceProfileSignedPair16 {
  uint16_t present;
  int16_t value;
};

struct PceProfileQuad16 {
  uint16_t present;
  uint16_t values[4];
};

struct PceProfileSignedQuad16 {
  uint16_t present;
  int16_t values[4];
};

// Tags 0x1218-0x121F: two hue bounds and six saturation and value bytes.
struct PceProfileHueGroup {
  uint8_t present;
  uint16_t hueLow;
  uint16_t hueHigh;
  uint8_t bytes[6];
};

// Tags 0x1220-0x1247.
struct PceProfileRegionGroup {
  uint8_t present;
  uint16_t v0;
  uint8_t v1;
  uint8_t v2;
  uint16_t v3;
  uint8_t v4;
  uint8_t v5;
  uint16_t v6;
  uint8_t v7;
  uint8_t v8;
};

struct PceProfileBytes2 {
  uint8_t present;
  uint8_t values[2];
};

struct PceProfileBytes3 {
  uint8_t present;
  uint8_t values[3];
};

// Tags 0x1261-0x1267: a hue and seven bytes.
struct PceProfileHueBytes {
  uint8_t present;
  uint16_t hue;
  uint8_t bytes[7];
};

struct PceProfilePair32 {
  int32_t present;
  int32_t value;
};

// One colour range of tag 0x130F.
struct PceProfileColourRange {
  int32_t hueShift;
  int32_t saturationShift;
  int32_t valueShift;
  int32_t hue[4];              // feather low, low, high, feather high
  int32_t saturationValue[8];  // saturation feather low, low, high, feather high; then value
};

constexpr int32_t kPceMaxColourRanges = 8;

struct PceProfileParams {
  uint8_t applied;
  PceProfilePair16 t1201[7];
  PceProfileQuad16 t1208[4];
  PceProfilePair16 t120C[8];
  PceProfileSignedQuad16 t1214[4];
  PceProfileHueGroup t1218[8];
  PceProfileRegionGroup t1220[40];
  PceProfileBytes2 t1250[2];
  PceProfileBytes3 t1260;
  PceProfileHueBytes t1261[7];
  PceProfilePair32 t2201[4];
  PceProfilePair16 t2202[3];
  PceProfileQuad16 t2203;
  PceProfilePair16 t2209;
  PceProfilePair16 t2204;
  PceProfilePair16 t2205;
  PceProfileSignedPair16 t2206[2];
  PceProfilePair16 t2207;
  PceProfilePair16 t2208;
  int32_t blackPoint[4];     // 0x1301: master, red, green, blue
  int32_t whiteReduction[4]; // 0x1302
  int32_t contrast;          // 0x1303
  int32_t brightness;        // 0x1304
  int32_t highlightShift[4]; // 0x1305
  int32_t channelOffset[4];  // 0x1306
  int32_t saturation[4];     // 0x1307
  int32_t sharpnessAmount;   // 0x1308
  uint32_t sharpnessRadius;  // 0x1309
  int32_t greenShift[4];     // 0x130A
  int32_t skyShift[4];       // 0x130B
  int32_t skinShift[4];      // 0x130C
  int32_t redShift[4];       // 0x130D
  int32_t gammaAdjustment;   // 0x130E
  PceProfileColourRange colourRanges[kPceMaxColourRanges]; // 0x130F
  int32_t colourRangeCount;
  int32_t reserved;
  int32_t cast[3]; // 0x1311
  uint8_t curvePointCount[4]; // master, red, green, blue; the profile fills the last three (0x1310)
  int32_t curveX[4][kPceMaxCurvePoints];
  int32_t curveY[4][kPceMaxCurvePoints];
};
