// The correction-parameter decision: the preset, the estimators, tone
// curves, category shifts, memory colours, the face path and the user's and
// the profile's additions.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/profile/PceProfileOverrides.h"
#include "driver/jobctl/engine/profile/PceProfileParams.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "driver/jobctl/engine/PceUserAdjustments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A decision over a plausible analysis: scene 1 with every level at 3.
struct Decision {
  PceImageInfo info{};
  PceFeatureLevels levels{};
  std::unique_ptr<PceTuning> tuning = std::make_unique<PceTuning>();
  std::unique_ptr<PceAnalysisResult> result = std::make_unique<PceAnalysisResult>();
  PceDecidedParams decided{};

  explicit Decision(int32_t scene = 1, int32_t width = 1600, int32_t height = 1200) {
    info.presetKind = 0;
    info.bitsPerSample = 8;
    info.imageWidth = width;
    info.imageHeight = height;
    levels.sceneKind = scene;
    PceDefaultLevels(&levels);
    PceAnalysisThresholds(0, tuning.get());
    PceAnalysisResult& r = *result;
    r.flags = kPceResultValid;
    r.darkPoint[0] = 6;
    // Entry 0 is the overall value and entries 1 to 3 the channels, here 236, 237 and 238. The
    // neutral means below have the same shape, with a slight cast: the first channel is 6 above
    // the overall 120 and the third 6 below it.
    r.brightPoint[0] = 240;
    for (int32_t c = 1; c < 4; ++c) r.brightPoint[c] = 235 + c;
    r.deviation = 40;
    r.keyBrightness = 100;
    r.neutralMean[0] = 120;
    r.neutralMean[1] = 126;
    r.neutralMean[2] = 120;
    r.neutralMean[3] = 114;
    r.saturatedSaturationMean = 100;
    r.stepMean = 20;
    r.edgePercent = 20;
    // -1 marks a region slot as free; the region count is already zero.
    for (int32_t& category : r.regionCategory) category = -1;
  }
  // The preset must be filled in the tuning before the decision reads it, so a refusal by the
  // first step ends the run. Tests that exercise a single later step call PceDecisionInit
  // themselves.
  int32_t Run() {
    if (int32_t code = PceDecisionInit(&info, &levels, tuning.get()); code != 0) return code;
    return PceDecideParameters(&info, tuning.get(), &levels, result.get(), &decided);
  }
  void AddFace(int32_t r, int32_t g, int32_t b, int32_t confidence = 2000, int32_t area = 4000) {
    PceFaceRecord& f = result->faces[result->faceCount++];
    f.skinRed = r, f.skinGreen = g, f.skinBlue = b;
    // The weights add up to 128, so the shift by 7 divides them out and a grey face keeps its own
    // level. For 200, 170, 130 the sum is 22340, which gives 174.
    f.skinLuma = (38 * r + 76 * g + 14 * b) >> 7;
    f.confidence = confidence;
    f.area = area;
    // The face is taken as a square: an area of 4000 gives sides of 63.
    f.width = f.height = static_cast<int32_t>(std::sqrt(area));
  }
};

// The weights AddFace uses, here also applied to shifts, which may be negative.
int32_t Luma(int32_t r, int32_t g, int32_t b) { return (38 * r + 76 * g + 14 * b) >> 7; }

} // namespace

