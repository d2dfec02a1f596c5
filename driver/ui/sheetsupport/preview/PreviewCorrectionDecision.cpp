// The preview correction's set-up: levels from the request, the tuning
// entries from the levels, and the parameter decision of level preset 2,
// which depends only on the scene class (the preview has no image
// statistics and no correction profile). The tone curves and splines are
// the engine's.

#include <algorithm>
#include <cmath>

#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/math/PceSpline.h"
#include "driver/ui/sheetsupport/preview/PreviewCorrectionState.h"

namespace {

// DeriveCorrectionLevels stores this preset, and the decision below branches on it in three
// places: the black point at the low end, the overall black value and the colour that steers the
// grey weights. The first two must stay equal.
constexpr int32_t kPreviewPreset = 2;

// Limits a level to the six entries of the tables in LoadCorrectionTuning, so a level of 9 reads
// entry 5 and a negative one reads entry 0.
int32_t Level(int32_t level) { return std::clamp(level, 0, 5); }

// The decided values the engine's tone-curve builders read.
PceDecidedParams ToEngine(const CorrectionDecision& d) {
  // Fields not copied here stay 0. Saturation and the region shifts are left out because these
  // curves serve only to place the memory colour; the line kernel has its own, fuller conversion.
  PceDecidedParams e{};
  for (int32_t k = 0; k < 4; ++k) {
    e.blackPoint[k] = d.black[k];
    e.whiteReduction[k] = d.white[k];
    e.highlightShift[k] = d.balance[k];
    e.channelOffset[k] = d.offset[k];
  }
  e.contrast = d.contrast;
  e.brightness = d.brightness;
  e.gammaAdjustment = d.tone;
  return e;
}

// The argument must not be negative, which both callers see to before the call. The fraction is
// dropped, so 30 gives 5.
int32_t TruncatedRoot(int32_t value) { return static_cast<int32_t>(std::sqrt(static_cast<double>(value))); }

// Contrast grows with the root of the distance by which the stretched contrast factor falls short
// of the reference. With the loaded defaults span is 250, b is 250 * 69 / 255 = 67, and since that
// is not below 64 the contrast stays 0. A b of 28 with gain 2 would give 6 * 2 / 4 = 3.
void DecideBlackWhite(const CorrectionTuning& t, const CorrectionLevels& l, const CorrectionDefaults& defaults,
                      int32_t span, CorrectionDecision* d) {
  const int32_t b = span * defaults.contrastFactor / 255;
  int32_t amount = 0;
  if (b < t.contrastReference) {
    const int32_t gain = l.automaticFlag ? (t.contrastGain + 4) / 2 : t.contrastGain;
    amount = TruncatedRoot(t.contrastReference - b) * gain / 4;
  }
  d->contrast = amount * l.strength / 5;
  // The -5 must match the low end that DecidePreviewCorrection uses for span; otherwise the other
  // decisions would be worked out for a different black point than the one applied.
  d->black[0] = l.preset == kPreviewPreset ? -5 : defaults.blackOffset * l.strength / 5;
  d->white[0] = (255 - defaults.whiteLimit) * l.strength / 5;
}

// Compares the brightness target with the reference as it will stand after the stretch. With the
// loaded defaults low is -4, reference is 128 + 4 = 132 and the target of level 4 is 168, so g is
// 36, h is 12, and 12 * 64 / 67 gives a brightness of 11.
void DecideBrightness(const CorrectionTuning& t, const CorrectionLevels& l, const CorrectionDefaults& defaults,
                      int32_t lo, int32_t span, CorrectionDecision* d) {
  const int32_t steep = defaults.contrastFactor * span / 255;
  const int32_t low = lo * span / 255;
  const int32_t reference = span * defaults.brightnessReference / 255 - low;
  int32_t g = t.brightnessTarget - reference;
  if (l.automaticFlag) g = (g - reference + 128) / 2;
  // Lightening is twice as strong as darkening: g = 36 gives 12, while g = -36 gives -6. The sign
  // is taken off before the root and put back after it.
  int32_t h = g <= 0 ? -TruncatedRoot(-g) : TruncatedRoot(4 * g);
  if (steep != 0) h = h * t.contrastReference / steep;
  d->brightness = h * l.brightnessStrength / 5;
}

// A tinted scene takes fixed shifts, and only the plain scene works them out from the grey
// reference. The integer steps swallow small differences: with the loaded defaults the shifts are
// 1, -1 and 0, and 4 * 1 / 5 is 0, so all three balances end at 0.
void DecideBalance(const CorrectionTuning& t, const CorrectionLevels& l, const CorrectionDefaults& defaults,
                   int32_t span, CorrectionDecision* d) {
  auto set = [](int32_t* group, int32_t r, int32_t g, int32_t b) {
    group[1] = r;
    group[2] = g;
    group[3] = b;
  };
  switch (l.sceneClass) {
    case kSceneClassSepia: set(d->offset, 25, 0, -25); break;
    case kSceneClassCool: set(d->balance, -6, 0, 6); break;
    case kSceneClassWarm: set(d->balance, 4, -1, -3); break;
    case kSceneClassMonochrome:
      set(d->balance, 0, 0, 0);
      set(d->offset, 0, 0, 0);
      break;
    case kSceneClassNone:
      if (l.balanceLevel == 0) break;
      for (int32_t c = 0; c < 3; ++c) {
        const int32_t shift = (defaults.balanceReference - defaults.greyReference[c]) * span / 510;
        d->balance[c + 1] = l.strength * (t.balanceGain * shift / 5) / 5;
      }
      // The two end levels overwrite part of the computed balance: level 1 fixes red and blue and
      // keeps green, level 5 fixes green and keeps the other two.
      if (l.balanceLevel == 1) {
        d->balance[1] = 4;
        d->balance[3] = -2;
      } else if (l.balanceLevel == 5) {
        d->balance[2] = 10;
      }
      break;
    default: break;
  }
}

// Saturation is raised only when the stretched factor lies at least 2 below the threshold. The
// loaded defaults give 250 * 135 / 256 = 131 against 112, so it stays 0. An m of 81 would leave o
// = 31 and a gain of 15.
void DecideSaturation(const CorrectionTuning& t, const CorrectionLevels& l, const CorrectionDefaults& defaults,
                      int32_t span, CorrectionDecision* d) {
  if (defaults.saturationFactor < 64) return;
  const int32_t m = span * defaults.saturationFactor / 256;
  int32_t o = t.saturationThreshold - m;
  if (o < 2) return;
  // The cap joins the halving without a jump, since 101 / 2 is already 50.
  o = o >= 102 ? 50 : o / 2;
  const int32_t gain = o * l.strength / 5 + (l.smoothingFlag ? 10 : 0);
  for (int32_t& g : d->saturation) g = gain;
}

void DecideMonoWeights(CorrectionTuning* t, const CorrectionLevels& l, const CorrectionDefaults& defaults,
                       CorrectionDecision* d) {
  t->flags |= kTuningMonochromeFirst;
  if (l.preset == 0) {
    d->monoWeight[1] = d->monoWeight[2] = d->monoWeight[3] = 0;
    return;
  }
  // Preset 2 leans the weights away from the memory colour; the others
  // away from the grey reference.
  const int32_t* colour = l.preset == kPreviewPreset ? defaults.memoryColour : defaults.greyReference;
  // Each weight moves against its colour's distance from the mean. For the memory colour 218, 173,
  // 136 the mean is 175, and at strength 5 the adjustments come to -57, 2 and 52. The kernel adds
  // them to its base weights, so red then counts negatively.
  const int32_t mean = (colour[0] + colour[1] + colour[2]) / 3;
  for (int32_t c = 0; c < 3; ++c) {
    int32_t w = (mean - colour[c]) * 2;
    if (l.preset != 1 && !l.automaticFlag) w = w * 4 / 3;
    d->monoWeight[c + 1] = w * l.strength / 10;
  }
}

// Must run after the tone values are decided, because it builds curves from them to see where the
// memory colour lands. A spline through that point and its target is then read at 192, and a
// percentage of its rise becomes the shift. A reading of 202 with gain 17 gives 10 * 17 / 100, cut
// to 1.
int32_t DecideRedRegion(const CorrectionTuning& t, const CorrectionLevels& l, const CorrectionDefaults& defaults,
                        CorrectionDecision* d) {
  uint8_t curves[3][256];
  if (int32_t code = BuildDecisionCurves(d, curves); code != 0) return code;
  int32_t gain = t.redRegionGain;
  switch (l.redRegionLevel) {
    case 1: gain = 2 * gain / 5; break;
    case 3: gain = gain * 10 / 5; break;
    case 4: gain = gain * 15 / 5; break;
    case 5: gain = gain * 20 / 5; break;
    default: break;
  }
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t at = std::clamp(defaults.memoryColour[c], 0, 255);
    PceSpline curve{{0, 0}, {curves[c][at], t.memoryTarget[c]}, {255, 255}};
    // A failure ends the loop at once and leaves the shifts of the colours already done in the
    // decision.
    if (int32_t code = curve.Solve(); code != 0) return code;
    d->redShift[c + 1] = (curve.At(192) - 192) * gain / 100 * l.strength / 5;
  }
  return 0;
}

