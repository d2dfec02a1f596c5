// Preparation of the analysis: thresholds, the dark-scene rule, the crop and
// the reduced size, and the blocks of the reduced image; also what the
// shooting information says about brightness and pixel size.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>
#include <cmath>

namespace {

// Readies the tuning and work records before any line is sampled. PceAnalysisPrepare clears the
// work record, loads a threshold set, loosens it for dark scenes, lets PceAnalysisGrid choose the
// crop and the reduced size, and takes buffers of that size, which PceAnalysisFree gives back.
// Loading the thresholds overwrites earlier changes to those fields, the crop percentages
// included, so overrides must come afterwards. The two shooting-information helpers only read
// their record and report whether it held enough.
constexpr int32_t kShortSide = 240;
constexpr int32_t kLongSide = 320;

// Values of threshold set 0 and set 1 where they differ.
template <typename T>
T Pick(int32_t set, T set0, T set1) {
  // Any set number other than 1 selects set 0.
  return set == 1 ? set1 : set0;
}

// The first parts take the remainder of the division by five: 242 gives the bounds 0, 49, 98, 146,
// 194, 242 and the centre 121.
void SplitAxis(int32_t length, int32_t bounds[7]) {
  const int32_t part = length / 5;
  const int32_t extra = length % 5;
  bounds[0] = 0;
  int32_t sum = 0;
  for (int32_t i = 1; i <= 4; ++i) {
    if (part != 0 || i <= extra) sum += part + (i <= extra ? 1 : 0);
    bounds[i] = sum;
  }
  bounds[5] = length;
  bounds[6] = length / 2;
}

bool HasRational(uint8_t present, uint32_t denominator) { return present == 1 && denominator != 0; }

} // namespace

void PceAnalysisThresholds(int32_t set, PceTuning* t) {
  // Assigned, not merged, so bits set earlier are lost and the dark-scene bit has to be added
  // after this call. The value is kPceTuneFaceOnLuma with kPceTuneFaceThresholdFromTuning.
  t->flags = 0x300;
  t->neutralHueLow = Pick(set, 45, 46);
  t->neutralHueHigh = Pick(set, 300, 307);
  t->neutralSaturationMax = Pick(set, 50, 56);
  t->neutralLumaMin = Pick(set, 64, 82);
  t->greenHueLow = 60;
  t->greenHueHigh = Pick(set, 120, 152);
  t->greenSaturationMin = Pick(set, 32, 38);
  t->greenChannelMin = Pick(set, 32, 46);
  t->skyHueLow = 180;
  t->skyHueHigh = Pick(set, 240, 241);
  t->skySaturationMin = Pick(set, 32, 38);
  t->skyBlueMin = Pick(set, 128, 145);
  // This range and the red one below run through 360, from 345 up to 45 or 46; the line pass tests
  // them with InWrappingRange.
  t->skinHueFrom = 345;
  t->skinHueTo = Pick(set, 45, 46);
  t->skinSaturationMax = Pick(set, 128, 135);
  t->skinRedMin = Pick(set, 128, 145);
  t->redHueFrom = 345;
  t->redHueTo = Pick(set, 45, 46);
  t->redSaturationMin = Pick(set, 128, 136);
  t->redChannelMin = Pick(set, 128, 145);
  t->darkPointDivisor = 500;
  t->brightPointDivisor = 200;
  t->darkPointCap = 12;
  t->brightPointFloor = 236;
  t->cropAcross = 0;
  t->cropDown = 0;
  t->keyBrightnessDefault = 145;
  t->minimumSide = 240;

  // Region categories 0..7: hue, saturation and value ranges, cell thresholds.
  const PceHueRange hues[8] = {Pick<PceHueRange>(set, {300, 48}, {301, 60}), {70, 180}, {180, 240},
                               Pick<PceHueRange>(set, {300, 40}, {312, 42}), {0, 360}, {0, 360}, {0, 360}, {0, 360}};
  const PceHueRange saturations[8] = {Pick<PceHueRange>(set, {2, 180}, {1, 193}), Pick<PceHueRange>(set, {32, 255}, {33, 255}),
                                      Pick<PceHueRange>(set, {1, 192}, {1, 255}), Pick<PceHueRange>(set, {250, 255}, {132, 255}),
                                      Pick<PceHueRange>(set, {0, 64}, {0, 63}),   Pick<PceHueRange>(set, {128, 255}, {127, 255}),
                                      Pick<PceHueRange>(set, {0, 64}, {0, 79}),   {0, 255}};
  const PceHueRange values[8] = {Pick<PceHueRange>(set, {32, 248}, {33, 255}), Pick<PceHueRange>(set, {24, 255}, {22, 255}),
                                 Pick<PceHueRange>(set, {36, 255}, {35, 255}), Pick<PceHueRange>(set, {192, 255}, {66, 255}),
                                 {0, 255},
                                 Pick<PceHueRange>(set, {128, 255}, {147, 255}),
                                 Pick<PceHueRange>(set, {192, 255}, {191, 255}),
                                 Pick<PceHueRange>(set, {0, 38}, {0, 33})};
  const int32_t thresholds[8] = {32, 32, 64, 250, 192, 16, 16, 96};
  // Hues go to entries 0..7, saturations to 8..15 and values to 16..23, so category 2 is spread
  // over entries 2, 10 and 18.
  for (int32_t k = 0; k < 8; ++k) {
    t->regionRanges[k] = hues[k];
    t->regionRanges[8 + k] = saturations[k];
    t->regionRanges[16 + k] = values[k];
    t->regionCellThreshold[k] = thresholds[k];
  }
  t->skinCheckHueA = {0, 100};
  t->skinCheckHueB = {250, 359};
  t->skinCheckSaturation = {7, 230};
  t->faceEnabled = 1;
  t->faceParameter = 10;
  t->faceLargest = 240;
  t->faceSmallest = 20;
  t->faceByteParameter = 15;
  t->faceMode = 2;
  for (int32_t& v : t->faceSearchRect) v = -1;
  t->faceThreshold = 400;
  t->faceSecondParameter = 0;
  t->faceLumaBoost = 200;
}

