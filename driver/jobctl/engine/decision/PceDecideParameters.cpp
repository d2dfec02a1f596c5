// The decision of one image: the face filter and flags, then either the face
// path or the estimators, the clamp and the user's own adjustments.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/profile/PceProfileOverrides.h"
#include "driver/jobctl/engine/profile/PceProfileParams.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "driver/jobctl/engine/PceUserAdjustments.h"

#include <algorithm>

namespace {

// Turns the analysis of one image into its correction record. PceDecideParameters trims the face
// list and sets the flags, applies a waiting profile to the tuning, clears the record and then
// picks one of two paths: tone points driven by faces, or the chain of estimators in
// EstimatorPath. Both paths write into the same record, which is then limited by Clamp and only
// afterwards receives the user's adjustments, so a user value can take a field past the limits.
// Images with correction disabled or without a usable analysis leave before either path.
constexpr int32_t kMaxUserRanges = 8;
// User ranges go to entries 8 to 15 of colourRanges.
constexpr int32_t kFirstUserRange = 8;

bool HasTonePoints(const PceUserAdjustments* user) {
  return user != nullptr && (user->curves[0].count != 0 || user->curves[1].count != 0 || user->curves[2].count != 0);
}

// Runs the estimators in a fixed order on one shared record and stops at the first non-zero code
// it tests, leaving the record partly filled.
int32_t EstimatorPath(const PceImageInfo* info, PceTuning* t, PceFeatureLevels* levels, PceAnalysisResult* r,
                      PceDecidedParams* d) {
  if (int32_t code = PceDecideLevels(info, t, levels, r, d); code != 0) return code;
  if (int32_t code = PceDecideBrightness(info, t, levels, r, d); code != 0) return code;
  if (int32_t code = PceDecideColourBalance(t, levels, r, d); code != 0) return code;
  if (int32_t code = PceDecideSharpness(info, t, levels, r, d); code != 0) return code;
  if (int32_t code = PceDecideSaturation(t, levels, r, d); code != 0) return code;
  PceDecideNoise(info, levels, d);
  // Applies only when neither a face nor a region flag is set, and before the tone tables are
  // built, since those are computed from the record.
  if ((levels->sceneKind == 1 || levels->sceneKind == 2) && levels->flags == 0) {
    d->gammaAdjustment += t->preset[kPwKind1Gamma];
  }
  PceDecideCast(t, levels, r, d);
  PceToneTables tables{};
  // Has to follow the steps above, whose values it reads from the record; the skin, sky, green and
  // memory colour steps below read the finished tables.
  if (int32_t code = PceBuildToneCurves(t, d, &tables); code != 0) return code;
  if (int32_t code = PceCategoryToneSkin(info, t, levels, r, d, &tables); code != 0) return code;
  if (int32_t code = PceCategoryToneSky(info, t, levels, r, d, &tables); code != 0) return code;
  if (int32_t code = PceCategoryToneGreen(info, t, levels, r, d, &tables); code != 0) return code;
  PceCategoryToneRed(info, t, levels, r, d);
  return PceMemoryColours(info, t, levels, r, d, &tables);
}

// Limits the decided values to plus or minus 50, and the cast to plus or minus 70. Of the white
// reduction only entry 0 is limited.
void Clamp(PceDecidedParams* d) {
  auto limit = [](int32_t& v, int32_t bound) { v = std::clamp(v, -bound, bound); };
  limit(d->brightness, 50);
  limit(d->contrast, 50);
  limit(d->gammaAdjustment, 50);
  limit(d->sharpnessAmount, 50);
  limit(d->sharpnessRadius, 50);
  limit(d->whiteReduction[0], 50);
  for (int32_t c = 0; c < 4; ++c) {
    limit(d->cast[c], 70);
    for (int32_t* lanes : {d->channelOffset, d->highlightShift, d->greenShift, d->redShift, d->saturation,
                           d->blackPoint, d->skinShift, d->skyShift}) {
      limit(lanes[c], 50);
    }
  }
}

// Adds the user's corrections to the decided ones (`copy`: the analysis gave
// nothing, so they are taken alone). A curve keeps at most 10 points and the
// user ranges the eight entries reserved for them.
void ApplyUser(const PceUserAdjustments* u, PceDecidedParams* d, bool copy) {
  d->brightness += u->brightness;
  d->contrast += u->contrast;
  for (int32_t c = 0; c < 4; ++c) {
    d->whiteReduction[c] += u->whitePoint[c];
    d->blackPoint[c] += u->blackPoint[c];
  }
  const int32_t highlights[3] = {u->redHighlight, u->greenHighlight, u->blueHighlight};
  const int32_t offsets[3] = {u->redOffset, u->greenOffset, u->blueOffset};
  // The user's three values go to entries 1 to 3; entry 0 of these arrays is left as decided.
  for (int32_t c = 0; c < 3; ++c) {
    d->highlightShift[c + 1] += highlights[c];
    d->channelOffset[c + 1] += offsets[c];
    d->saturation[c + 1] += u->saturation[c];
    d->skinShift[c + 1] += u->skinShift[c];
    d->greenShift[c + 1] += u->greenShift[c];
    d->skyShift[c + 1] += u->skyShift[c];
    d->redShift[c + 1] += u->redShift[c];
    d->cast[c + 1] += u->cast[c];
  }
  d->sharpnessAmount += u->sharpnessAmount;
  d->sharpnessRadius += u->sharpnessRadius;
  // A negative count becomes 0 and a count of 12 becomes 8, so the loop stays within the reserved
  // entries.
  const int32_t ranges = std::clamp(u->rangeCount, 0, kMaxUserRanges);
  for (int32_t k = 0; k < ranges; ++k) PceUserColourRange(&u->ranges[k], d->colourRanges[kFirstUserRange + k]);
  d->userRangeCount = ranges;
  // The block flag holds back the user's noise level only when there are decided values to
  // protect; with copy set it is ignored.
  if (u->noiseOverride == 1 && (copy || u->noiseBlock == 0)) d->noiseLevel = u->noiseLevel;
  for (int32_t c = 0; c < 3; ++c) {
    const PceUserCurve& curve = u->curves[c];
    const int32_t points = std::min<int32_t>(curve.count, kPceMaxCurvePoints);
    for (int32_t k = 0; k < points; ++k) {
      d->curveX[c + 1][k] += curve.points[k][0];
      d->curveY[c + 1][k] += curve.points[k][1];
    }
    d->curvePointCount[c + 1] =
        static_cast<uint8_t>(std::min<int32_t>(d->curvePointCount[c + 1] + points, kPceMaxCurvePoints));
  }
}

} // namespace