TEST(PceDecision, PresetFollowsTheLevels) {
  struct Case {
    int32_t kind, level;
    int32_t word, value;
  };
  // The target depends on the kind as well as the level: level 5 gives 192 for kind 0, 202 for
  // kind 1 and only 120 for kind 2.
  const Case brightness[] = {{0, 1, kPwBrightnessTarget, 86}, {0, 3, kPwBrightnessTarget, 128},
                             {0, 5, kPwBrightnessTarget, 192}, {1, 3, kPwBrightnessTarget, 145},
                             {1, 5, kPwBrightnessTarget, 202}, {2, 5, kPwBrightnessTarget, 120}};
  for (const Case& c : brightness) {
    Decision d;
    d.info.presetKind = c.kind;
    d.levels.brightnessLevel = c.level;
    ASSERT_EQ(PceDecisionInit(&d.info, &d.levels, d.tuning.get()), 0);
    EXPECT_EQ(d.tuning->preset[c.word], c.value) << c.kind << " " << c.level;
  }
  // Four levels are changed together, and each must move its own preset word.
  Decision d;
  d.levels.automaticLevel = 5;
  d.levels.saturationLevel = 2;
  d.levels.sharpnessLevel = 5;
  d.levels.colourBalanceLevel = 4;
  ASSERT_EQ(PceDecisionInit(&d.info, &d.levels, d.tuning.get()), 0);
  EXPECT_EQ(d.tuning->preset[kPwContrastGain], 16);
  EXPECT_EQ(d.tuning->preset[kPwSaturationBase], 112);
  EXPECT_EQ(d.tuning->preset[kPwSharpnessBase], 300);
  EXPECT_EQ(d.tuning->preset[kPwBalanceGain], 6);
  EXPECT_EQ(d.tuning->preset[kPwSkinTargets + 1], 191);

  // Only the scene differs from the default here, so these words come from the scene and not from
  // a changed level.
  Decision portrait(2);
  ASSERT_EQ(PceDecisionInit(&portrait.info, &portrait.levels, portrait.tuning.get()), 0);
  EXPECT_EQ(portrait.tuning->preset[kPwFaceConfidence], 400);
  EXPECT_EQ(portrait.tuning->preset[kPwFaceWhiteGain], 210);
  EXPECT_EQ(portrait.tuning->preset[kPwKind1Gamma], 0);

  Decision odd;
  odd.info.presetKind = 3;
  EXPECT_EQ(PceDecisionInit(&odd.info, &odd.levels, odd.tuning.get()), PCE_DECISION_NO_IMAGE_INFO);
  // The kind is still 3 in this call, so missing levels are reported ahead of a bad kind.
  EXPECT_EQ(PceDecisionInit(&odd.info, nullptr, odd.tuning.get()), PCE_DECISION_NO_LEVELS);
}

TEST(PceDecision, TintsSetTheHighlightsAndOffsets) {
  // A tint moves either the highlights or the offsets, never both, and tint 1 moves neither. Each
  // row of three adds up to zero, so what one channel gains the others give up.
  const struct {
    int32_t tint;
    int32_t highlights[3];
    int32_t offsets[3];
  } cases[] = {{1, {0, 0, 0}, {0, 0, 0}}, {2, {25, 0, -25}, {0, 0, 0}}, {3, {0, 0, 0}, {25, 0, -25}},
               {4, {-6, 0, 6}, {0, 0, 0}}, {5, {4, -1, -3}, {0, 0, 0}}};
  for (const auto& c : cases) {
    Decision d;
    d.levels.tint = c.tint;
    ASSERT_EQ(d.Run(), 0);
    for (int32_t k = 0; k < 3; ++k) {
      // Channels start at index 1 in the decided record, so the expected value k belongs to entry
      // k + 1.
      EXPECT_EQ(d.decided.highlightShift[k + 1], c.highlights[k]) << c.tint;
      EXPECT_EQ(d.decided.channelOffset[k + 1], c.offsets[k]) << c.tint;
    }
    // The flag is set for tint 1 too, although all its shifts are zero.
    EXPECT_NE(d.tuning->execution.flags & kPceExecTint, 0u);
  }
}

