// The working tone curves of the estimator path and the category shifts
// measured on them: where the green, sky, skin and red colours of the image
// land after the decided corrections, and how far to move them.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/math/PceSpline.h"
#include "driver/jobctl/engine/decision/PceToneControls.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>

namespace {

uint8_t ToByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

struct CategoryRule {
  int32_t category;   // index of the result's category statistics
  int32_t least;      // the share must be above it
  int32_t targets;    // preset word of the red, green, blue targets
  int32_t gain;       // preset word of the gain
  int32_t at;         // where the shift is measured on the curve
  int32_t extras;     // preset word of the level 4 extras, or -1
  int32_t level5[3];  // what level 5 takes off the extras
};

constexpr CategoryRule kSkin = {kPceSkin, 0, kPwSkinTargets, kPwSkinGain, 192, -1, {0, 0, 0}};
constexpr CategoryRule kSky = {kPceSky, 1, kPwSkyTargets, kPwSkyGain, 192, kPwSkyExtras, {15, 10, 10}};
constexpr CategoryRule kGreen = {kPceGreen, 1, kPwGreenTargets, kPwGreenGain, 64, kPwGreenExtras, {20, 15, 20}};

// Skin is scaled by 2/5, 1, 2, 3 and 4 at levels 1 to 5, the others by 1/2, by 1, and by 3/2 at
// levels 3 to 5. Divisions truncate: a skin gain of 52 at level 1 gives 104 / 5 = 20.
int32_t ChangedGain(const CategoryRule& rule, int32_t level, int32_t gain) {
  if (rule.category == kPceSkin) {
    switch (level) {
      case 1: return 2 * gain / 5;
      case 3: return gain * 10 / 5;
      case 4: return gain * 15 / 5;
      case 5: return gain * 20 / 5;
      default: return gain;
    }
  }
  if (level == 1) return gain / 2;
  if (level >= 3 && level <= 5) return gain * 3 / 2;
  return gain;
}

// Levels below 4 add nothing, and shifts[0] is left alone because the channels start at index 1. A
// sky extra of 25 for red adds 25 at level 4 and 25 - 15 = 10 at level 5.
void AddExtras(const int32_t* preset, int32_t extras, const int32_t level5[3], int32_t level, int32_t* shifts) {
  if (extras < 0 || (level != 4 && level != 5)) return;
  for (int32_t c = 0; c < 3; ++c) shifts[c + 1] += preset[extras + c] - (level == 5 ? level5[c] : 0);
}

// Each channel's curve sends the category's mean, as already corrected by the tables, to its
// target; how far that curve moves the level rule.at is the shift. A share at or below the
// threshold leaves shifts as the caller had them.
int32_t CategoryShift(const CategoryRule& rule, int32_t level, PceTuning* t, const PceFeatureLevels* levels,
                      const PceAnalysisResult* r, int32_t* shifts, const PceToneTables* tables) {
  if (r->category[rule.category][4] <= rule.least) return 0;
  // A reference into the tuning: the scaled gain stays there, so a second call with the same
  // tuning scales it again.
  int32_t& gain = t->preset[rule.gain];
  gain = ChangedGain(rule, level, gain);
  if (level == 0) return 0;
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t mean = std::clamp(r->category[rule.category][c + 1], 0, 255);
    PceSpline curve{{0, 0}, {tables->channel[c][mean], t->preset[rule.targets + c]}, {255, 255}};
    if (int32_t code = curve.Solve(); code != 0) return code;
    // Evaluated left to right with a truncating division at each stage: a move of 10 with gain 50
    // and strength 3 gives 500 / 100 = 5, then 15 / 5 = 3.
    shifts[c + 1] = (curve.At(rule.at) - rule.at) * gain / 100 * levels->strength / 5;
  }
  AddExtras(t->preset, rule.extras, rule.level5, level, shifts);
  return 0;
}

} // namespace

// Each channel's table is built in place: the black and white stretch first, then the tone spline
// over the stretched values, then the channel offset. Index 0 of the paired parameters is common
// to the channels, index c + 1 belongs to one.
int32_t PceBuildToneCurves(const PceTuning*, const PceDecidedParams* d, PceToneTables* tables) {
  for (int32_t c = 0; c < 3; ++c) {
    uint8_t* table = tables->channel[c];
    const int32_t a = d->blackPoint[0] + d->blackPoint[c + 1];
    // A range of no width cannot be stretched; it stays one value wide.
    const int32_t w = std::max(255 - a - (d->whiteReduction[0] + d->whiteReduction[c + 1]), 1);
    for (int32_t x = 0; x < 256; ++x) {
      // With a = 10 and a white reduction of 5, w is 240: 10 maps to 0, 250 to 255, and 130 to
      // 127.5, stored as 127. The clamp comes before the cast because a double outside the byte
      // range has no defined conversion.
      const double v = x * 255.0 / w - a * 255.0 / w;
      table[x] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    }
    int32_t controls[3];
    int32_t gamma[256];
    // The gamma table is scratch here; its effect arrives through the three controls.
    if (int32_t code = PceToneControls(d->contrast, d->brightness, d->highlightShift[c + 1], d->gammaAdjustment,
                                       controls, gamma);
        code != 0) {
      return code;
    }
    PceSpline curve{{0, 0}, {64, controls[0]}, {128, controls[1]}, {192, controls[2]}, {255, 255}};
    if (int32_t code = curve.Solve(); code != 0) return code;
    for (int32_t x = 0; x < 256; ++x) table[x] = ToByte(curve.At(table[x]));
    if (const int32_t offset = d->channelOffset[c + 1]; offset != 0) {
      for (int32_t x = 0; x < 256; ++x) table[x] = ToByte(table[x] + offset);
    }
  }
  return 0;
}

int32_t PceCategoryToneSkin(const PceImageInfo*, PceTuning* t, const PceFeatureLevels* levels,
                            const PceAnalysisResult* r, PceDecidedParams* d, const PceToneTables* tables) {
  return CategoryShift(kSkin, levels->skinLevel, t, levels, r, d->skinShift, tables);
}

int32_t PceCategoryToneSky(const PceImageInfo*, PceTuning* t, const PceFeatureLevels* levels,
                           const PceAnalysisResult* r, PceDecidedParams* d, const PceToneTables* tables) {
  return CategoryShift(kSky, levels->skyLevel, t, levels, r, d->skyShift, tables);
}

int32_t PceCategoryToneGreen(const PceImageInfo*, PceTuning* t, const PceFeatureLevels* levels,
                             const PceAnalysisResult* r, PceDecidedParams* d, const PceToneTables* tables) {
  return CategoryShift(kGreen, levels->greenLevel, t, levels, r, d->greenShift, tables);
}

// Level 0 writes zeros, but a share of 1 or less returns before redShift is touched.
int32_t PceCategoryToneRed(const PceImageInfo*, const PceTuning* t, const PceFeatureLevels* levels,
                           const PceAnalysisResult* r, PceDecidedParams* d) {
  if (r->category[kPceRed][4] <= 1) return 0;
  const int32_t level = levels->redLevel;
  const int32_t base[3] = {16, -8, -8};
  for (int32_t c = 0; c < 3; ++c) d->redShift[c + 1] = level != 0 ? base[c] : 0;
  constexpr int32_t kLevel5[3] = {20, 15, 20};
  AddExtras(t->preset, kPwRedExtras, kLevel5, level, d->redShift);
  return 0;
}
