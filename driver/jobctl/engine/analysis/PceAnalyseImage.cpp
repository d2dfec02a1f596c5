// The final analysis step: checks that the histograms describe a photograph
// worth correcting and turns them into the analysis result.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the histograms that the line pass gathered in PceAnalysisWork into the figures of a
// PceAnalysisResult. The result is cleared first, then PceHistogramCheck may refuse the image. End
// points, means and the luma deviation follow, then the face and region step, and last the
// percentages and the shooting information. The valid bits are set at the very end, so a caller
// can tell a finished result from one abandoned by an early return. It has to run after the last
// line was measured, because the divisors are the final counts.
int32_t NonEmptyInner(const uint32_t* hist) {
  int32_t n = 0;
  for (int32_t k = 1; k <= 254; ++k) n += hist[k] != 0 ? 1 : 0;
  return n;
}

int32_t PceHistogramCheck(const PceAnalysisWork& w) {
  // Luma bins 0 and 1 are discounted, and what remains must reach a quarter of the reduced image:
  // 19200 samples of 320 x 240. The subtraction is done in 64 bits so that it cannot wrap.
  const uint32_t t = w.total;
  if (t == 0 || static_cast<int64_t>(t) - w.luma[0] - w.luma[1] <
                    static_cast<int64_t>(w.reducedColumns) * w.reducedRows / 4) {
    return PCE_ANALYSIS_TOO_DARK;
  }
  const uint32_t* planes[] = {w.luma, w.red, w.green, w.blue};
  // Refused when vivid samples pass a fifth of the total: with 76800 samples 15360 is accepted,
  // 15361 is not.
  if (t / 5 < w.vividCount || w.saturatedCount / 3 < w.saturatedSaturation[255]) return PCE_ANALYSIS_TOO_COLOURFUL;
  for (const uint32_t* plane : planes) {
    if (NonEmptyInner(plane) < 128) return PCE_ANALYSIS_TOO_COLOURFUL;
  }
  if (NonEmptyInner(w.saturatedSaturation) <= 15) return PCE_ANALYSIS_MONOCHROME;
  int32_t same = 0;
  for (int32_t k = 1; k <= 254; ++k) {
    // A grey sample has a luma equal to its channels, so a grey image fills four identical
    // histograms. Bins empty in all four match too; at least 24 of the 254 must differ.
    if (w.luma[k] == w.red[k] && w.red[k] == w.green[k] && w.green[k] == w.blue[k]) ++same;
  }
  return same > 230 ? PCE_ANALYSIS_MONOCHROME : 0;
}

int32_t Percent(uint32_t count, uint32_t total) {
  // Widened because count * 100 overflows 32 bits above 42949672. The result is truncated: 767 of
  // 76800 gives 0.
  return total == 0 ? 0 : static_cast<int32_t>(uint64_t{count} * 100 / total);
}

} // namespace

int32_t PceAnalyseImage(const PceImageInfo* info, const PceTuning* tuning, PceAnalysisWork* work,
                        PceAnalysisResult* result) {
  if (work == nullptr) return PCE_ANALYSIS_NO_WORK;
  if (result == nullptr) return PCE_ANALYSIS_NO_RESULT;
  if (info == nullptr) return PCE_ANALYSIS_NO_IMAGE_INFO;
  if (tuning == nullptr) return PCE_ANALYSIS_NO_TUNING;
  PceMemZero(result, sizeof *result);
  const PceAnalysisWork& w = *work;
  const uint32_t t = w.total;
  if (int32_t r = PceHistogramCheck(w); r != 0) return r;

  const uint32_t* planes[] = {w.luma, w.red, w.green, w.blue};
  const uint32_t* neutral[] = {w.neutralAverage, w.neutralRed, w.neutralGreen, w.neutralBlue};
  for (int32_t p = 0; p < 4; ++p) {
    result->darkPoint[p] = PceLowEndPoint(planes[p], t, tuning->darkPointDivisor, 255, 1, 255);
    result->brightPoint[p] = PceHighEndPoint(planes[p], t, tuning->brightPointDivisor, 255, 1, 255);
    result->mean[p] = PceRangeMean(planes[p], t, 255, 1, 255);
    result->neutralMean[p] = w.neutralCount != 0 ? PceHistMean(neutral[p], w.neutralCount) : 0;
  }
  // The overall dark point is the lowest of the four but at most the cap: 20, 18, 15, 14 with cap
  // 12 gives 12. Slots 1 to 3 keep their own values.
  result->darkPoint[0] = std::min({result->darkPoint[0], result->darkPoint[1], result->darkPoint[2],
                                   result->darkPoint[3], tuning->darkPointCap});
  result->brightPoint[0] = std::max({result->brightPoint[0], result->brightPoint[1], result->brightPoint[2],
                                     result->brightPoint[3], tuning->brightPointFloor});

  const int64_t m = result->mean[0];
  uint64_t spread = 0;
  // Squares are divided by 10 here and the average multiplied by 10 again below, so bins within 3
  // of the mean add nothing (9 / 10 is 0).
  for (int64_t k = 1; k <= 254; ++k) spread += static_cast<uint64_t>((k - m) * (k - m) / 10) * w.luma[k];
  if (t == 0) return PCE_ANALYSIS_NO_SAMPLES;
  result->deviation = static_cast<int32_t>(std::sqrt(static_cast<double>(spread / t * 10)));
  if (result->deviation == 0) return PCE_ANALYSIS_FLAT;

  const int32_t faces = PceAnalyseFacesAndRegions(info, tuning, work, result);
  if (faces != 0 && faces != 2000) return faces;

  for (int32_t c = 0; c < 4; ++c) {
    const uint32_t count = w.categoryCount[c];
    const PceCategoryHistograms& h = w.category[c];
    result->category[c][0] = PceHistMean(h.luma, count);
    result->category[c][1] = PceHistMean(h.red, count);
    result->category[c][2] = PceHistMean(h.green, count);
    result->category[c][3] = PceHistMean(h.blue, count);
    result->category[c][4] = Percent(count, t);
  }
  result->saturatedSaturationMean = PceHistMean(w.saturatedSaturation, w.saturatedCount);
  result->edgePercent = Percent(w.edgeCount, t);
  result->stepMean = PceHistMean(w.step, w.edgeCount);
  result->nearWhitePercent = Percent(w.nearWhiteCount, t);
  result->skinFocusPercent = Percent(w.skinFocusCount, w.focusCount);
  // Without neutral samples the channel means take the luma mean, so they show no colour
  // difference.
  if (w.neutralCount == 0) {
    for (int32_t p = 1; p < 4; ++p) {
      result->mean[p] = result->mean[0];
      result->neutralMean[p] = result->neutralMean[0];
    }
  }
  const PceShotInfo* shot = info->shotInfo;
  if (shot != nullptr && shot->valid == 1) {
    if (shot->hasExposureBias == 1 && shot->exposureBias.denominator != 0) {
      result->exposureBias = shot->exposureBias.numerator / shot->exposureBias.denominator;
    }
    result->pixelAreaValid = PcePixelArea(shot, &result->pixelArea) ? 1 : 0;
  }
  result->flags = tuning->flags | kPceResultValid;
  return 0;
}