TEST(PceDecision, EstimatorCases) {
  {
    // Scene 0 decides nothing; only the user's corrections remain.
    Decision d(0);
    PceUserAdjustments user{};
    user.brightness = 7;
    // Only the address is stored, so the adjustments must live until the decision has run.
    d.info.adjustments = &user;
    ASSERT_EQ(d.Run(), 0);
    EXPECT_EQ(d.decided.brightness, 7);
    EXPECT_EQ(d.decided.contrast, 0);
    EXPECT_EQ(d.decided.blackPoint[0], 0);
  }
  {
    // Shooting information that forbids correction: an empty record.
    PceShotInfo shot{};
    shot.valid = 1;
    shot.hasCorrectionDisabled = 1;
    shot.correctionDisabled = 1;
    Decision d;
    d.info.shotInfo = &shot;
    ASSERT_EQ(d.Run(), 0);
    const PceDecidedParams zero{};
    // The whole record is compared, so a value left in a field that no other check names would
    // show as well.
    EXPECT_EQ(std::memcmp(&d.decided, &zero, sizeof zero), 0);
  }
  {
    // A flash picture with 30 % near-white samples: no white master and no lift.
    PceShotInfo shot{};
    shot.valid = 1;
    shot.hasFlash = 1;
    shot.flash = 1;
    Decision d;
    d.info.shotInfo = &shot;
    d.result->nearWhitePercent = 30;
    // The key brightness also drops from the usual 100 to 40, and even so the picture must not be
    // lifted.
    d.result->keyBrightness = 40;
    ASSERT_EQ(d.Run(), 0);
    EXPECT_EQ(d.decided.whiteReduction[0], 0);
    EXPECT_LE(d.decided.brightness, 0);
  }
  {
    // Scene 2 keeps its black master at -5.
    Decision d(2);
    ASSERT_EQ(d.Run(), 0);
    EXPECT_EQ(d.decided.blackPoint[0], -5);
  }
  {
    // An empty stretched range ends the decision.
    Decision d;
    // The dark point lies 100 above the bright point, so there is no range left to stretch.
    d.result->darkPoint[0] = 200;
    d.result->brightPoint[0] = 100;
    EXPECT_EQ(d.Run(), PCE_DECISION_NO_RESULT);
  }
}

TEST(PceDecision, NoiseLevelBySizeAndSpeed) {
  PceShotInfo fast{};
  fast.valid = 1;
  fast.hasIsoSpeed = 1;
  fast.isoSpeed = 3200;
  fast.hasFocalPlaneX = fast.hasFocalPlaneY = fast.hasFocalPlaneUnit = 1;
  fast.focalPlaneX = fast.focalPlaneY = {4000, 1};
  fast.focalPlaneUnit = 3; // 25 square micrometres per pixel
  PceShotInfo slow = fast;
  slow.isoSpeed = 100;
  // Size and speed work together: ISO 3200 gives level 1 at 400 x 300 but 5 at 1600 x 1200, while
  // ISO 100 gives 0 at both. Without a shooting record only the size counts, giving 2 and 3. The
  // last row shows that scene 12 gets 4 where scene 1 gets 0.
  const struct {
    int32_t width, height;
    const PceShotInfo* shot;
    int32_t scene, level;
  } cases[] = {{400, 300, &fast, 1, 1}, {400, 300, &slow, 1, 0}, {800, 600, nullptr, 1, 2},
               {1600, 1200, nullptr, 1, 3}, {1600, 1200, &fast, 1, 5}, {1600, 1200, &slow, 1, 0},
               {1600, 1200, &slow, 12, 4}};
  for (const auto& c : cases) {
    Decision d(c.scene, c.width, c.height);
    d.levels.noiseLevel = 2;
    d.info.shotInfo = c.shot;
    // Called without PceDecisionInit: the noise step takes no tuning, so it needs no preset.
    PceDecideNoise(&d.info, &d.levels, &d.decided);
    EXPECT_EQ(d.decided.noiseLevel, c.level) << c.width << " iso " << (c.shot ? c.shot->isoSpeed : 0);
  }
}

TEST(PceDecision, ExposureBiasHalvesTheLiftAndAddsTheGreyCorrectionOfItsSign) {
  // Each call starts from a fresh decision and runs the brightness estimator alone, so nothing
  // from an earlier bias or from the user's additions gets into the result.
  auto brightness = [](double bias) {
    Decision d;
    d.result->brightPoint[0] = 235;
    d.result->darkPoint[0] = 0;
    d.result->exposureBias = bias;
    EXPECT_EQ(PceDecisionInit(&d.info, &d.levels, d.tuning.get()), 0);
    PceDecideBrightness(&d.info, d.tuning.get(), &d.levels, d.result.get(), &d.decided);
    return d.decided.brightness;
  };
  const int32_t plain = brightness(0);
  // F = 255 x 255 / 235 = 276 gives the grey correction a = -10.
  EXPECT_EQ(brightness(-1), -10 + static_cast<int32_t>(plain / 2.0 + 0.5));
  // A positive bias leaves out the correction because -10 has the opposite sign. If the plain lift
  // were 21, half of it would round to 11, giving 11 here and -10 + 11 = 1 for the negative bias.
  EXPECT_EQ(brightness(1), static_cast<int32_t>(plain / 2.0 + 0.5));
}

