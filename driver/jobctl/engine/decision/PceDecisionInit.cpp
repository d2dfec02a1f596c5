// The preset of one decision: the built-in set of the image's preset kind,
// then the gains and targets that the feature levels select.

#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceTuning.h"

// Fills the tuning's preset for one image: the built-in set of the preset kind is loaded first,
// and the feature levels then overwrite single gains and targets, so the order matters. A level
// outside 0 to 5 leaves the loaded value alone. A preset kind outside 0 to 2 returns the same code
// as absent image information, before anything is changed.
int32_t PceDecisionInit(const PceImageInfo* info, const PceFeatureLevels* levels, PceTuning* tuning) {
  if (levels == nullptr) return PCE_DECISION_NO_LEVELS;
  if (info == nullptr) return PCE_DECISION_NO_IMAGE_INFO;
  if (tuning == nullptr) return PCE_DECISION_NO_TUNING;
  const int32_t kind = info->presetKind;
  if (kind < 0 || kind > 2) return PCE_DECISION_NO_IMAGE_INFO;
  int32_t* p = tuning->preset;
  PceSelectPreset(kind, p);

  if (levels->sceneKind == 2) {
    // With option bit 0 set, the preset keeps its own face values; the gamma below is cleared
    // either way.
    if ((p[kPwOptionBits] & 1) == 0) {
      p[kPwFaceWhiteGain] = 210;
      p[kPwFaceConfidence] = 400;
    }
    p[kPwKind1Gamma] = 0;
  }
  const int32_t automatic = levels->automaticLevel;
  if (automatic >= 0 && automatic <= 5) {
    // Levels 0 and 1 both give no contrast gain, yet still set the targets to the full range.
    constexpr int32_t kGain[6] = {0, 0, 2, 4, 8, 16};
    p[kPwContrastGain] = kGain[automatic];
    p[kPwWhiteTarget] = 255;
    p[kPwBlackTarget] = 0;
  }
  const int32_t brightness = levels->brightnessLevel;
  if (brightness >= 0 && brightness <= 5) {
    constexpr int32_t kTargets0[6] = {128, 86, 102, 128, 153, 192};
    constexpr int32_t kTargets1[6] = {202, 105, 120, 145, 168, 202};
    // Level 3 gives 128 for kind 0 and 145 for kind 1; kind 2 keeps the preset's target.
    if (kind == 0) p[kPwBrightnessTarget] = kTargets0[brightness];
    if (kind == 1) p[kPwBrightnessTarget] = kTargets1[brightness];
  }
  if (levels->saturationLevel >= 0 && levels->saturationLevel <= 5) {
    constexpr int32_t kBase[6] = {0, 96, 112, 128, 144, 160};
    p[kPwSaturationBase] = kBase[levels->saturationLevel];
  }
  if (levels->colourBalanceLevel >= 0 && levels->colourBalanceLevel <= 5) {
    constexpr int32_t kGain[6] = {0, 4, 2, 4, 6, 4};
    p[kPwBalanceGain] = kGain[levels->colourBalanceLevel];
  }
  if (levels->sharpnessLevel >= 0 && levels->sharpnessLevel <= 5) {
    constexpr int32_t kBase[6] = {0, 75, 100, 150, 200, 300};
    p[kPwSharpnessBase] = kBase[levels->sharpnessLevel];
  }
  if (levels->tint != 0) {
    tuning->execution.flags |= kPceExecTint;
  } else {
    tuning->execution.flags = 0;
  }
  // A profile has to be set after this call to reach PceDecideParameters.
  tuning->pendingProfile = nullptr;
  return 0;
}