void ClampDecision(CorrectionDecision* d) {
  auto clamp = [](int32_t* first, int32_t* last, int32_t limit) {
    for (int32_t* v = first; v < last; ++v) *v = std::clamp(*v, -limit, limit);
  };
  // This walks the record as one run of int32 fields from black to secondRedShift, so the limit of
  // 50 depends on the field order in CorrectionDecision. Tone and the grey weights lie beyond the
  // run and are limited separately; smoothingLevel is not limited.
  clamp(d->black, d->secondRedShift + 4, 50);
  d->tone = std::clamp(d->tone, -50, 50);
  clamp(d->monoWeight, d->monoWeight + 4, 70);
}

}  // namespace

void LoadCorrectionDefaults(CorrectionDefaults* d) {
  *d = CorrectionDefaults{};
  d->enableBits = 3;
  d->blackOffset = 2;
  // At 255 the high end of the range stays 255 and the white reduction is 0, whatever the
  // strength.
  d->whiteLimit = 255;
  d->contrastFactor = 69;
  d->balanceReference = 191;
  d->greyReference[0] = 188;
  d->greyReference[1] = 195;
  d->greyReference[2] = 190;
  d->brightnessReference = 131;
  d->blueRegionEnable = 0;
  d->memoryColour[0] = 218;
  d->memoryColour[1] = 173;
  d->memoryColour[2] = 136;
  d->redRegionEnable = 49;
  d->secondRedRegionEnable = 1;
  d->greenRegionEnable = 3;
  d->saturationFactor = 135;
  d->toneDefault = 0;
  d->brightnessCurveScale = 0.0;
}