// A recorded brightness wins; otherwise it is time value plus aperture value minus speed value.
// For f/8, 1/125 s and ISO 100 that is about 6.97 + 6 - 5 = 7.97. On false the output is left
// untouched.
bool PceShotBrightness(const PceShotInfo* shot, double* brightness) {
  if (shot == nullptr || shot->valid != 1) return false;
  if (shot->hasBrightness == 1 && shot->brightness.denominator != 0) {
    *brightness = static_cast<double>(shot->brightness.numerator) / shot->brightness.denominator;
    return true;
  }
  // A speed of zero has no logarithm, so it counts as absent.
  if (shot->hasIsoSpeed != 1 || shot->isoSpeed == 0) return false;
  double aperture = 0;
  if (HasRational(shot->hasFNumber, shot->fNumber.denominator)) {
    aperture = static_cast<double>(shot->fNumber.numerator) / shot->fNumber.denominator;
  } else if (HasRational(shot->hasAperture, shot->aperture.denominator)) {
    aperture = static_cast<double>(shot->aperture.numerator) / shot->aperture.denominator;
  } else {
    return false;
  }
  double time = 0;
  if (HasRational(shot->hasExposureTime, shot->exposureTime.denominator)) {
    time = static_cast<double>(shot->exposureTime.numerator) / shot->exposureTime.denominator;
  } else if (shot->hasShutterSpeed == 1 && shot->shutterSpeed.denominator != 0) {
    time = static_cast<double>(shot->shutterSpeed.numerator) / shot->shutterSpeed.denominator;
  } else {
    return false;
  }
  // A zero time or aperture has no logarithm; such items say nothing.
  if (time <= 0 || aperture <= 0) return false;
  *brightness = -std::log2(time) + 2 * std::log2(aperture) - std::log2(shot->isoSpeed / 3.125);
  return true;
}

