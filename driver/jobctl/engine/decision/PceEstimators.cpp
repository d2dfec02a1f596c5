// The estimators of the decision: levels and contrast, brightness, colour
// balance, sharpness, saturation, noise reduction and colour cast, each from
// the analysis result stretched onto the preset's black and white targets.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool Flagged(const PceFeatureLevels* levels) { return levels->flags != 0; }

// The estimators scale their results by strength / 5, so 5 passes a result through unchanged.
int32_t Strength(const PceFeatureLevels* levels) { return levels->strength; }

bool CorrectionDisabled(const PceShotInfo* shot) {
  return shot->hasCorrectionDisabled == 1 && shot->correctionDisabled == 1;
}

int32_t Average3(const int32_t* means) { return (means[0] + means[1] + means[2]) / 3; }

} // namespace

// Fixed colour shifts for tints 1 to 5. True tells PceDecideColourBalance that the tint has
// settled the matter and the measured balance must not run. Lane 0 is not touched, and apart from
// tint 1 each case writes just one of the two arrays.
bool PceTintBalance(int32_t tint, PceDecidedParams* d) {
  auto set = [](int32_t* lanes, int32_t red, int32_t green, int32_t blue) {
    lanes[1] = red;
    lanes[2] = green;
    lanes[3] = blue;
  };
  switch (tint) {
    case 1:
      set(d->highlightShift, 0, 0, 0);
      set(d->channelOffset, 0, 0, 0);
      return true;
    case 2: set(d->highlightShift, 25, 0, -25); return true;
    case 3: set(d->channelOffset, 25, 0, -25); return true;
    case 4: set(d->highlightShift, -6, 0, 6); return true;
    case 5: set(d->highlightShift, 4, -1, -3); return true;
    default: return false;
  }
}

// True for a picture whose flash bit 0 is set and which has some near-white area, 1 to 50 percent.
// Without valid shot data, or with correction disabled, the rule does not apply. Levels,
// brightness and the bright memory-colour entry all depend on it.
bool PceFlashRule(const PceImageInfo* info, const PceAnalysisResult* result) {
  const PceShotInfo* shot = info->shotInfo;
  if (shot == nullptr || shot->valid != 1 || CorrectionDisabled(shot)) return false;
  return shot->hasFlash == 1 && (shot->flash & 1) != 0 && result->nearWhitePercent >= 1 &&
         result->nearWhitePercent <= 50;
}

// The stretch shared by the estimators: how far the dark and bright ends move, and the resulting
// gain in 255ths. With strength 5, dark point 10, bright point 245 and targets 0 and 255, the span
// is 235 and the factor 255 * 255 / 235 = 276.
int32_t PceStretchRule(const PceTuning* t, const PceFeatureLevels* levels, const PceAnalysisResult* r,
                       PceStretch* out) {
  const int32_t s = Strength(levels);
  out->dark = levels->sceneKind == 2 ? -5 : r->darkPoint[0] * s / 5;
  out->white = (255 - r->brightPoint[0]) * s / 5;
  const int32_t span = 255 - out->white - out->dark;
  // Guards the division below. The estimators pass this code on to their caller instead of
  // deciding from an impossible span.
  if (span <= 0) return PCE_DECISION_NO_RESULT;
  out->factor = (t->preset[kPwWhiteTarget] - t->preset[kPwBlackTarget]) * 255 / span;
  return 0;
}

int32_t PceDecideLevels(const PceImageInfo* info, const PceTuning* t, const PceFeatureLevels* levels,
                        const PceAnalysisResult* r, PceDecidedParams* d) {
  if (levels->automaticLevel == 0) return 0;
  PceStretch st{};
  if (int32_t code = PceStretchRule(t, levels, r, &st); code != 0) return code;
  const int32_t s = Strength(levels);
  const int32_t stretched = st.factor * r->deviation / 255;
  const int32_t target = t->preset[kPwDeviationTarget];
  int32_t c = 0;
  // Contrast is added when the stretched deviation falls short of the target and is otherwise 0,
  // never negative. With target 64, stretched 48 and gain 4 it is sqrt(16) * 4 / 4 = 4 before
  // strength.
  if (stretched < target) {
    const int32_t gain = Flagged(levels) ? (t->preset[kPwContrastGain] + 4) / 2 : t->preset[kPwContrastGain];
    c = static_cast<int32_t>(std::sqrt(static_cast<double>(target - stretched)) * gain / 4);
  }
  d->contrast = c * s / 5;
  d->blackPoint[0] = levels->sceneKind == 2 ? -5 : r->darkPoint[0] * s / 5;
  d->whiteReduction[0] = (255 - r->brightPoint[0]) * s / 5;
  // A flash picture keeps its white end where it is, although the contrast above was worked out
  // with the full stretch.
  if (PceFlashRule(info, r)) d->whiteReduction[0] = 0;
  return 0;
}

