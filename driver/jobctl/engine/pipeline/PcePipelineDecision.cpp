// The decision as the pipeline runs it, and the noise decision of the set-up.

#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PcePipeline.h"
#include "driver/jobctl/engine/profile/PceProfileOverrides.h"
#include "driver/jobctl/engine/profile/PceProfileReader.h"

namespace {

// What the decision runs with: the engine's noise flag 2 leaves the noise to
// the settings, and the decision sees the lines in red, green, blue order.
struct Remembered {
  PceFeatureLevels* levels;
  PceImageInfo* info;
  int32_t sharpness;
  int32_t noise;
  int32_t order;

  // The initialisers save the caller's values before the body changes them.
  Remembered(PceFeatureLevels* l, PceImageInfo* i, int32_t noiseFlag)
      : levels(l), info(i), sharpness(l->sharpnessLevel), noise(l->noiseLevel), order(i->pixelOrder) {
    if (noiseFlag == 2) levels->noiseLevel = 0;
    info->pixelOrder = 0;
  }
  // Runs on every way out of the enclosing block, early error returns included, so the caller's
  // levels and pixel order survive whatever the decision did to them.
  ~Remembered() {
    levels->sharpnessLevel = sharpness;
    levels->noiseLevel = noise;
    info->pixelOrder = order;
  }
};

} // namespace

int32_t PceDecideForPipeline(const PceProfileRequest* request, PceImageInfo* info, PceFeatureLevels* levels,
                             PceAnalysisResult* result, PceTuning* tuning, PceDecidedParams* decided,
                             PceExecutor* executor, const PceProfileParams* profile, int32_t noiseFlag) {
  if (levels == nullptr) return PCE_DECISION_NO_LEVELS;
  if (info == nullptr) return PCE_DECISION_NO_IMAGE_INFO;
  if (tuning == nullptr) return PCE_DECISION_NO_TUNING;
  if (result == nullptr) return PCE_DECISION_NO_RESULT;
  if (decided == nullptr || executor == nullptr) return PCE_DECISION_NO_DECIDED;
  {
    const Remembered remembered(levels, info, noiseFlag);
    if (int32_t r = PceDecisionInit(info, levels, tuning); r != 0) return r;
    // The result is not looked at here; the same call at the end supplies the return value.
    PceApplyProfileOverrides(tuning, profile);
    if (int32_t r = PceDecideParameters(info, tuning, levels, result, decided); r != 0) return r;
    auto* fresh = static_cast<PceProfileParams*>(PceMemTake(sizeof(PceProfileParams), 1));
    // PceBuildPipeline turns this 1 into PCE_NO_MEMORY.
    if (fresh == nullptr) return 1;
    PceReadProfileParams(request, levels, fresh);
    PceTintBalance(levels->tint, decided);
    PceAddProfileAdjustments(decided, fresh);
    PceMemRelease(fresh);
    // These rules follow the profile's adjustments so that they have the last word. Flag 2 fixes
    // the noise level at 5, flag 0 at 0, and other flags keep what was decided.
    if (noiseFlag == 2) decided->noiseLevel = 5;
    if (noiseFlag == 0) decided->noiseLevel = 0;
    // The saved level is tested, not the current one, which the calls above could have changed.
    // Level 0 switches sharpening off; level 4 turns an amount of 20 into 35.
    if (remembered.sharpness == 0) decided->sharpnessAmount = 0;
    if (remembered.sharpness == 4) decided->sharpnessAmount += 15;
    // The executor's rows leave room for the stages' margins and extensions.
    info->imageWidth += 20;
    const int32_t created = PceCreateExecutor(info, tuning, decided, executor);
    // The width is put back before the result is tested, so a failure does not leave it 20 too
    // large.
    info->imageWidth -= 20;
    if (created != 0) return created;
  }
  return PceApplyProfileOverrides(tuning, profile);
}

int32_t PceDecideNoiseLevel(PceInstance* instance) {
  return PceDecideNoise(&instance->imageInfo, &instance->levels, &instance->decided);
}
