#pragma once
// The correction-parameter decision: from the analysis result, the feature
// levels, the shooting information, the preset and the user adjustments, one
// PceDecidedParams record per image. The estimators, tone curves, category
// shifts, memory colours and face-driven tone points are its steps.

#include <cstdint>

struct PceAnalysisResult;
struct PceDecidedParams;
struct PceFeatureLevels;
struct PceImageInfo;
struct PceTuning;
struct PceUserRange;

enum PceDecisionCode : int32_t {
  PCE_DECISION_NO_IMAGE_INFO = 1102,
  PCE_DECISION_NO_TUNING = 1103,
  PCE_DECISION_NO_RESULT = 1104, // also: an empty stretched range
  PCE_DECISION_NO_LEVELS = 1105,
  PCE_DECISION_NO_DECIDED = 1106,
  PCE_DECISION_NO_MEMORY = 1107,
};

// The three working tone tables of the estimator path, red, green and blue.
struct PceToneTables {
  uint8_t channel[3][256];
};

int32_t PceDecisionInit(const PceImageInfo* info, const PceFeatureLevels* levels, PceTuning* tuning);
// The face filter of the decision lowers the result's face count.
int32_t PceDecideParameters(const PceImageInfo* info, PceTuning* tuning, PceFeatureLevels* levels,
                            PceAnalysisResult* result, PceDecidedParams* decided);
// The face and region flags of the feature levels after the face filter.
void PceFaceRegionFlags(const PceTuning* tuning, PceFeatureLevels* levels, PceAnalysisResult* result);

// The stretch of the analysis range onto the preset's targets: factor F
// (value v maps to v F / 255 - dark F / 255) and the stretched dark end.
struct PceStretch {
  int32_t dark;
  int32_t white;
  int32_t factor;
};
int32_t PceStretchRule(const PceTuning* tuning, const PceFeatureLevels* levels, const PceAnalysisResult* result,
                       PceStretch* out);

int32_t PceDecideLevels(const PceImageInfo* info, const PceTuning* tuning, const PceFeatureLevels* levels,
                        const PceAnalysisResult* result, PceDecidedParams* decided);
int32_t PceDecideBrightness(const PceImageInfo* info, const PceTuning* tuning, const PceFeatureLevels* levels,
                            const PceAnalysisResult* result, PceDecidedParams* decided);
int32_t PceDecideColourBalance(const PceTuning* tuning, const PceFeatureLevels* levels,
                               const PceAnalysisResult* result, PceDecidedParams* decided);
int32_t PceDecideSharpness(const PceImageInfo* info, const PceTuning* tuning, const PceFeatureLevels* levels,
                           const PceAnalysisResult* result, PceDecidedParams* decided);
int32_t PceDecideSaturation(const PceTuning* tuning, const PceFeatureLevels* levels, const PceAnalysisResult* result,
                            PceDecidedParams* decided);
// Also the set-up's noise decision, before any analysis.
int32_t PceDecideNoise(const PceImageInfo* info, const PceFeatureLevels* levels, PceDecidedParams* decided);
int32_t PceDecideCast(PceTuning* tuning, const PceFeatureLevels* levels, const PceAnalysisResult* result,
                      PceDecidedParams* decided);

int32_t PceBuildToneCurves(const PceTuning* tuning, const PceDecidedParams* decided, PceToneTables* tables);
int32_t PceCategoryToneSkin(const PceImageInfo* info, PceTuning* tuning, const PceFeatureLevels* levels,
                            const PceAnalysisResult* result, PceDecidedParams* decided, const PceToneTables* tables);
int32_t PceCategoryToneSky(const PceImageInfo* info, PceTuning* tuning, const PceFeatureLevels* levels,
                           const PceAnalysisResult* result, PceDecidedParams* decided, const PceToneTables* tables);
int32_t PceCategoryToneGreen(const PceImageInfo* info, PceTuning* tuning, const PceFeatureLevels* levels,
                             const PceAnalysisResult* result, PceDecidedParams* decided, const PceToneTables* tables);
int32_t PceCategoryToneRed(const PceImageInfo* info, const PceTuning* tuning, const PceFeatureLevels* levels,
                           const PceAnalysisResult* result, PceDecidedParams* decided);
int32_t PceMemoryColours(const PceImageInfo* info, const PceTuning* tuning, const PceFeatureLevels* levels,
                         const PceAnalysisResult* result, PceDecidedParams* decided, const PceToneTables* tables);
int32_t PceUserColourRange(const PceUserRange* range, int32_t* entry);
int32_t PceFaceDecision(const PceImageInfo* info, const PceTuning* tuning, const PceFeatureLevels* levels,
                        PceAnalysisResult* result, PceDecidedParams* decided);

// The highlight shifts and channel offsets of a tint (1 to 5); false for
// tint 0, which leaves the colour balance to the estimator.
bool PceTintBalance(int32_t tint, PceDecidedParams* decided);
// The flash rule of levels, brightness and memory colours: a fired flash
// with 1 to 50 % near-white samples, on shooting information that allows
// correction.
bool PceFlashRule(const PceImageInfo* info, const PceAnalysisResult* result);
// The chroma point (S cos h, S sin h) of a hue in degrees and a saturation;
// false for a hue outside 0..359 or a saturation outside 0..256.
bool PceChromaPoint(int32_t hue, int32_t saturation, int32_t* x, int32_t* y);
int32_t PceChromaDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
