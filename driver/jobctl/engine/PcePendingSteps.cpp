/*
 * Gives each of these steps a fixed neutral answer. The pipeline calls hang together through null
 * pointers: building stores null for both the pipeline and the source stage, and running or
 * registering with such a null is refused as not built.
 */
#include "driver/jobctl/engine/PcePendingSteps.h"

#include "driver/jobctl/engine/PceAnalysis.h"
#include "driver/jobctl/engine/PceMemory.h"

// The levels are checked first, so 1105 is the answer when several pointers are null.
int32_t PceDecisionInit(const PceImageInfo* info, const PceFeatureLevels* levels, PceTuning* tuning) {
  if (levels == nullptr) return 1105;
  if (info == nullptr) return 1102;
  if (tuning == nullptr) return 1103;
  return 0;
}

int32_t PceApplyProfileOverrides(PceTuning* /*tuning*/, const PceProfileParams* /*profile*/) { return 0; }

int32_t PceDecideNoiseLevel(PceInstance* /*instance*/) { return 0; }

// Only the region categories are written, each as -1; the other fields of the result keep what the
// caller stored.
int32_t PceAnalyseFacesAndRegions(const PceImageInfo* /*info*/, const PceTuning* /*tuning*/,
                                  PceAnalysisWork* /*work*/, PceAnalysisResult* result) {
  // As when the region scratch cannot be had: no faces, zones or regions.
  for (int32_t& category : result->regionCategory) category = -1;
  return 0;
}

int32_t PceBuildPipeline(PceInstance* /*instance*/, PcePipeline** pipeline, PceSourceStage** source) {
  *pipeline = nullptr;
  *source = nullptr;
  return 0;
}

int32_t PceReleasePipeline(PcePipeline* /*pipeline*/) { return 0; }

int32_t PceRunPipeline(PcePipeline* pipeline, const PceImageDesc*, uint8_t*, int32_t, int32_t) {
  return pipeline == nullptr ? PCE_PIPELINE_NOT_BUILT : 0;
}

int32_t PceRegisterPieceAt(PceSourceStage* source, int32_t, int32_t, const PceImageDesc*, const uint8_t*) {
  return source == nullptr ? PCE_PIPELINE_NOT_BUILT : 0;
}

int32_t PceReleasePiecesIn(PceSourceStage* /*source*/, int32_t, int32_t, int32_t, int32_t) {
  // Nothing is registered without a source stage.
  return 0;
}

int32_t PceExecutorSetChannelOrder(PceExecutor* /*executor*/, const PceImageInfo* /*info*/) { return 0; }

int32_t PceExecutorCorrectLine(PceExecutor* /*executor*/, const uint8_t* source, uint8_t* destination, int32_t width,
                               int32_t bytesPerPixel) {
  // A row corrected in place needs no copy, and memcpy must not be given the same buffer twice.
  // Widening the width first keeps the product in 64 bits.
  if (source != destination) PceMemCopy(destination, source, static_cast<uint64_t>(width) * bytesPerPixel);
  return 0;
}