// Keeps the leading faces that reach the confidence limit and cuts the list at the first that does
// not. With a limit of 400, confidences of 600, 450, 300 and 500 leave two faces, so the list is
// useful only when sorted by falling confidence.
void PceFaceRegionFlags(const PceTuning* t, PceFeatureLevels* levels, PceAnalysisResult* r) {
  if (r->faceCount > 0) {
    int32_t kept = 0;
    while (kept < r->faceCount && r->faces[kept].confidence >= t->preset[kPwFaceConfidence]) ++kept;
    r->faceCount = kept;
  }
  uint8_t flags = r->faceCount > 0 ? 1 : 0;
  // A threshold of 110 asks for 10 green or sky cells.
  const int32_t cells = t->preset[kPwRegionThreshold] / 11;
  if (r->greenCells >= cells || r->skyCells >= cells) flags |= 2;
  // Scene kind 2 keeps only the face bit, and kinds other than 1 and 2 keep none, although their
  // face list has been trimmed too.
  if (levels->sceneKind == 2) flags &= 1;
  if (levels->sceneKind != 1 && levels->sceneKind != 2) flags = 0;
  levels->flags = flags;
}

int32_t PceDecideParameters(const PceImageInfo* info, PceTuning* t, PceFeatureLevels* levels,
                            PceAnalysisResult* r, PceDecidedParams* d) {
  if (levels == nullptr) return PCE_DECISION_NO_LEVELS;
  if (info == nullptr) return PCE_DECISION_NO_IMAGE_INFO;
  if (t == nullptr) return PCE_DECISION_NO_TUNING;
  if (r == nullptr) return PCE_DECISION_NO_RESULT;
  if (d == nullptr) return PCE_DECISION_NO_DECIDED;
  // Comes before the profile overrides, so the face and region limits are those of the preset as
  // it stood on entry.
  if ((t->flags & kPceTuneSkipFaceRegionFlags) == 0) PceFaceRegionFlags(t, levels, r);
  if (t->pendingProfile != nullptr) {
    const PceProfileParams* pending = t->pendingProfile;
    // Taking the pointer out of the tuning makes the profile apply once; a later call does not
    // repeat it.
    t->pendingProfile = nullptr;
    PceApplyProfileOverrides(t, pending);
    t->pendingProfile = nullptr;
  }
  // Every return of 0 below relies on this: fields that no step writes mean no correction.
  PceMemZero(d, sizeof *d);
  const PceShotInfo* shot = info->shotInfo;
  // The record stays all zero here, without the user's adjustments. A tint overrides the disabled
  // state.
  if (levels->tint == 0 && shot != nullptr && shot->hasCorrectionDisabled == 1 && shot->correctionDisabled == 1) {
    return 0;
  }
  const PceUserAdjustments* user = info->adjustments;
  // With this bit clear the analysis gave nothing to decide from, so the user's values stand alone
  // and are not limited.
  if ((r->flags & 1) == 0) {
    if (user != nullptr) ApplyUser(user, d, true);
    return 0;
  }
  const int32_t s = levels->strength;
  // A tint or any user tone point sends the image to the estimators even when a face was kept.
  const bool facePath = (levels->flags & 1) != 0 && (levels->sceneKind == 1 || levels->sceneKind == 2) &&
                        levels->tint == 0 && !HasTonePoints(user);
  if (facePath) {
    PceFaceDecision(info, t, levels, r, d);
    // The strength takes fifths of the distance to full white and black: a bright point of 235 at
    // strength 3 gives 20 * 3 / 5 = 12. These lines follow PceFaceDecision, so their values are
    // the ones that remain.
    d->whiteReduction[0] = (255 - r->brightPoint[0]) * s / 5;
    d->blackPoint[0] = r->darkPoint[0] * s / 5;
    PceDecideNoise(info, levels, d);
  } else if (int32_t code = EstimatorPath(info, t, levels, r, d); code != 0) {
    return code;
  }
  Clamp(d);
  if (user != nullptr) ApplyUser(user, d, false);
  d->regionMask = r->regionMask;
  return 0;
}