int32_t PceDecideBrightness(const PceImageInfo* info, const PceTuning* t, const PceFeatureLevels* levels,
                            const PceAnalysisResult* r, PceDecidedParams* d) {
  d->brightness = 0;
  if (levels->brightnessLevel == 0) return 0;
  PceStretch st{};
  if (int32_t code = PceStretchRule(t, levels, r, &st); code != 0) return code;
  const int32_t f0 = st.factor;
  const int32_t c = r->deviation * f0 / 255;
  const int32_t m0 = st.dark * f0 / 255;
  // Key brightness after the stretch, measured from the shifted dark point, so it can be compared
  // with the brightness target.
  const int32_t k = r->keyBrightness * f0 / 255 - m0;
  int32_t e = t->preset[kPwBrightnessTarget] - k;
  // Averages the distance to the preset target with the distance to 128. For target 120 and k =
  // 100 that is (20 + 28) / 2 = 24.
  if (Flagged(levels)) e = (e - k + 128) / 2;
  // Darkening is half as strong as brightening for the same error: 25 gives 10, -25 gives -5.
  int32_t f = e > 0 ? static_cast<int32_t>(std::sqrt(4.0 * e)) : -static_cast<int32_t>(std::sqrt(-1.0 * e));
  // A flat picture gets a larger change and a contrasty one a smaller change; a zero deviation
  // skips the scaling and so avoids dividing by zero.
  if (c != 0) f = f * t->preset[kPwDeviationTarget] / c;
  int32_t h = levels->brightnessStrength * f / 5;
  const int32_t bias = static_cast<int32_t>(r->exposureBias);
  // How far the stretch has moved mid grey 128, with the sign reversed. It is kept only where it
  // does not oppose the sign of the exposure bias, and it is used only when the bias is nonzero.
  int32_t a = m0 - f0 * 128 / 255 + 128;
  if (static_cast<int64_t>(a) * bias < 0) a = 0;
  // Each unit of bias halves the measured correction, so an exposure that was deliberately set is
  // largely respected.
  if (bias != 0) h = a + static_cast<int32_t>(h / std::pow(2.0, std::abs(bias)) + 0.5);
  d->brightness = (PceFlashRule(info, r) && h > 0) ? 0 : h;
  return 0;
}

int32_t PceDecideColourBalance(const PceTuning* t, const PceFeatureLevels* levels, const PceAnalysisResult* r,
                               PceDecidedParams* d) {
  if (PceTintBalance(levels->tint, d)) return 0;
  const int32_t* neutral = r->neutralMean;
  // Equal red, green and blue neutrals leave nothing to balance. This return also comes before the
  // fixed values for levels 1 and 5 below.
  if (levels->colourBalanceLevel == 0 || (neutral[1] == neutral[2] && neutral[2] == neutral[3])) return 0;
  PceStretch st{};
  if (int32_t code = PceStretchRule(t, levels, r, &st); code != 0) return code;
  const int32_t s = Strength(levels);
  const int32_t gain = t->preset[kPwBalanceGain];
  for (int32_t c = 1; c <= 3; ++c) {
    // A channel below neutral[0] is raised and one above it lowered. With gain 4, factor 255,
    // strength 5 and a difference of 30: 255 * 30 / 510 = 15, then 4 * 15 / 5 = 12.
    d->highlightShift[c] = s * (gain * (st.factor * (neutral[0] - neutral[c]) / 510) / 5) / 5;
  }
  // Must follow the loop, since it replaces the measured red and blue while green stays as
  // measured. Level 5 below replaces green alone.
  if (levels->colourBalanceLevel == 1) {
    d->highlightShift[1] = 4;
    d->highlightShift[3] = -2;
  }
  if (levels->colourBalanceLevel == 5) d->highlightShift[2] = 10;
  return 0;
}

int32_t PceDecideSharpness(const PceImageInfo* info, const PceTuning* t, const PceFeatureLevels* levels,
                           const PceAnalysisResult* r, PceDecidedParams* d) {
  d->sharpnessAmount = 0;
  if (levels->sharpnessLevel == 0) return 0;
  PceStretch st{};
  if (int32_t code = PceStretchRule(t, levels, r, &st); code != 0) return code;
  const int32_t edges = r->edgePercent * st.factor;
  // Below 256 the shifted divisor would be 0, so the smallest radius is used directly. More edges
  // mean a smaller radius: 10 percent at factor 276 gives 2760 >> 8 = 10, and a base of 100 gives
  // radius 10.
  const int32_t radius = edges < 256 ? 2 : std::clamp(t->preset[kPwSharpnessRadiusBase] / (edges >> 8), 2, 30);
  int32_t m = Flagged(levels) ? (t->preset[kPwSharpnessBase] + 150) / 2 : t->preset[kPwSharpnessBase];
  const int32_t divisor = (r->stepMean * st.factor) >> 8;
  m = divisor > 0 ? m / divisor : 0;
  // Larger pictures take more sharpening, up to 50: a shorter side of 2000 with m = 50 gives 40.
  const int32_t amount = std::clamp(std::min(info->imageWidth, info->imageHeight) * m / 2500, 0, 50);
  d->sharpnessAmount = amount * Strength(levels) / 5;
  if (d->sharpnessAmount > 0) d->sharpnessRadius = radius;
  return 0;
}

