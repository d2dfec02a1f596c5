// Thirteen zone brightnesses on the analysis's 5 x 5 grid and the key
// brightness of the main subject: the zones near the subject's brightness,
// weighted towards the centre.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/analysis/PceFacesAndRegions.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The "from" bounds are included and the "to" bounds excluded, so equal bounds give an empty area.
// Zone 10's second area {4, 5, 0, 6} is the bottom grid row from the left edge to the centre line.
struct Area {
  int32_t rowFrom, rowTo, columnFrom, columnTo; // indexes into the grid bounds
};

// The areas of zones 1 to 13; a zone has one or two areas (the second may be
// empty). Bound index 6 is the centre line.
constexpr Area kZones[13][2] = {
    {{3, 4, 1, 2}, {0, 0, 0, 0}}, {{3, 4, 2, 3}, {0, 0, 0, 0}}, {{3, 4, 3, 4}, {0, 0, 0, 0}},
    {{2, 3, 1, 2}, {0, 0, 0, 0}}, {{2, 3, 2, 3}, {0, 0, 0, 0}}, {{2, 3, 3, 4}, {0, 0, 0, 0}},
    {{1, 2, 2, 3}, {0, 0, 0, 0}}, {{1, 2, 1, 2}, {0, 0, 0, 0}}, {{1, 2, 3, 4}, {0, 0, 0, 0}},
    {{3, 4, 0, 1}, {4, 5, 0, 6}}, {{3, 4, 4, 5}, {4, 5, 6, 5}}, {{0, 1, 0, 6}, {1, 2, 0, 1}},
    {{0, 1, 6, 5}, {1, 2, 4, 5}},
};

// Averages the luma over both areas of one zone. The histogram is cleared on each call, so
// afterwards it describes the last zone only.
int32_t ZoneMean(const PceAnalysisWork* w, const Area* areas, PceRegionScratch* s, uint32_t* count) {
  PceMemZero(s->zoneLuma, sizeof s->zoneLuma);
  uint64_t sum = 0;
  uint32_t n = 0;
  for (int32_t a = 0; a < 2; ++a) {
    const Area& area = areas[a];
    const int32_t rowFrom = w->rowBounds[area.rowFrom];
    const int32_t rowTo = w->rowBounds[area.rowTo];
    const int32_t columnFrom = w->columnBounds[area.columnFrom];
    const int32_t columnTo = w->columnBounds[area.columnTo];
    for (int32_t y = rowFrom; y < rowTo; ++y) {
      const uint8_t* row = w->reducedImage + static_cast<int64_t>(y) * w->reducedStride;
      for (int32_t x = columnFrom; x < columnTo; ++x) {
        const uint8_t* p = row + 3 * x;
        const int32_t luma = (76 * p[1] + 38 * p[2] + 14 * p[0]) >> 7;
        // Black and clipped pixels count in neither the mean nor the count, so a zone made up of
        // them is reported as empty.
        if (luma == 0 || luma == 255) continue;
        ++s->zoneLuma[luma];
        sum += static_cast<uint64_t>(luma);
        ++n;
      }
    }
  }
  *count = n;
  return n == 0 ? 0 : static_cast<int32_t>(sum / n);
}

} // namespace

int32_t PceSubjectZone(const PceImageInfo* info) {
  const PceShotInfo* shot = info->shotInfo;
  // Both coordinates must be marked present, or there is no subject zone.
  if (shot == nullptr || shot->valid != 1 || shot->hasSubjectArea[0] != 1 || shot->hasSubjectArea[1] != 1) return 0;
  const int64_t x = shot->subjectArea[0];
  const int64_t y = shot->subjectArea[1];
  if (x == 0 && y == 0) return 0;
  const int64_t wp = shot->hasPixelWidth == 1 ? shot->pixelWidth : 0;
  const int64_t hp = shot->hasPixelHeight == 1 ? shot->pixelHeight : 0;
  // The inner three fifths each way hold zones 1 to 9. In a 1000 x 500 picture the point (500,
  // 250) falls in column 1 of the middle row, which is zone 5.
  if (wp / 5 < x && x < 4 * wp / 5 && hp / 5 < y && y < 4 * hp / 5) {
    const int32_t column = x < 2 * wp / 5 ? 0 : x < 3 * wp / 5 ? 1 : 2;
    // The upper row is numbered 8, 7, 9 from left to right, matching the order of kZones.
    constexpr int32_t kUpper[3] = {8, 7, 9};
    if (y < 2 * hp / 5) return kUpper[column];
    if (y < 3 * hp / 5) return 4 + column;
    return 1 + column;
  }
  // The border splits into quarters: 10 lower left, 11 lower right, 12 upper left, 13 upper right.
  // In the same picture (900, 50) gives 10 + 1 + 2 = 13.
  return 10 + (x >= wp / 2 ? 1 : 0) + 2 * (y < hp / 2 ? 1 : 0);
}

int32_t PceKeyBrightness(const PceImageInfo* info, const PceTuning* t, PceAnalysisWork* w, PceAnalysisResult* result,
                         PceRegionScratch* s) {
  int32_t means[13] = {};
  for (int32_t z = 0; z < 13; ++z) means[z] = ZoneMean(w, kZones[z], s, &s->zoneCount[z]);

  // Without a subject point the reference is the darkest of three zones through the centre: 2, 5
  // and 7 in portrait, 4, 5 and 6 otherwise.
  int32_t c = w->portrait ? std::min({means[1], means[4], means[6]}) : std::min({means[3], means[4], means[5]});
  if (const int32_t subject = PceSubjectZone(info); subject != 0) c = means[subject - 1];

  // A fifth of the picture's tonal span sets how far a zone may differ from the reference.
  const int32_t l = (result->brightPoint[0] - result->darkPoint[0]) / 5;
  int64_t sum = 0;
  int32_t weight = 0;
  for (int32_t z = 0; z < 13; ++z) {
    if (s->zoneCount[z] == 0) continue;
    const int32_t h = std::abs(means[z] - c);
    // Equal zones weigh 3, near inner zones 2, and border zones 1 within half the tolerance. With
    // points 230 and 30, l is 40; for c = 100, an inner zone at 150 and a border zone at 130 give
    // (300 + 300 + 130) / 6 = 121.
    if (means[z] == c) {
      sum += 3 * means[z];
      weight += 3;
    } else if (z < 9 && h < 2 * l) {
      sum += 2 * means[z];
      weight += 2;
    } else if (z >= 9 && h < l) {
      sum += means[z];
      weight += 1;
    }
  }
  // The tuned default stands in when no zone contributed, which also avoids dividing by zero.
  result->keyBrightness = weight == 0 ? t->keyBrightnessDefault : static_cast<int32_t>(sum / weight);
  // Empty zones are reported as 0.
  for (int32_t z = 0; z < 13; ++z) result->zoneBrightness[z] = means[z];
  return 0;
}
