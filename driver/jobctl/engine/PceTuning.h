#pragma once
// The tuning record of an instance: the analysis thresholds, the region
// categories and face-detection settings of the final analysis, the decision
// preset and the execution flags. The analysis fills its section from one of
// two built-in threshold sets; the correction profile may override fields.

#include "driver/jobctl/engine/decision/PceDecisionPreset.h"

#include <cstdint>

struct PceProfileParams;

// The execution parameters of the tuning record.
struct PceExecutionParams {
  int32_t cleared[8];    // cleared by every preparation pass
  uint32_t flags;        // kPceExec* bits
  int32_t gridNodeCount; // nodes per axis of the look-up grid; 0 means 17
  double gridThreshold;  // least curvature between two grid nodes; 0 means 0.4
};

constexpr uint32_t kPceExecTint = 0x1;        // pixels turn grey before the tone tables
constexpr uint32_t kPceExecColourRanges = 0x2; // a colour range has a shift
constexpr uint32_t kPceExecGridRequest = 0x10; // the preparation pass builds the grid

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
  int32_t preset[kPcePresetWords];
  PceExecutionParams execution;
  // The first profile record applied to the tuning, until an empty record
  // clears it; the decision applies it once more after the analysis.
  const PceProfileParams* pendingProfile;
};

// Bits of PceTuning::flags.
constexpr uint32_t kPceTuneDarkScene = 0x10;
constexpr uint32_t kPceTuneSkipFaceRegionFlags = 0x40;
constexpr uint32_t kPceTuneForceFaceThreshold = 0x80;
constexpr uint32_t kPceTuneFaceOnLuma = 0x100;
constexpr uint32_t kPceTuneFaceThresholdFromTuning = 0x200;
constexpr uint32_t kPceTuneSecondFacePass = 0x400;