// Only entry 2 of the request is read. A scene value not listed keeps the sceneClass already in
// the record, so the caller must have set it beforehand.
void DeriveCorrectionLevels(const int32_t request[12], CorrectionLevels* levels) {
  switch (request[2]) {
    case 3: levels->sceneClass = kSceneClassSepia; break;
    case 6: levels->sceneClass = kSceneClassNone; break;
    case 7: levels->sceneClass = kSceneClassMonochrome; break;
    case 8: levels->sceneClass = kSceneClassCool; break;
    case 9: levels->sceneClass = kSceneClassWarm; break;
    default: break;
  }
  levels->preset = kPreviewPreset;
  levels->strength = 5;
  levels->brightnessStrength = 5;
  levels->blackWhiteLevel = 2;
  levels->brightnessLevel = 4;
  levels->toneLevel = levels->brightnessLevel;
  levels->balanceLevel = 3;
  levels->saturationLevel = 2;
  levels->sharpnessLevel = 2;
  levels->smoothingFlag = 0;
  levels->greenRegionLevel = 0;
  levels->blueRegionLevel = 0;
  levels->redRegionLevel = 2;
  levels->secondRedRegionLevel = 0;
}

// The line is checked for null but not read. The whole tuning record is rewritten, so flags set by
// an earlier decision or kernel build are lost.
int32_t LoadCorrectionTuning(const CorrectionLine* line, const CorrectionLevels* levels, CorrectionTuning* t) {
  if (line == nullptr) return kCorrectionNoLine;
  if (levels == nullptr) return kCorrectionNoLevels;
  if (t == nullptr) return kCorrectionNoTuning;
  static constexpr int32_t kContrastGain[6] = {0, 0, 2, 4, 8, 16};
  static constexpr int32_t kBrightnessTarget[6] = {202, 105, 120, 145, 168, 202};
  static constexpr int32_t kSaturationThreshold[6] = {0, 96, 112, 128, 144, 160};
  static constexpr int32_t kTonePair[6][2] = {{128, 0}, {86, 44}, {102, 63}, {128, 77}, {140, 89}, {152, 100}};
  static constexpr int32_t kBalanceGain[6] = {0, 4, 2, 4, 6, 4};
  static constexpr int32_t kSharpnessGain[6] = {0, 75, 100, 150, 200, 300};
  *t = CorrectionTuning{};
  t->memoryTarget[0] = 230;
  t->memoryTarget[1] = 191;
  t->memoryTarget[2] = 184;
  t->redRegionGain = 17;
  t->contrastReference = 64;
  t->blackInput = 0;
  t->whiteInput = 255;
  t->contrastGain = kContrastGain[Level(levels->blackWhiteLevel)];
  t->brightnessTarget = kBrightnessTarget[Level(levels->brightnessLevel)];
  t->saturationThreshold = kSaturationThreshold[Level(levels->saturationLevel)];
  t->tonePair[0] = kTonePair[Level(levels->toneLevel)][0];
  t->tonePair[1] = kTonePair[Level(levels->toneLevel)][1];
  t->balanceGain = kBalanceGain[Level(levels->balanceLevel)];
  t->sharpnessGain = kSharpnessGain[Level(levels->sharpnessLevel)];
  // Sepia, cool and warm also turn the picture grey first; their tint comes afterwards from the
  // offset or balance in the tone curves.
  t->flags = levels->sceneClass != kSceneClassNone ? kTuningMonochromeFirst : 0;
  t->pointer = nullptr;
  return 0;
}

