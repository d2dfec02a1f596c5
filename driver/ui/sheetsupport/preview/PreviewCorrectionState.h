#pragma once
// The records inside a preview correction context: the levels derived from
// the request, the tuning and default constants, the decided parameters and
// the line kernel's tables. The set-up turns a request into decided
// parameters (the engine's parameter decision in the form the preview
// needs: no image statistics, no correction profile, level preset 2), and
// the line kernel applies them one working line at a time.

#include <cstdint>

#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/ui/sheetsupport/preview/PreviewCorrection.h"

// Scene classes.
constexpr int32_t kSceneClassNone = 0;
constexpr int32_t kSceneClassMonochrome = 1;
constexpr int32_t kSceneClassSepia = 3;
constexpr int32_t kSceneClassCool = 4;
constexpr int32_t kSceneClassWarm = 5;

struct CorrectionLevels {
  int32_t preset;
  int32_t strength;            // used as strength / 5
  int32_t brightnessStrength;  // used as value / 5
  int32_t blackWhiteLevel;
  int32_t brightnessLevel;
  int32_t toneLevel;
  int32_t balanceLevel;
  int32_t saturationLevel;
  int32_t sharpnessLevel;
  int32_t smoothingFlag;
  int32_t greenRegionLevel;
  int32_t blueRegionLevel;
  int32_t redRegionLevel;
  int32_t secondRedRegionLevel;
  int32_t sceneClass;
  int32_t automaticFlag;
  int32_t automaticMarker;
};

// Flags of the tuning record.
constexpr uint32_t kTuningMonochromeFirst = 0x1;
constexpr uint32_t kTuningColourRegions = 0x2;

// The tuning entries the preview's decision reads, loaded from the levels.
struct CorrectionTuning {
  int32_t blackInput;
  int32_t whiteInput;
  int32_t brightnessTarget;
  int32_t contrastGain;
  int32_t balanceGain;
  int32_t memoryTarget[3];  // red, green, blue
  int32_t saturationThreshold;
  int32_t redRegionGain;  // percent
  int32_t contrastReference;
  int32_t tonePair[2];
  int32_t sharpnessGain;
  uint32_t flags;
  void* pointer;
};

// Tuning constants loaded at open.
struct CorrectionDefaults {
  int32_t enableBits;  // bit 0: run the full decision
  int32_t blackOffset;
  int32_t whiteLimit;
  int32_t contrastFactor;
  int32_t balanceReference;
  int32_t greyReference[3];
  int32_t brightnessReference;
  int32_t blueRegionEnable;
  int32_t memoryColour[3];
  int32_t redRegionEnable;
  int32_t secondRedRegionEnable;
  int32_t greenRegionEnable;
  int32_t saturationFactor;
  int32_t toneDefault;
  double brightnessCurveScale;
};

// The decided parameters. Groups of four hold the overall value, then red,
// green and blue.
struct CorrectionDecision {
  int32_t black[4];  // overall offset, black point of each colour
  int32_t white[4];  // overall offset, white point of each colour
  int32_t contrast;
  int32_t brightness;
  int32_t balance[4];
  int32_t offset[4];
  int32_t saturation[4];
  int32_t sharpnessAmount;
  int32_t sharpnessRadius;
  int32_t greenShift[4];
  int32_t blueShift[4];
  int32_t redShift[4];
  int32_t secondRedShift[4];
  int32_t tone;
  int32_t smoothingLevel;
  int32_t monoWeight[4];
  int32_t regionCount;   // always 0 in the preview
  int32_t curveKnots;    // always 0 in the preview
};

// The working lines: 8-bit R, G, B triples.
struct CorrectionLine {
  int32_t stride;
  int32_t sourceKind;
  int32_t bitsPerChannel;
  int32_t layoutClass;  // 0: R G B
  int32_t width, height;
  int32_t processedWidth, processedHeight;
  const void* statistics;  // none in the preview
  const void* profile;     // none in the preview
};

// Blend flags of the line kernel: which region tables are built (the bits
// are the engine's table flags).
constexpr uint32_t kBlendRed = kPceSkinSetBuilt;
constexpr uint32_t kBlendGreen = kPceGreenSetBuilt;
constexpr uint32_t kBlendBlue = kPceSkySetBuilt;
constexpr uint32_t kBlendSecondRed = kPceRedSetBuilt;

struct LineKernelState {
  int32_t saturationGain[4];  // in 1/128: overall, red, green, blue
  int32_t sharpnessAmount, sharpnessRadius, sharpnessConstant;
  int32_t identity[256];
  int32_t smoothingLevel, smoothingWindow;
  int32_t redOffset, greenOffset, blueOffset, step;
  int32_t monoWeight[4];  // overall adjustment, then red, green, blue weights in 1/128
  uint32_t blendFlags;
  int32_t lineCounter;
  int32_t luminance[256];
  // The engine's tables: the tone curves (base set) and the red, green,
  // blue and second red region blends (its skin, green, sky and red sets),
  // 256 entries of 0-1020 each, and its window buffers.
  PceExecutor tables;
};

struct PreviewCorrectionContext {
  void* block;
  int32_t request[12];
  PreviewImageDesc source;
  const uint8_t* sourcePixels;
  PreviewImageDesc output;
  uint8_t* outputPixels;
  int32_t redOffset, greenOffset, blueOffset, step;
  CorrectionLevels levels;
  LineKernelState kernel;
  CorrectionLine line;
  CorrectionDefaults defaults;
  CorrectionTuning tuning;
  CorrectionDecision decision;
  uint8_t* inputLine;
  uint8_t* outputLine;
};

// Result codes of the set-up and the kernel.
constexpr int32_t kCorrectionNoLine = 1102;
constexpr int32_t kCorrectionNoTuning = 1103;
constexpr int32_t kCorrectionDegenerate = 1104;
constexpr int32_t kCorrectionNoLevels = 1105;
constexpr int32_t kCorrectionNoDecision = 1106;
constexpr int32_t kKernelNoMemory = 1200;
constexpr int32_t kKernelNoDecision = 1202;
constexpr int32_t kKernelNoState = 1203;
constexpr int32_t kKernelBadLine = 1204;

void LoadCorrectionDefaults(CorrectionDefaults* defaults);
// The scene class from the request's scene, then the levels of preset 2.
void DeriveCorrectionLevels(const int32_t request[12], CorrectionLevels* levels);
int32_t LoadCorrectionTuning(const CorrectionLine* line, const CorrectionLevels* levels, CorrectionTuning* tuning);
int32_t DecidePreviewCorrection(const CorrectionLine* line, CorrectionTuning* tuning, CorrectionLevels* levels,
                                const CorrectionDefaults* defaults, CorrectionDecision* decision);
int32_t SetUpPreviewCorrection(PreviewCorrectionContext* context, int32_t option);

// The 8-bit tone curves of a decision (the decision's own working curves).
int32_t BuildDecisionCurves(const CorrectionDecision* decision, uint8_t curves[3][256]);

int32_t BuildLineKernelState(const CorrectionLine* line, CorrectionTuning* tuning,
                             const CorrectionDecision* decision, LineKernelState* state);
int32_t CorrectLine(const CorrectionLine* line, const CorrectionTuning* tuning, LineKernelState* state,
                    const uint8_t* input, uint8_t* output);
void ReleaseLineKernelState(LineKernelState* state);
