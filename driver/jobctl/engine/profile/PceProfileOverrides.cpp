/*
 * Brings a loaded correction profile into the engine in two passes around the decision.
 * PceApplyProfileOverrides overwrites fields of the tuning record, many of them words of its flat
 * preset array, and takes only groups whose present field is set, so the others keep their values.
 * PceAddProfileAdjustments later adds the profile's adjustments onto the decided parameters. Both
 * return 0 when the profile is missing or not marked applied, and neither adds nor replaces a
 * value then.
 */
#include "driver/jobctl/engine/profile/PceProfileOverrides.h"

#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/profile/PceProfileParams.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>

namespace {

// Writes four consecutive words from index first, or none at all; the caller must leave room for
// all four.
template <typename Group>
void Words(const Group& group, int32_t* preset, int32_t first) {
  if (!group.present) return;
  for (int32_t k = 0; k < 4; ++k) preset[first + k] = group.values[k];
}

// regionRanges is used as three banks of eight: hue bounds at 0-7, then two byte pairs at 8-15 and
// 16-23. Group 2, for example, fills entries 2, 10 and 18.
void RegionCategories(const PceProfileParams& p, PceTuning* t) {
  for (int32_t i = 0; i < 8; ++i) {
    const PceProfileHueGroup& g = p.t1218[i];
    if (!g.present) continue;
    t->regionRanges[i] = {g.hueLow, g.hueHigh};
    t->regionRanges[8 + i] = {g.bytes[0], g.bytes[1]};
    t->regionRanges[16 + i] = {g.bytes[2], g.bytes[3]};
    // The second value of the threshold pair has no field of its own here.
    t->regionCellThreshold[i] = g.bytes[4];
  }
}

void MemoryColours(const PceProfileParams& p, int32_t* preset) {
  for (int32_t i = 0; i < 40; ++i) {
    const PceProfileRegionGroup& g = p.t1220[i];
    if (!g.present) continue;
    const int32_t values[9] = {g.v0, g.v1, g.v2, g.v3, g.v4, g.v5, g.v6, g.v7, g.v8};
    // The table is laid out by value, not by region: nine rows of 40. For region 3 the value v2
    // lands at offset 40 * 2 + 3 = 83.
    for (int32_t row = 0; row < 9; ++row) preset[kPwMemoryTable + 40 * row + i] = values[row];
  }
}

void SkinTargets(const PceProfileParams& p, int32_t* preset) {
  for (int32_t i = 0; i < 2; ++i) {
    if (!p.t1250[i].present) continue;
    preset[kPwRegionThreshold + 2 * i] = p.t1250[i].values[0];
    preset[kPwRegionThreshold + 2 * i + 1] = p.t1250[i].values[1];
  }
  if (p.t1260.present) {
    // The profile carries a single triple here, and it replaces all seven references alike.
    for (int32_t k = 0; k < 7; ++k) {
      for (int32_t c = 0; c < 3; ++c) preset[kPwSkinReferences + 3 * k + c] = p.t1260.values[c];
    }
  }
  for (int32_t i = 0; i < 7; ++i) {
    const PceProfileHueBytes& g = p.t1261[i];
    if (!g.present) continue;
    // Each target spreads over three tables with strides of 3, 4 and 1: target 2 writes HSV words
    // 6-8, trapezoid words 8-11 and weight 2.
    preset[kPwSkinTargetHsv + 3 * i] = g.hue;
    preset[kPwSkinTargetHsv + 3 * i + 1] = g.bytes[0];
    preset[kPwSkinTargetHsv + 3 * i + 2] = g.bytes[1];
    for (int32_t k = 0; k < 4; ++k) preset[kPwSkinTrapezoids + 4 * i + k] = g.bytes[2 + k];
    preset[kPwSkinWeights + i] = g.bytes[6];
  }
}

template <typename Pair>
void Word(const Pair& pair, int32_t* target) {
  if (pair.present) *target = pair.value;
}

void Lanes(int32_t* decided, const int32_t* profile) {
  for (int32_t c = 0; c < 4; ++c) decided[c] += profile[c];
}

} // namespace