TEST(PceDecision, ToneCurves) {
  PceTuning tuning{};
  PceDecidedParams d{};
  PceToneTables t{};
  // With no points and no shifts decided, the three tables must be the identity.
  ASSERT_EQ(PceBuildToneCurves(&tuning, &d, &t), 0);
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(t.channel[c][x], x);
  }
  // Entry 0 is the master, so it acts on all three channels; the tables themselves are indexed
  // from 0.
  d.blackPoint[0] = 10;
  ASSERT_EQ(PceBuildToneCurves(&tuning, &d, &t), 0);
  EXPECT_EQ(t.channel[0][5], 0);
  EXPECT_EQ(t.channel[1][10], 0);
  EXPECT_EQ(t.channel[2][255], 255);
  // 118 x 255 / 245 is 122.8, and the fraction is dropped.
  EXPECT_EQ(t.channel[0][128], 122); // (128 - 10) x 255 / 245
}

TEST(PceDecision, SkyCandidateThreeOnlyLowersTheHue) {
  // A sky region near candidate 3 of set A (hue 218, saturation 106, value
  // 220): its saturation shift is always 0, its hue shift never positive.
  for (int32_t hue : {200, 230}) {
    Decision d;
    d.levels.flags = 2;
    PceAnalysisResult& r = *d.result;
    r.regionCount = 1;
    r.regionCategory[0] = 2;
    r.regionCells[0] = 6;
    r.regionMean[0][0] = hue, r.regionMean[0][1] = 106, r.regionMean[0][2] = 220;
    r.regionLow[0][0] = hue - 10, r.regionLow[0][1] = 80, r.regionLow[0][2] = 180;
    r.regionHigh[0][0] = hue + 10, r.regionHigh[0][1] = 130, r.regionHigh[0][2] = 250;
    ASSERT_EQ(PceDecisionInit(&d.info, &d.levels, d.tuning.get()), 0);
    // Identity tables stand for tone curves that change nothing, so the region's colours are
    // judged as they are set above.
    PceToneTables identity{};
    for (auto& channel : identity.channel) {
      for (int32_t x = 0; x < 256; ++x) channel[x] = static_cast<uint8_t>(x);
    }
    ASSERT_EQ(PceMemoryColours(&d.info, d.tuning.get(), &d.levels, d.result.get(), &d.decided, &identity), 0);
    if (d.decided.memoryRangeCount == 0) continue; // no shift at all: no entry
    const int32_t* entry = d.decided.colourRanges[0];
    EXPECT_EQ(entry[1], 0) << hue;
    EXPECT_LE(entry[0], 0) << hue;
    // Element 15 carries the category of the region the entry came from.
    EXPECT_EQ(entry[15], 2);
  }
}

TEST(PceDecision, OverlappingMemoryColoursKeepTheEarlierEntry) {
  Decision d;
  d.levels.flags = 2;
  PceAnalysisResult& r = *d.result;
  r.regionCount = 2;
  // Both regions have the same category and the same bounds and differ only in mean hue, 80
  // against 84, and in cells, 8 against 7. Their ranges overlap completely, so only one entry may
  // remain.
  for (int32_t n = 0; n < 2; ++n) {
    r.regionCategory[n] = 1;
    r.regionCells[n] = 8 - n;
    r.regionMean[n][0] = 80 + 4 * n, r.regionMean[n][1] = 90, r.regionMean[n][2] = 70;
    r.regionLow[n][0] = 70, r.regionLow[n][1] = 60, r.regionLow[n][2] = 40;
    r.regionHigh[n][0] = 100, r.regionHigh[n][1] = 120, r.regionHigh[n][2] = 110;
  }
  ASSERT_EQ(PceDecisionInit(&d.info, &d.levels, d.tuning.get()), 0);
  PceToneTables identity{};
  for (auto& channel : identity.channel) {
    for (int32_t x = 0; x < 256; ++x) channel[x] = static_cast<uint8_t>(x);
  }
  ASSERT_EQ(PceMemoryColours(&d.info, d.tuning.get(), &d.levels, d.result.get(), &d.decided, &identity), 0);
  EXPECT_EQ(d.decided.memoryRangeCount, 1);
  EXPECT_EQ(d.decided.colourRanges[0][15], 1);
  // Bounds are percentages now: a value high of 110 becomes 42.
  EXPECT_LE(d.decided.colourRanges[0][8], 100);
}

