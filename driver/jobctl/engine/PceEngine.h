/*
 * Separates what photographs share from what belongs to one. The engine holds checked settings,
 * the profile, lookup tables and grain patterns; an instance points back to it and carries its own
 * levels, analysis state, executor and pipeline. Calls run from engine to instance to set-up, and
 * with active correction pieces and rectangles are refused until the pipeline is built. Instances
 * are destroyed before their engine.
 */
#pragma once
// The engine interface: one engine per page corrector, one instance per
// photograph. Every entry point returns a result code (PceCode) and none
// raises, shows anything or blocks.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/execution/PceColourTransform.h"
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/profile/PceProfileParams.h"
#include "driver/jobctl/engine/PceResource.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "driver/jobctl/engine/PceTypes.h"

#include <cstdint>

struct PcePipeline;
struct PceSourceStage;

constexpr int32_t kPceProfilePathBytes = 260;

// Must not be copied or moved as plain bytes: request.path, weights2, weights3 and luma point into
// this struct or into blocks it owns, and a copy would share them.
struct PceEngine {
  PceEngine* self;
  int32_t settingsGiven;
  int32_t scalingAllowed;
  PceSettings settings;
  int32_t requestGiven;
  PceProfileRequest request; // its path points at profilePath
  // The size counts the closing zero, so the longest path has 259 characters.
  char profilePath[kPceProfilePathBytes];
  PceColourTransform transform;
  int32_t gammaTransform;
  PceFeatureLevels levels;
  PceTuning tuning;
  PceImageInfo imageInfo;
  PceProfileParams profile;
  // Indexed by scale kind minus 2. A block stays null until PceBuildWeightTables is first asked
  // for that kind.
  int32_t* weightBlock[2]; // scale kinds 2 and 3
  int32_t* weights2[2];    // outer, inner
  int32_t* weights3[4];
  uint32_t* lumaBlock;
  uint32_t* luma[3];       // 38 i, 76 i, 14 i
  // Slot i here belongs to slot i of resourceData: this one is the handle to free, the other the
  // locked bytes. The correction selector decides whether three, one or none are filled.
  HGLOBAL resources[3];
  const uint8_t* resourceData[3];
};

using PceLineAnalysisFn = int32_t (*)(const PceImageInfo*, const PceTuning*, PceAnalysisWork*, const uint8_t*, int32_t);
using PceFinishAnalysisFn = int32_t (*)(const PceImageInfo*, const PceTuning*, PceAnalysisWork*, PceAnalysisResult*);

// The values must keep rising in order of progress, because the pipeline gate compares with "less
// than" rather than testing for one state.
enum PceAnalysisState : int32_t {
  kPceNotPrepared = 0,
  kPceAnalysing = 1,
  kPceAnalysed = 2,
  kPcePipelineBuilt = 3,
};

struct PceInstance {
  PceInstance* self;
  // Borrowed: PceDestroyInstance leaves the engine alone.
  PceEngine* engine;
  PcePipeline* pipeline;
  PceSourceStage* sourceStage;
  int32_t setUp;
  int32_t scalingActive;
  // Copied from the engine's settingsGiven at creation. The gate of the piece and rectangle calls
  // reads correctionActive instead.
  int32_t correctionEnabled;
  int32_t analysisState;
  int32_t correctionActive;
  int32_t colourTransform;
  uint8_t* convertedRow;
  int32_t convertedWidth; // bytes the converted-row buffer holds
  PceImageDesc source;
  int32_t sourceBytesPerPixel;
  PceImageDesc destination;
  int32_t destinationBytesPerPixel;
  PceImageDesc scaled;
  int32_t scaledBytesPerPixel;
  int32_t margins[4]; // neighbourhood margins left, top, right, bottom
  // Picks the weight tables: 2 gives two of them, 3 gives four, and other values have none.
  int32_t scaleKind;
  int32_t firstFactor;
  int32_t redOffset;
  int32_t greenOffset;
  int32_t blueOffset;
  PceFeatureLevels levels;
  PceTuning tuning;
  // Destroyed with the instance even when no finished pipeline took it over.
  PceExecutor executor;
  PceAnalysisResult result;
  PceAnalysisWork work;
  PceImageInfo imageInfo;
  PceDecidedParams decided;
  int32_t mode;
  int32_t correctionSelector;
  int32_t level;
  int32_t noCorrection;
  int32_t lineMode;
  PceLineAnalysisFn analyseLine;
  PceFinishAnalysisFn finishAnalysis;
};

int32_t PceQueryCorrections(uint32_t* format, int32_t* out1, int32_t* out2, int32_t* out3, int32_t* out4, int32_t a,
                            int32_t b, int32_t c, const PceSettings* settings);
// On failure `out` is null and nothing is left to destroy. Modes outside 3 to 5 need a resource
// module.
int32_t PceCreateEngine(int32_t settingsGiven, int32_t scalingAllowed, const PceSettings* settings,
                        const PceProfileRequest* request, PceEngine** out, HMODULE resourceModule);
int32_t PceDestroyEngine(PceEngine* engine);
int32_t PceCreateInstance(PceEngine* engine, const PceSettings* settings, PceInstance** out);
int32_t PceSetupInstance(PceInstance* instance, int32_t processingKind, const PceImageDesc* source,
                         PceImageDesc* destination, uint32_t* resolution, int32_t fixedArgument, int32_t* margin1,
                         int32_t* margin2, int32_t* margin3, int32_t* margin4, int32_t* scaleKind,
                         int32_t analysisFlag, int32_t noCorrection);
int32_t PceFeedBand(PceInstance* instance, int32_t left, int32_t top, const PceImageDesc* band, const uint8_t* pixels,
                    int32_t last);
int32_t PceRegisterPiece(PceInstance* instance, int32_t left, int32_t top, const PceImageDesc* piece,
                         const uint8_t* pixels);
int32_t PceProcessRect(PceInstance* instance, int32_t left, int32_t top, int32_t width, int32_t height,
                       const PceImageDesc* destination, uint8_t* pixels, int32_t destinationLeft,
                       int32_t destinationTop);
int32_t PceReleasePieces(PceInstance* instance, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Frees the instance even when one of its parts reports a failure, so the pointer must not be used
// again whatever the answer.
int32_t PceDestroyInstance(PceInstance* instance);
int32_t PceCorrectLines(PceInstance* instance, const PceImageDesc* source, const uint8_t* sourcePixels,
                        const PceImageDesc* destination, uint8_t* destinationPixels);
