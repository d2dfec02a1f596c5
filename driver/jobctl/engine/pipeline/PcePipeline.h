#pragma once
// The pipeline of an instance: the pipeline-time decision, the executor, and
// the chain of stages from the output end down to the source stage. A
// destination rectangle pulls its rows through the chain.

#include "driver/jobctl/engine/pipeline/PceStage.h"
#include "driver/jobctl/engine/PceTypes.h"

#include <cstdint>

struct PceAnalysisResult;
struct PceDecidedParams;
struct PceExecutor;
struct PceFeatureLevels;
struct PceImageInfo;
struct PceInstance;
struct PceProfileParams;
struct PceSourceStage;
struct PceTuning;

struct PcePipeline;
using PceRectOutputFn = int32_t (*)(PcePipeline* pipeline, const PceImageDesc* destination, uint8_t* pixels,
                                    int32_t left, int32_t top);

struct PcePipeline {
  PcePipeline* self;
  PceInstance* instance;
  void* first; // the stage at the output end
  int32_t destinationWidth;
  int32_t destinationHeight;
  int32_t destinationBytesPerPixel;
  uint32_t destinationFormat;
  int32_t inputWidth;
  int32_t inputHeight;
  int32_t inputBytesPerPixel;
  uint32_t inputFormat;
  PceRectOutputFn output;
  PceStageOps ops; // the first stage's operations
};

int32_t PceBuildPipeline(PceInstance* instance, PcePipeline** pipeline, PceSourceStage** source);
// Releases every stage, then the executor, then the record; -1 when a free failed.
int32_t PceReleasePipeline(PcePipeline* pipeline);
int32_t PceRunPipeline(PcePipeline* pipeline, const PceImageDesc* destination, uint8_t* pixels, int32_t left,
                       int32_t top);

// The decision as the pipeline runs it: initialisation, profile overrides,
// the decision, the tint, the profile's adjustments, the noise and sharpness
// rules of the engine's settings, then the executor. 1102 to 1106 for a
// missing record, else the last profile override's result.
int32_t PceDecideForPipeline(const PceProfileRequest* request, PceImageInfo* info, PceFeatureLevels* levels,
                             PceAnalysisResult* result, PceTuning* tuning, PceDecidedParams* decided,
                             PceExecutor* executor, const PceProfileParams* profile, int32_t noiseFlag);
// The set-up's noise decision, before any analysis.
int32_t PceDecideNoiseLevel(PceInstance* instance);