bool PcePixelArea(const PceShotInfo* shot, double* area) {
  *area = 0;
  if (shot == nullptr || shot->valid != 1) return false;
  if (shot->hasFocalPlaneX == 1 && shot->hasFocalPlaneY == 1 && shot->hasFocalPlaneUnit == 1 &&
      shot->focalPlaneX.numerator != 0 && shot->focalPlaneX.denominator != 0 && shot->focalPlaneY.numerator != 0 &&
      shot->focalPlaneY.denominator != 0) {
    const double x = static_cast<double>(shot->focalPlaneX.numerator) / shot->focalPlaneX.denominator;
    const double y = static_cast<double>(shot->focalPlaneY.numerator) / shot->focalPlaneY.denominator;
    // The resolutions count pixels per unit, and a square centimetre has 100000000 square
    // micrometres: 4000 pixels per centimetre both ways give 6.25. Unit 2 is the inch, hence the
    // factor 2.54 for each axis below.
    const double a = 100000000.0 / x / y;
    if (shot->focalPlaneUnit == 2) *area = a * 2.54 * 2.54;
    if (shot->focalPlaneUnit == 3) *area = a;
    return true;
  }
  if (HasRational(shot->hasFocalLength, shot->focalLength.denominator) && shot->hasFocalLength35 == 1 &&
      shot->focalLength35 != 0 && shot->hasPixelWidth == 1 && shot->pixelWidth > 0 && shot->hasPixelHeight == 1 &&
      shot->pixelHeight > 0) {
    const double focal = static_cast<double>(shot->focalLength.numerator) / shot->focalLength.denominator;
    // The ratio of real to 35 mm equivalent focal length scales a 35 mm width, in micrometres. 50
    // mm with equivalent 75 gives about 23333; over 4000 pixels that is 5.83 per pixel, an area of
    // about 34.
    const double d = focal / shot->focalLength35 * 3.5 * 10000;
    *area = (d / shot->pixelWidth) * (d / shot->pixelWidth);
    return true;
  }
  return false;
}

// Chooses crop and reduced size without taking memory, so a call on its own does not resize
// existing buffers.
int32_t PceAnalysisGrid(const PceImageInfo* info, PceTuning* tuning, PceAnalysisWork* work) {
  const int32_t w = info->imageWidth;
  const int32_t h = info->imageHeight;
  if (h < tuning->minimumSide || w < tuning->minimumSide) return PCE_ANALYSIS_NO_IMAGE_INFO;
  // A square image counts as portrait.
  const bool portrait = h >= w;
  work->portrait = portrait ? 1 : 0;
  // A percentage outside 0..100 is reset in the tuning record itself, not just for this call.
  if (tuning->cropAcross < 0 || tuning->cropAcross > 100) tuning->cropAcross = 0;
  if (tuning->cropDown < 0 || tuning->cropDown > 100) tuning->cropDown = 0;
  int32_t v = static_cast<int32_t>(int64_t{h} * tuning->cropDown / 100);
  int32_t c = static_cast<int32_t>(int64_t{tuning->cropAcross} * w / 100);
  // Even crops take the same amount from both sides.
  v -= v % 2;
  c -= c % 2;
  const int32_t needRows = portrait ? kLongSide : kShortSide;
  const int32_t needColumns = portrait ? kShortSide : kLongSide;
  // An image already smaller than the target on one side is not cropped at all.
  if (h < needRows || w < needColumns) v = c = 0;
  int32_t rowsLeft = h - v;
  if (rowsLeft <= 0) v = 0, rowsLeft = h;
  int32_t columnsLeft = w - c;
  if (columnsLeft <= 0) c = 0, columnsLeft = w;
  // Gives back part of the crop when too little is left: height 250 in landscape with 10 percent
  // starts at crop 24, leaving 226 rows, so the crop shrinks to 10 and 240 rows remain.
  if (rowsLeft < needRows && v > 0) {
    v -= needRows - rowsLeft;
    rowsLeft = needRows;
  }
  if (columnsLeft < needColumns && c > 0) {
    c -= needColumns - columnsLeft;
    columnsLeft = needColumns;
  }
  int32_t rows = rowsLeft;
  int32_t columns = columnsLeft;
  if ((rowsLeft > 320 && columnsLeft > 240) || (rowsLeft > 240 && columnsLeft > 320)) {
    // The largest 4:3 (or 3:4) area inside what is left; the rest is cropped.
    const int32_t rowUnit = portrait ? 4 : 3;
    const int32_t columnUnit = portrait ? 3 : 4;
    // The largest whole number of units fitting both ways. For 3000 wide by 2000 high it is
    // min(666, 750) = 666, giving 2664 by 1998; the remaining 336 columns and 2 rows join the
    // crop.
    const int32_t k = std::min(rowsLeft / rowUnit, columnsLeft / columnUnit);
    rows = rowUnit * k;
    columns = columnUnit * k;
    v += rowsLeft - rows;
    c = columnsLeft + c - columns;
  }
  // The copy is only ever reduced, not enlarged: an image 300 wide and 260 high becomes 300 by
  // 240.
  columns = std::min(columns, needColumns);
  rows = std::min(rows, needRows);
  if (w - c < columns) c = 0;
  if (h - v < rows) v = 0;
  work->horizontalCrop = c;
  work->verticalCrop = v;
  work->reducedColumns = columns;
  work->reducedRows = rows;
  work->reducedStride = columns * 3;
  SplitAxis(columns, work->columnBounds);
  SplitAxis(rows, work->rowBounds);
  return 0;
}

