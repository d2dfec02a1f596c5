#pragma once
// The tuning record of an instance: the analysis thresholds, the region
// categories and face-detection settings of the final analysis, the decision
// preset and the execution flags. The analysis fills its section from one of
// two built-in threshold sets; the correction profile may override fields.

#include <cstdint>

struct PceProfileParams;

struct PceHueRange {
  int32_t low;
  int32_t high;
};

struct PceTuning {
  uint32_t flags;
  int32_t neutralHueLow;
  int32_t neutralHueHigh;
  int32_t neutralSaturationMax;
  int32_t neutralLumaMin;
  int32_t greenHueLow;
  int32_t greenHueHigh;
  int32_t greenSaturationMin;
  int32_t greenChannelMin;
  int32_t skyHueLow;
  int32_t skyHueHigh;
  int32_t skySaturationMin;
  int32_t skyBlueMin;
  int32_t skinHueFrom;
  int32_t skinHueTo;
  int32_t skinSaturationMax;
  int32_t skinRedMin;
  int32_t redHueFrom;
  int32_t redHueTo;
  int32_t redSaturationMin;
  int32_t redChannelMin;
  uint32_t darkPointDivisor;
  uint32_t brightPointDivisor;
  int32_t darkPointCap;
  int32_t brightPointFloor;
  int32_t cropAcross;
  int32_t cropDown;
  int32_t keyBrightnessDefault;
  int32_t minimumSide;
  // Region categories: hue, saturation and value ranges of categories 0..7 in
  // that order (the layout the colour-region test reads), then cell thresholds.
  PceHueRange regionRanges[24];
  int32_t regionCellThreshold[8];
  PceHueRange skinCheckHueA;
  PceHueRange skinCheckHueB;
  PceHueRange skinCheckSaturation;
  int32_t faceEnabled;
  int32_t faceParameter;
  int32_t faceLargest;
  int32_t faceSmallest;
  int32_t faceByteParameter;
  int32_t faceMode;
  int32_t faceSearchRect[4];
  int32_t faceThreshold;
  int32_t faceSecondParameter;
  int32_t faceLumaBoost;
  // Decision preset (built-in set A or B, addressed by word number).
  int32_t preset[505];
  uint32_t executionFlags; // bit 0: monochrome (a tint was requested)
  PceProfileParams* pendingProfile;
};

// Bits of PceTuning::flags.
constexpr uint32_t kPceTuneDarkScene = 0x10;
constexpr uint32_t kPceTuneSkipFaceRegionFlags = 0x40;
constexpr uint32_t kPceTuneForceFaceThreshold = 0x80;
constexpr uint32_t kPceTuneFaceOnLuma = 0x100;
constexpr uint32_t kPceTuneFaceThresholdFromTuning = 0x200;
constexpr uint32_t kPceTuneSecondFacePass = 0x400;