TEST(PceDecision, FacePathLiftsDarkFacesAndTintsLightOnes) {
  {
    // Lighter than the target: a colour correction without a lift, so the
    // three shifts keep the face's luminance.
    Decision d;
    d.AddFace(200, 170, 130);
    ASSERT_EQ(d.Run(), 0);
    // Bit 0 of the level flags tells that the face path was taken; the last case below expects it
    // clear.
    ASSERT_EQ(d.levels.flags & 1, 1);
    int32_t shift[3];
    for (int32_t c = 0; c < 3; ++c) {
      // The face's own point: the third of four (a bright channel), else the second.
      const int32_t k = d.decided.curvePointCount[c + 1] == 4 ? 2 : 1;
      ASSERT_GE(d.decided.curvePointCount[c + 1], 3);
      // The distance of the face's point from the diagonal is the shift that the curve gives this
      // channel.
      shift[c] = d.decided.curveY[c + 1][k] - d.decided.curveX[c + 1][k];
    }
    EXPECT_TRUE(shift[0] != 0 || shift[1] != 0 || shift[2] != 0);
    // The luminance of the three shifts should be zero; one step either way is allowed because
    // they are whole numbers and the division by 128 rounds.
    EXPECT_LE(std::abs(Luma(shift[0], shift[1], shift[2])), 1);
    EXPECT_EQ(d.decided.contrast, 0); // the face path decides no contrast
  }
  {
    // Too dark to judge its colour: the same lift on all three curves.
    Decision d;
    d.AddFace(34, 20, 14);
    ASSERT_EQ(d.Run(), 0);
    // Point 1 is the face's own point. Equal lifts in the three channels brighten the face without
    // adding a colour of their own.
    const int32_t lift = d.decided.curveY[1][1] - d.decided.curveX[1][1];
    EXPECT_GT(lift, 0);
    for (int32_t c = 2; c <= 3; ++c) EXPECT_EQ(d.decided.curveY[c][1] - d.decided.curveX[c][1], lift);
  }
  {
    // Faces below the confidence threshold do not count: the estimators decide.
    Decision d;
    d.AddFace(120, 90, 70, 900);
    ASSERT_EQ(d.Run(), 0);
    // The weak face is removed from the analysis result itself, so later steps that read the count
    // do not see it either.
    EXPECT_EQ(d.result->faceCount, 0);
    EXPECT_EQ(d.levels.flags & 1, 0);
    EXPECT_EQ(d.decided.curvePointCount[1], 0);
  }
}

TEST(PceDecision, UserAdditionsAreBounded) {
  Decision d;
  PceUserAdjustments user{};
  user.curves[0].count = 15; // more than a curve holds
  // Only ten points are filled, at 0, 20 and so on up to 180; a count of 15 must be cut to 10.
  for (int32_t k = 0; k < 10; ++k) user.curves[0].points[k][0] = user.curves[0].points[k][1] = 20 * k;
  user.rangeCount = 12;
  for (PceUserRange& range : user.ranges) range.hueShift = 5;
  user.noiseOverride = 1;
  user.noiseBlock = 1;
  user.noiseLevel = 4;
  d.info.adjustments = &user;
  // User ranges take entries 8 to 15 and the profile's start at 16. Twelve ranges asked for must
  // stop after eight, so entry 15 is the last one written and entry 16 must stay as it is.
  d.decided.colourRanges[16][0] = 0;
  ASSERT_EQ(d.Run(), 0);
  EXPECT_EQ(d.decided.curvePointCount[1], 10);
  EXPECT_EQ(d.decided.curveX[1][9], 180);
  EXPECT_EQ(d.decided.userRangeCount, 8);
  EXPECT_EQ(d.decided.colourRanges[15][0], 5);
  EXPECT_EQ(d.decided.colourRanges[16][0], 0);
  EXPECT_NE(d.decided.noiseLevel, 4); // blocked while adding

  // Without an analysis the user's corrections are taken alone, the noise
  // level whatever the block.
  Decision none;
  // Clears the valid flag, which is how the decision tells that there is no analysis.
  none.result->flags = 0;
  none.info.adjustments = &user;
  ASSERT_EQ(none.Run(), 0);
  EXPECT_EQ(none.decided.noiseLevel, 4);
  EXPECT_EQ(none.decided.curvePointCount[1], 10);
}

