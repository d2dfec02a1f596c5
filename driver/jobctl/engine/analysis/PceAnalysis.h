#pragma once
// Image analysis statistics. Every line of every band is sampled onto a
// reduced copy of at most 320 x 240 samples (240 x 320 for portrait images)
// while 29 histograms are gathered; after the last band the histograms become
// the analysis result that the decision reads.

#include <cstdint>

struct PceImageInfo;
struct PceShotInfo;
struct PceTuning;

enum PceAnalysisCode : int32_t {
  PCE_ANALYSIS_NO_IMAGE_INFO = 1002, // also: preset kind unknown, or a side below the minimum
  PCE_ANALYSIS_NO_TUNING = 1003,
  PCE_ANALYSIS_NO_WORK = 1004,
  PCE_ANALYSIS_NO_RESULT = 1005,
  PCE_ANALYSIS_NO_SAMPLES = 1006,
  PCE_ANALYSIS_FLAT = 1007,
  PCE_ANALYSIS_NO_MEMORY = 1008,
  PCE_ANALYSIS_TOO_DARK = 1011,
  PCE_ANALYSIS_TOO_COLOURFUL = 1012,
  PCE_ANALYSIS_MONOCHROME = 1013,
};

// Category histograms: luma, red, green, blue of one colour category.
struct PceCategoryHistograms {
  uint32_t luma[256];
  uint32_t red[256];
  uint32_t green[256];
  uint32_t blue[256];
};

enum PceCategory : int32_t { kPceGreen = 0, kPceSky = 1, kPceSkin = 2, kPceRed = 3 };

struct PceAnalysisWork {
  int32_t columnBounds[7]; // 0, four inner boundaries, the reduced width; then the centre
  int32_t rowBounds[7];
  int32_t horizontalCrop;
  int32_t verticalCrop;
  int32_t portrait;
  uint32_t total;
  uint32_t neutralCount;
  uint32_t categoryCount[4];
  uint32_t saturatedCount;
  uint32_t vividCount;
  uint32_t edgeCount;
  uint32_t nearWhiteCount;
  uint32_t focusCount;
  uint32_t skinFocusCount;
  uint32_t luma[256];
  uint32_t red[256];
  uint32_t green[256];
  uint32_t blue[256];
  uint32_t neutralAverage[256];
  uint32_t neutralRed[256];
  uint32_t neutralGreen[256];
  uint32_t neutralBlue[256];
  uint32_t saturatedSaturation[256];
  uint32_t step[256];
  uint32_t hue[360];
  uint32_t saturation[360]; // bins 0..255 used
  uint32_t value[360];      // bins 0..255 used
  PceCategoryHistograms category[4];
  int32_t* rowArray;        // reduced rows x 4 bytes
  int32_t* columnMarks;     // reduced columns x 4 bytes
  int32_t reducedRows;
  int32_t reducedColumns;
  uint8_t* reducedImage;    // rows x columns x 3 bytes, blue, green, red per sample
  int32_t facePass;
  uint8_t* lumaCopy;        // rows x columns bytes, made by the face pass
  int32_t reducedStride;    // columns x 3
  void* regionScratch;
};

struct PceFaceRecord {
  int32_t width;
  int32_t height;
  int32_t area;
  int32_t confidence;
  int32_t corners[4][2];
  int32_t skinLuma;
  int32_t skinRed;
  int32_t skinGreen;
  int32_t skinBlue;
};

constexpr int32_t kPceMaxFaces = 35;

struct PceAnalysisResult {
  uint32_t flags; // tuning flags | 0x21, set only when the analysis succeeds
  int32_t darkPoint[4];   // luma (the overall dark point), red, green, blue
  int32_t brightPoint[4];
  int32_t mean[4];        // over bins 1..254
  int32_t deviation;
  int32_t neutralMean[4]; // average, red, green, blue
  int32_t keyBrightness;
  int32_t zoneBrightness[13];
  int32_t category[4][5]; // luma, red, green, blue means, then the percentage of all samples
  int32_t saturatedSaturationMean;
  int32_t stepMean;
  int32_t edgePercent;
  int32_t nearWhitePercent;
  int32_t skinFocusPercent;
  int32_t exposureCorrection;
  uint8_t regionMask;
  int32_t regionCount;
  int32_t regionCategory[8]; // -1 for an empty slot
  int32_t regionCells[8];
  int32_t regionLow[8][3];   // hue, saturation, value
  int32_t regionHigh[8][3];
  int32_t regionMean[8][3];
  int32_t regionSpread[8][3];
  int32_t greenCells;
  int32_t skyCells;
  double exposureBias;
  int32_t pixelAreaValid;
  double pixelArea; // square micrometres
  int32_t faceCount;
  PceFaceRecord faces[kPceMaxFaces];
  int32_t facesBeforeFilter;
};

constexpr uint32_t kPceResultValid = 0x21;

int32_t PceAnalysisPrepare(const PceImageInfo* info, PceTuning* tuning, PceAnalysisWork* work);
int32_t PceAnalysisGrid(const PceImageInfo* info, PceTuning* tuning, PceAnalysisWork* work);
int32_t PceAnalyseLine(const PceImageInfo* band, const PceTuning* tuning, PceAnalysisWork* work, const uint8_t* line,
                       int32_t lineIndex);
int32_t PceAnalyseImage(const PceImageInfo* info, const PceTuning* tuning, PceAnalysisWork* work,
                        PceAnalysisResult* result);
int32_t PceAnalysisFree(PceAnalysisWork* work);

// Fills the analysis section of the tuning record from threshold set 0 or 1.
void PceAnalysisThresholds(int32_t set, PceTuning* tuning);

// The APEX brightness value of the shooting information; false when it has none.
bool PceShotBrightness(const PceShotInfo* shot, double* brightness);
// Pixel area in square micrometres from the focal-plane resolution or the
// focal lengths; false when neither gives one.
bool PcePixelArea(const PceShotInfo* shot, double* area);
bool PceInFocusArea(const PceImageInfo* band, int32_t column, int32_t row);

// The face, key-brightness and colour-region step of the final analysis.
int32_t PceAnalyseFacesAndRegions(const PceImageInfo* info, const PceTuning* tuning, PceAnalysisWork* work,
                                  PceAnalysisResult* result);
