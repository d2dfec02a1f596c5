#pragma once
// The middle step of the final analysis: faces with their skin colour, the
// thirteen zone brightnesses and the key brightness, and the largest region
// of one coherent colour for seven colour categories on a 6 x 6 grid.
// PceAnalyseFacesAndRegions (PceAnalysis.h) runs the steps in order.

#include "driver/jobctl/engine/analysis/PceRegionScratch.h"

#include <cstdint>

struct PceAnalysisResult;
struct PceAnalysisWork;
struct PceImageInfo;
struct PceTuning;

// Face-detection codes of the analysis.
constexpr int32_t kPceFaceNothing = 2000;
constexpr int32_t kPceFaceFailed = 2001;

// One detection pass over the reduced image (or its luma copy in the second
// pass); its faces merge with those already stored. 0, 2000 or 2001-2004.
int32_t PceDetectFaces(const PceTuning* tuning, PceAnalysisWork* work, PceAnalysisResult* result);

// The face box of the corners (x1, y1) .. (x4, y4): top, bottom, left, right.
void PceFaceCorners(const int32_t corners[4][2], int32_t* top, int32_t* bottom, int32_t* left, int32_t* right);

// The skin colour of a face box: luma, red, green and blue means of the
// skin-coloured samples of its centre. 0, 1001, 1003, 1005 or 1004.
int32_t PceSampleSkin(const PceTuning* tuning, PceAnalysisWork* work, PceAnalysisResult* result, int32_t top,
                      int32_t bottom, int32_t left, int32_t right, int32_t width, int32_t height, int32_t out[4],
                      int32_t failures);

int32_t PceKeyBrightness(const PceImageInfo* info, const PceTuning* tuning, PceAnalysisWork* work,
                         PceAnalysisResult* result, PceRegionScratch* scratch);
// The zone (1-13) of the shooting information's subject point, or 0.
int32_t PceSubjectZone(const PceImageInfo* info);

int32_t PceGridAndFaceCells(const PceTuning* tuning, PceAnalysisWork* work, PceAnalysisResult* result,
                            PceRegionScratch* scratch);
void PceCellFractions(const PceTuning* tuning, const PceAnalysisWork* work, int32_t category,
                      PceRegionScratch* scratch);
void PceClusterHistograms(const PceTuning* tuning, int32_t category, PceRegionScratch* scratch);
// 0, or 1005 when no candidate box fills a cell.
int32_t PceFindRegion(const PceTuning* tuning, PceAnalysisWork* work, PceAnalysisResult* result, int32_t category,
                      PceRegionScratch* scratch);
void PceRegionHistograms(const PceAnalysisWork* work, const PceAnalysisResult* result, int32_t category,
                         PceRegionScratch* scratch);
void PceRegionStats(const PceAnalysisWork* work, const PceAnalysisResult* result, int32_t category,
                    PceRegionScratch* scratch);
void PceResetCategory(PceRegionScratch* scratch);