int32_t PceAnalysisPrepare(const PceImageInfo* info, PceTuning* tuning, PceAnalysisWork* work) {
  if (info == nullptr) return PCE_ANALYSIS_NO_IMAGE_INFO;
  if (tuning == nullptr) return PCE_ANALYSIS_NO_TUNING;
  if (work == nullptr) return PCE_ANALYSIS_NO_WORK;
  // Overwrites the buffer pointers, so a record still holding buffers must go through
  // PceAnalysisFree first or they are lost.
  PceMemZero(work, sizeof *work);
  if (info->presetKind < 0 || info->presetKind > 2) return PCE_ANALYSIS_NO_IMAGE_INFO;
  PceAnalysisThresholds(info->presetKind == 1 ? 1 : 0, tuning);
  double brightness = 0;
  // Has to follow the threshold loading, which would undo it. Below brightness 3 the neutral test
  // accepts saturations up to 127 and hues 1 to 359.
  if (PceShotBrightness(info->shotInfo, &brightness) && brightness < 3) {
    tuning->flags |= kPceTuneDarkScene;
    tuning->neutralSaturationMax = 128;
    tuning->neutralHueLow = 0;
    tuning->neutralHueHigh = 360;
  }
  // Must precede the allocations, whose sizes come from the reduced rows and columns.
  if (int32_t r = PceAnalysisGrid(info, tuning, work); r != 0) return r;
  const uint64_t rows = static_cast<uint64_t>(work->reducedRows);
  const uint64_t columns = static_cast<uint64_t>(work->reducedColumns);
  work->reducedImage = static_cast<uint8_t*>(PceMemTake(rows * columns * 3, 1));
  work->rowArray = static_cast<int32_t*>(PceMemTake(rows * 4, 1));
  work->columnMarks = static_cast<int32_t*>(PceMemTake(columns * 4, 1));
  // One failed request gives up all three; the others are released here.
  if (work->reducedImage == nullptr || work->rowArray == nullptr || work->columnMarks == nullptr) {
    PceAnalysisFree(work);
    return PCE_ANALYSIS_NO_MEMORY;
  }
  return 0;
}

// Also releases the two buffers that later steps hang on the record. The pointers keep their old
// values, so the record must be prepared again before any further use.
int32_t PceAnalysisFree(PceAnalysisWork* work) {
  if (work == nullptr) return PCE_ANALYSIS_NO_WORK;
  PceMemRelease(work->reducedImage);
  PceMemRelease(work->rowArray);
  PceMemRelease(work->columnMarks);
  PceMemRelease(work->lumaCopy);
  PceMemRelease(work->regionScratch);
  return 0;
}
