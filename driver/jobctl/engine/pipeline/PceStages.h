#pragma once
// The stage kinds of the correction pipeline: each has a creator and the
// accessor of its upstream cells (PceStage.h). The five that correct pixels
// exist only when correction is enabled for the instance; the enlargement
// stages whenever the scale kind asks for them.

#include "driver/jobctl/engine/pipeline/PceStage.h"

// Edge-directed noise reduction; window 21, 7 or 5 by the noise level.
int32_t PceNoiseStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize);
int32_t PceNoiseStageCells(void* stage, PceStageOps** cells, void*** upstream);
// The window height of a created noise stage (the ring size of its upstream).
int32_t PceNoiseStageWindow(const void* stage);
// The executor's colour correction through its look-up grid.
int32_t PceColourStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize);
int32_t PceColourStageCells(void* stage, PceStageOps** cells, void*** upstream);
// A tiled grain pattern added to every channel.
int32_t PcePatternStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize);
int32_t PcePatternStageCells(void* stage, PceStageOps** cells, void*** upstream);
// A 9 x 9 blur taken only where it is brighter.
int32_t PceLightenStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize);
int32_t PceLightenStageCells(void* stage, PceStageOps** cells, void*** upstream);
// Luminance unsharp masking.
int32_t PceSharpenStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize);
int32_t PceSharpenStageCells(void* stage, PceStageOps** cells, void*** upstream);
// Enlargement by 2 (to 2W - 1 by 2H - 1) and by 3, writing the destination's
// pixel layout.
int32_t PceEnlarge2StageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize);
int32_t PceEnlarge2StageCells(void* stage, PceStageOps** cells, void*** upstream);
int32_t PceEnlarge3StageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize);
int32_t PceEnlarge3StageCells(void* stage, PceStageOps** cells, void*** upstream);