int32_t PceDecideSaturation(const PceTuning* t, const PceFeatureLevels* levels, const PceAnalysisResult* r,
                            PceDecidedParams* d) {
  if (levels->saturationLevel == 0) return 0;
  PceStretch st{};
  if (int32_t code = PceStretchRule(t, levels, r, &st); code != 0) return code;
  const int32_t m = (st.factor * r->saturatedSaturationMean) >> 8;
  // Nearly grey pictures are left alone, as are those within a step of the base or above it, so
  // saturation is only ever raised here. The early returns leave d->saturation as it was.
  if (m < 64) return 0;
  // Closes half the gap to the base, at most 50: base 120 and m = 80 give 20.
  const int32_t o = std::min((t->preset[kPwSaturationBase] - m) / 2, 50);
  if (o < 1) return 0;
  const int32_t s = Strength(levels);
  const int32_t gain = o * s / 5 + (levels->noiseLevel != 0 ? 10 : 0);
  for (int32_t& v : d->saturation) v = gain;
  if (levels->sceneKind == 10) d->saturation[1] = gain + 2 * s;
  return 0;
}

int32_t PceDecideNoise(const PceImageInfo* info, const PceFeatureLevels* levels, PceDecidedParams* d) {
  if (levels->noiseLevel == 0) return 0;
  const PceShotInfo* shot = info->shotInfo;
  int32_t e = 3;
  if (shot != nullptr && shot->valid == 1) {
    double area = 0;
    if (PcePixelArea(shot, &area)) {
      const int32_t iso = shot->hasIsoSpeed == 1 ? shot->isoSpeed : 400;
      const int32_t g = area > 30 ? 2 : 1;
      // The limits double when the pixel area exceeds 30. ISO 1000 gives 4 with g = 1 but 3 with g
      // = 2. A missing ISO counts as 400.
      e = iso < 400 * g ? 0 : iso < 800 * g ? 3 : iso >= 1600 * g ? 5 : 4;
    }
    if (shot->hasGainControl == 1 && shot->gainControl == 1) e = std::max(e, 3);
    if (shot->hasGainControl == 1 && shot->gainControl == 2) e = std::max(e, 4);
  }
  if (e != 0) {
    const int32_t longer = std::max(info->imageWidth, info->imageHeight);
    // Small pictures get a low level whatever the estimate, but an estimate of 0 leaves the level
    // untouched.
    d->noiseLevel = longer < 500 ? 1 : longer < 1000 ? 2 : e;
  }
  // Applied last, so scene 12 ends at 4 or 5 even for a small picture.
  if (levels->sceneKind == 12 && d->noiseLevel != 5) d->noiseLevel = 4;
  return 0;
}

// Writes to the tuning as well: a nonzero tint sets kPceExecTint, even if the cast below comes out
// as zeros.
int32_t PceDecideCast(PceTuning* t, const PceFeatureLevels* levels, const PceAnalysisResult* r,
                      PceDecidedParams* d) {
  if (levels->tint == 0) return 0;
  t->execution.flags |= kPceExecTint;
  const int32_t scene = levels->sceneKind;
  int32_t cast[3] = {};
  // Elements 1 to 3 of a category are its red, green and blue means and element 4 is its share of
  // the picture.
  const int32_t* green = &r->category[kPceGreen][1];
  const int32_t* sky = &r->category[kPceSky][1];
  const int32_t* skin = &r->category[kPceSkin][1];
  const int32_t* red = &r->category[kPceRed][1];
  const int32_t greenShare = r->category[kPceGreen][4];
  const int32_t skyShare = r->category[kPceSky][4];
  const int32_t redShare = r->category[kPceRed][4];
  if (scene == 2) {
    const int32_t k = Average3(skin);
    // Pulls the skin mean toward grey. For skin 180, 130, 110 the average is 140 and the cast is
    // -80, 20, 60.
    for (int32_t c = 0; c < 3; ++c) cast[c] = 2 * (k - skin[c]);
  } else if (scene != 0) {
    const bool landscape = scene == 3;
    for (int32_t c = 0; c < 3; ++c) {
      // Only a category with strictly the largest share steers the cast; a tie at the top leaves
      // it 0.
      if (skyShare > greenShare && skyShare > redShare) {
        cast[c] = (landscape ? 4 : 1) * (Average3(sky) - sky[c]);
      } else if (redShare > greenShare && redShare > skyShare) {
        cast[c] = (Average3(red) - red[c]) / 2;
      } else if (greenShare > skyShare && greenShare > redShare) {
        cast[c] = Average3(green) - green[c];
      }
      if (!landscape) cast[c] /= 2;
    }
  }
  const int32_t s = Strength(levels);
  for (int32_t c = 0; c < 3; ++c) {
    if (scene != 1 && !Flagged(levels)) cast[c] = 4 * cast[c] / 3;
    // Strength 5 passes on half. In scene 2 without flags, a cast of 20 becomes 80 / 3 = 26 and
    // then 26 * 5 / 10 = 13.
    d->cast[c + 1] = cast[c] * s / 10;
  }
  return 0;
}