int32_t PceApplyProfileOverrides(PceTuning* t, const PceProfileParams* profile) {
  if (t == nullptr) return 1103;
  if (profile == nullptr || !profile->applied) {
    t->pendingProfile = nullptr;
    return 0;
  }
  // A profile pointer that is already pending stays, yet the values below come from the argument
  // in either case.
  if (t->pendingProfile == nullptr) t->pendingProfile = profile;
  const PceProfileParams& p = *profile;
  int32_t* preset = t->preset;
  // The negative entries are markers, not indexes: -1 and -2 send their values to the two
  // divisors, which are fields of the tuning record itself.
  constexpr int32_t kFirstSeven[7] = {kPwBlackTarget, kPwWhiteTarget, -1, -2, kPwBrightnessTarget, kPwContrastGain,
                                      kPwBalanceGain};
  for (int32_t i = 0; i < 7; ++i) {
    if (!p.t1201[i].present) continue;
    const int32_t at = kFirstSeven[i];
    if (at == -1) t->darkPointDivisor = p.t1201[i].value;
    if (at == -2) t->brightPointDivisor = p.t1201[i].value;
    if (at >= 0) preset[at] = p.t1201[i].value;
  }
  // Four groups of four fill preset words 5 to 20 without a gap.
  for (int32_t i = 0; i < 4; ++i) Words(p.t1208[i], preset, 5 + 4 * i);
  for (int32_t i = 0; i < 8; ++i) Word(p.t120C[i], &preset[kPwSaturationBase + i]);
  // The first group begins one word before kPwGreenExtras, so the 16 words cover offsets -1 to 14
  // from it.
  for (int32_t i = 0; i < 4; ++i) Words(p.t1214[i], preset, kPwGreenExtras - 1 + 4 * i);
  RegionCategories(p, t);
  MemoryColours(p, preset);
  SkinTargets(p, preset);
  for (int32_t i = 0; i < 4; ++i) Word(p.t2201[i], &preset[kPwFaceLiftRamp + i]);
  for (int32_t i = 0; i < 3; ++i) Word(p.t2202[i], &preset[kPwFaceLiftStrength + i]);
  Words(p.t2203, preset, kPwFaceReserved);
  Word(p.t2204, &preset[kPwFaceConfidence]);
  Word(p.t2205, &t->faceLumaBoost);
  for (int32_t i = 0; i < 2; ++i) Word(p.t2206[i], &preset[kPwKind1Gamma + i]);
  Word(p.t2207, &t->execution.gridNodeCount);
  // The profile stores thousandths: 250 becomes 0.25.
  if (p.t2208.present) t->execution.gridThreshold = p.t2208.value / 1000.0;
  Word(p.t2209, &t->faceThreshold);
  return 0;
}

// Each call adds again, so a decided record must pass through here once per profile.
int32_t PceAddProfileAdjustments(PceDecidedParams* d, const PceProfileParams* profile) {
  if (d == nullptr) return 1106;
  if (profile == nullptr || !profile->applied) return 0;
  const PceProfileParams& p = *profile;
  Lanes(d->blackPoint, p.blackPoint);
  Lanes(d->whiteReduction, p.whiteReduction);
  d->contrast += p.contrast;
  d->brightness += p.brightness;
  Lanes(d->highlightShift, p.highlightShift);
  Lanes(d->channelOffset, p.channelOffset);
  Lanes(d->saturation, p.saturation);
  d->sharpnessAmount += p.sharpnessAmount;
  d->sharpnessRadius += static_cast<int32_t>(p.sharpnessRadius);
  Lanes(d->greenShift, p.greenShift);
  Lanes(d->skyShift, p.skyShift);
  Lanes(d->skinShift, p.skinShift);
  Lanes(d->redShift, p.redShift);
  d->gammaAdjustment += p.gammaAdjustment;
  // The profile's three values go to entries 1 to 3; entry 0 of cast is left alone.
  for (int32_t c = 0; c < 3; ++c) d->cast[c + 1] += p.cast[c];
  const int32_t ranges = std::clamp(p.colourRangeCount, 0, kPceMaxColourRanges);
  // The count is assigned, not added. The clamp also bounds the loop below, which indexes the
  // profile's fixed array.
  d->profileRangeCount = ranges;
  for (int32_t i = 0; i < ranges; ++i) {
    const PceProfileColourRange& from = p.colourRanges[i];
    int32_t* e = d->colourRanges[16 + i];
    // The row has another order than the profile: the three shifts, the inner low and high bounds
    // of hue, saturation and value, then their outer feather bounds, and a zero.
    const int32_t added[16] = {from.hueShift, from.saturationShift, from.valueShift,
                               from.hue[1], from.hue[2], from.saturationValue[1], from.saturationValue[2],
                               from.saturationValue[5], from.saturationValue[6], from.hue[0], from.hue[3],
                               from.saturationValue[0], from.saturationValue[3], from.saturationValue[4],
                               from.saturationValue[7], 0};
    for (int32_t k = 0; k < 16; ++k) e[k] += added[k];
  }
  for (int32_t c = 0; c < 4; ++c) {
    // Limiting the profile's own count keeps k inside the coordinate arrays; the stored sum is
    // capped separately.
    const int32_t points = std::min<int32_t>(p.curvePointCount[c], kPceMaxCurvePoints);
    d->curvePointCount[c] = static_cast<uint8_t>(std::min<int32_t>(d->curvePointCount[c] + points, kPceMaxCurvePoints));
    for (int32_t k = 0; k < points; ++k) {
      d->curveX[c][k] += p.curveX[c][k];
      d->curveY[c][k] += p.curveY[c][k];
    }
  }
  return 0;
}
