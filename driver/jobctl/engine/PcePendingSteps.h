#pragma once
// Steps of the engine that are not built yet: the parameter decision, the
// profile overrides of the tuning record, the face and colour-region analysis,
// the pipeline of stages and the executor. Until they are, each answers as the
// engine does when that step has nothing to contribute (noted per function),
// so that set-up, band feed and analysis run end to end.

#include "driver/jobctl/engine/PceTypes.h"

#include <cstdint>

struct PceExecutor;
struct PceFeatureLevels;
struct PceImageInfo;
struct PceInstance;
struct PcePipeline;
struct PceProfileParams;
struct PceSourceStage;
struct PceTuning;

// Argument checks of the decision initialisation (1105, 1102, 1103); the
// built-in presets are not filled yet.
int32_t PceDecisionInit(const PceImageInfo* info, const PceFeatureLevels* levels, PceTuning* tuning);
// Overrides of tuning fields by profile values: none yet; 0.
int32_t PceApplyProfileOverrides(PceTuning* tuning, const PceProfileParams* profile);
// The set-up's noise decision: the decided noise level stays 0 (no noise reduction).
int32_t PceDecideNoiseLevel(PceInstance* instance);

// Building answers 0 without stages: the instance then has no pipeline, and
// pieces and rectangles are refused with 19 (pipeline not built).
int32_t PceBuildPipeline(PceInstance* instance, PcePipeline** pipeline, PceSourceStage** source);
int32_t PceReleasePipeline(PcePipeline* pipeline);
int32_t PceRunPipeline(PcePipeline* pipeline, const PceImageDesc* destination, uint8_t* pixels, int32_t left,
                       int32_t top);
int32_t PceRegisterPieceAt(PceSourceStage* source, int32_t left, int32_t top, const PceImageDesc* piece,
                           const uint8_t* pixels);
int32_t PceReleasePiecesIn(PceSourceStage* source, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The executor's line correction: without an executor the row is copied
// unchanged (width x bytes per pixel).
int32_t PceExecutorSetChannelOrder(PceExecutor* executor, const PceImageInfo* info);
int32_t PceExecutorCorrectLine(PceExecutor* executor, const uint8_t* source, uint8_t* destination, int32_t width,
                               int32_t bytesPerPixel);