int32_t BuildDecisionCurves(const CorrectionDecision* decision, uint8_t curves[3][256]) {
  const PceDecidedParams engine = ToEngine(*decision);
  PceToneTables tables{};
  const int32_t code = PceBuildToneCurves(nullptr, &engine, &tables);
  // The curves are copied even when the engine reports a failure, so the caller has to check the
  // code before using them.
  for (int32_t c = 0; c < 3; ++c) std::copy(tables.channel[c], tables.channel[c] + 256, curves[c]);
  return code;
}

int32_t DecidePreviewCorrection(const CorrectionLine* line, CorrectionTuning* tuning, CorrectionLevels* levels,
                                const CorrectionDefaults* defaults, CorrectionDecision* decision) {
  if (line == nullptr) return kCorrectionNoLine;
  if (tuning == nullptr) return kCorrectionNoTuning;
  if (levels == nullptr || defaults == nullptr) return kCorrectionNoLevels;
  if (decision == nullptr) return kCorrectionNoDecision;
  levels->automaticFlag = 0;
  levels->automaticMarker = 0;
  // The result can be ignored because the three pointers it tests have been checked above.
  LoadCorrectionTuning(line, levels, tuning);
  *decision = CorrectionDecision{};
  const CorrectionLevels& l = *levels;
  const int32_t lo = l.preset == kPreviewPreset ? -5 : defaults->blackOffset * l.strength / 5;
  const int32_t hi = 255 - (255 - defaults->whiteLimit) * l.strength / 5;
  // Also keeps the division below from meeting zero. With the loaded defaults the range is 260 and
  // span is 65025 / 260 = 250.
  if (hi <= lo) return kCorrectionDegenerate;
  const int32_t span = (tuning->whiteInput - tuning->blackInput) * 255 / (hi - lo);

  if (l.blackWhiteLevel != 0) DecideBlackWhite(*tuning, l, *defaults, span, decision);
  if (l.brightnessLevel != 0) DecideBrightness(*tuning, l, *defaults, lo, span, decision);
  DecideBalance(*tuning, l, *defaults, span, decision);
  if (l.saturationLevel != 0) DecideSaturation(*tuning, l, *defaults, span, decision);
  if (l.toneLevel != 0) {
    decision->tone = std::clamp(defaults->toneDefault * l.strength / 5, -50, 20);
    if (line->sourceKind == 1) decision->tone += 12;
  }
  if (l.sceneClass != kSceneClassNone) DecideMonoWeights(tuning, l, *defaults, decision);
  int32_t result = 0;
  // The red region comes last, since its curves read the black, contrast, brightness, balance and
  // tone decided above. If it fails, the decision is still limited and the code returned.
  if (defaults->redRegionEnable > 0 && l.redRegionLevel != 0) result = DecideRedRegion(*tuning, l, *defaults, decision);
  ClampDecision(decision);
  return result;
}

int32_t SetUpPreviewCorrection(PreviewCorrectionContext* context, int32_t option) {
  if (context == nullptr) return kCorrectionNoLine;
  CorrectionLine& line = context->line;
  CorrectionLevels& levels = context->levels;
  const int32_t layoutClass = line.layoutClass;
  const int32_t sharpnessLevel = levels.sharpnessLevel;
  const int32_t smoothingFlag = levels.smoothingFlag;
  if (option == 2) levels.smoothingFlag = 0;
  // The working lines are R, G, B triples, so the kernel takes its offsets from class 0; the
  // caller's class is put back at the end.
  line.layoutClass = 0;
  LoadCorrectionTuning(&line, &levels, &context->tuning);
  const int32_t result =
      DecidePreviewCorrection(&line, &context->tuning, &levels, &context->defaults, &context->decision);
  CorrectionDecision& d = context->decision;
  if (option == 2) {
    d.smoothingLevel = 5;
  } else if (option == 0) {
    d.smoothingLevel = 0;
  }
  if (levels.sharpnessLevel == 0) {
    d.sharpnessAmount = 0;
  } else if (levels.sharpnessLevel == 4) {
    d.sharpnessAmount += 15;
  }
  // The kernel's buffers are sized for 20 pixels more than the line. The width is restored
  // straight after, because CorrectLine uses it to know where the line ends.
  line.processedWidth += 20;
  BuildLineKernelState(&line, &context->tuning, &d, &context->kernel);
  line.processedWidth -= 20;
  line.layoutClass = layoutClass;
  levels.sharpnessLevel = sharpnessLevel;
  levels.smoothingFlag = smoothingFlag;
  return result;
}