TEST(PceDecision, ProfileOverridesAndAdjustments) {
  auto tuning = std::make_unique<PceTuning>();
  auto profile = std::make_unique<PceProfileParams>();
  // A missing tuning is answered with 1103, while the adjustments further down answer a missing
  // record with 1106.
  EXPECT_EQ(PceApplyProfileOverrides(nullptr, profile.get()), 1103);
  // The tuning only borrows the profile. The pointer is dropped when the profile's presence flag
  // is 0 and kept once the flag is 1, so the profile must live as long as it may be used.
  tuning->pendingProfile = profile.get();
  EXPECT_EQ(PceApplyProfileOverrides(tuning.get(), profile.get()), 0); // presence flag 0
  EXPECT_EQ(tuning->pendingProfile, nullptr);

  profile->applied = 1;
  // The index is the tag less 0x1201, so 0x1205 is entry 4. Each entry holds a presence flag first
  // and then its value.
  profile->t1201[4] = {1, 111};  // 0x1205: brightness target
  profile->t1201[2] = {1, 300};  // 0x1203: dark divisor
  profile->t2207 = {1, 9};       // grid node count
  profile->t2208 = {1, 250};     // grid threshold / 1000
  profile->t1260 = {1, {1, 2, 3}};
  ASSERT_EQ(PceApplyProfileOverrides(tuning.get(), profile.get()), 0);
  EXPECT_EQ(tuning->pendingProfile, profile.get());
  EXPECT_EQ(tuning->preset[kPwBrightnessTarget], 111);
  EXPECT_EQ(tuning->darkPointDivisor, 300u);
  EXPECT_EQ(tuning->execution.gridNodeCount, 9);
  // 250 / 1000 is 0.25, which a double holds exactly, so a plain equality check is enough.
  EXPECT_EQ(tuning->execution.gridThreshold, 0.25);
  // The third value of the triple lands at offset 3 x 6 + 2 = 20 of the skin references.
  EXPECT_EQ(tuning->preset[kPwSkinReferences + 3 * 6 + 2], 3);

  PceDecidedParams d{};
  // The counts are cut to what the record holds: 11 ranges to 8 and 14 curve points to 10. Profile
  // range 7 goes to entry 16 + 7 = 23, with its hue shift in element 0 and its second hue bound in
  // element 3.
  profile->colourRangeCount = 11;
  profile->colourRanges[7].hueShift = 3;
  profile->colourRanges[7].hue[1] = 40;
  profile->curvePointCount[2] = 14;
  // Profile curves keep their index, so curve 2 stays curve 2, whereas the user's curve 0 goes to
  // curve 1.
  profile->curveX[2][9] = 7;
  profile->contrast = -4;
  EXPECT_EQ(PceAddProfileAdjustments(nullptr, profile.get()), 1106);
  ASSERT_EQ(PceAddProfileAdjustments(&d, profile.get()), 0);
  EXPECT_EQ(d.profileRangeCount, 8);
  EXPECT_EQ(d.colourRanges[23][0], 3);
  EXPECT_EQ(d.colourRanges[23][3], 40);
  EXPECT_EQ(d.curvePointCount[2], 10);
  EXPECT_EQ(d.curveX[2][9], 7);
  EXPECT_EQ(d.contrast, -4);
}
