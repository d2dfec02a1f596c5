// The order of the face, key-brightness and colour-region step.

#include "driver/jobctl/engine/analysis/PceFacesAndRegions.h"

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>

namespace {

// The scratch record with the reduced image in HSV behind it, in one block.
PceRegionScratch* TakeScratch(const PceAnalysisWork* w) {
  // Widened before multiplying, so the product is not limited to 32 bits.
  const uint64_t samples = static_cast<uint64_t>(w->reducedRows) * static_cast<uint64_t>(w->reducedColumns);
  // Record and samples share one allocation, so the samples must not be released separately.
  auto* s = static_cast<PceRegionScratch*>(PceMemTake(sizeof(PceRegionScratch) + samples * sizeof(PceHsvSample), 1));
  if (s == nullptr) return nullptr;
  s->samples = reinterpret_cast<PceHsvSample*>(s + 1);
  for (int32_t y = 0; y < w->reducedRows; ++y) {
    const uint8_t* row = w->reducedImage + static_cast<int64_t>(y) * w->reducedStride;
    for (int32_t x = 0; x < w->reducedColumns; ++x) {
      int32_t hue = 0;
      int32_t value = 0;
      int32_t saturation = 0;
      PceRgbToHsv(row[3 * x + 2], row[3 * x + 1], row[3 * x], &hue, &value, &saturation);
      // The sample holds hue, saturation, value, whereas the conversion delivers value before
      // saturation.
      s->samples[static_cast<int64_t>(y) * w->reducedColumns + x] = {static_cast<int16_t>(hue),
                                                                   static_cast<int16_t>(saturation),
                                                                   static_cast<int16_t>(value)};
    }
  }
  return s;
}

// The copy has one byte per pixel and no row padding; PrepareSecondPass relies on this when it
// steps by the column count.
int32_t MakeLumaCopy(PceAnalysisWork* w) {
  const uint64_t samples = static_cast<uint64_t>(w->reducedRows) * static_cast<uint64_t>(w->reducedColumns);
  w->lumaCopy = static_cast<uint8_t*>(PceMemTake(samples, 0));
  if (w->lumaCopy == nullptr) return PCE_ANALYSIS_NO_MEMORY;
  for (uint64_t k = 0; k < samples; ++k) {
    const uint8_t* p = w->reducedImage + 3 * k;
    w->lumaCopy[k] = static_cast<uint8_t>((76 * p[1] + 38 * p[2] + 14 * p[0]) >> 7);
  }
  return 0;
}

// Before the second pass: a picture without faces is brightened; with faces
// it moves by one sample, so that the detector sees them at another phase.
void PrepareSecondPass(const PceTuning* t, PceAnalysisWork* w, bool facesKept) {
  const int32_t columns = w->reducedColumns;
  for (int32_t y = 0; y < w->reducedRows; ++y) {
    uint8_t* row = w->lumaCopy + static_cast<int64_t>(y) * columns;
    if (!facesKept) {
      // The boost is a percentage: at 150 a luma of 100 becomes 150, and 200 is capped at 255.
      for (int32_t x = 0; x < columns; ++x) row[x] = static_cast<uint8_t>(std::min(row[x] * t->faceLumaBoost / 100, 255));
    } else if (columns > 0) {
      // Copying forwards is valid for this overlap because the target starts before the source.
      // Corners found afterwards are not shifted back; they lie close enough for MergeFace to
      // match them.
      std::copy(row + 1, row + columns, row);
      row[columns - 1] = 0;
    }
  }
}

void RegionsOfCategories(const PceTuning* t, PceAnalysisWork* w, PceAnalysisResult* r, PceRegionScratch* s) {
  for (int32_t k = 1; k <= 7; ++k) {
    // Each category starts from clear histograms, also after a failed search.
    PceResetCategory(s);
    PceCellFractions(t, w, k, s);
    // A category without a region gets no histograms or statistics here.
    if (PceFindRegion(t, w, r, k, s) != 0) continue;
    PceRegionHistograms(w, r, k, s);
    PceRegionStats(w, r, k, s);
    PceResetCategory(s);
  }
  // Statistics are kept by category but reported by region slot; a slot still at -1 is empty and
  // is left alone.
  for (int32_t n = 0; n < 8; ++n) {
    const int32_t k = r->regionCategory[n];
    if (k < 0) continue;
    const PceRegionStatsRecord& stats = s->categoryStats[k];
    for (int32_t c = 0; c < 3; ++c) {
      r->regionLow[n][c] = stats.low[c];
      r->regionHigh[n][c] = stats.high[c];
      r->regionMean[n][c] = stats.mean[c];
      r->regionSpread[n][c] = stats.spread[c];
    }
  }
  for (int32_t cell = 0; cell < kPceCells; ++cell) {
    // Cells marked as face count neither as green nor as sky.
    if (s->cellFace[cell] & kPceCellFace) continue;
    // In whole numbers this means a fraction above 50: 50 gives 75 and fails, 51 gives 76 and
    // passes.
    if (s->cellFraction[cell][1] * 3 / 2 > 75) {
      s->cellFace[cell] = kPceCellGreen;
      ++r->greenCells;
    }
    if (s->cellFraction[cell][2] * 3 / 2 > 75) {
      // Added to the green mark rather than replacing it, so one cell can count as both.
      s->cellFace[cell] |= kPceCellSky;
      ++r->skyCells;
    }
  }
}

} // namespace

int32_t PceAnalyseFacesAndRegions(const PceImageInfo* info, const PceTuning* t, PceAnalysisWork* w,
                                  PceAnalysisResult* r) {
  // Marks each slot as empty before anything can return, so callers never read a stale category.
  for (int32_t& category : r->regionCategory) category = -1;
  auto* s = TakeScratch(w);
  // Without scratch memory the step is skipped and reported as success, while a failed luma copy
  // below is an error.
  if (s == nullptr) return 0;
  // Needed before detection, since PceSampleSkin returns 1005 without it.
  w->regionScratch = s;
  w->facePass = 0;
  if (t->flags & kPceTuneFaceOnLuma) {
    if (int32_t code = MakeLumaCopy(w); code != 0) return code;
  }
  // Reset once for both passes; resetting between them would lose the faces of the first.
  r->faceCount = 0;
  int32_t faces = PceDetectFaces(t, w, r);
  // Finding nothing is no error, so the brightness and region steps still run.
  if (faces != 0 && faces != kPceFaceNothing) return faces;
  if ((t->flags & kPceTuneFaceOnLuma) && (t->flags & kPceTuneSecondFacePass)) {
    PrepareSecondPass(t, w, r->faceCount > 0);
    w->facePass = 1;
    faces = PceDetectFaces(t, w, r);
    // Back to the first-pass state even when the second pass failed.
    w->facePass = 0;
    if (faces != 0 && faces != kPceFaceNothing) return faces;
  }
  PceKeyBrightness(info, t, w, r, s);
  PceGridAndFaceCells(t, w, r, s);
  RegionsOfCategories(t, w, r, s);
  r->facesBeforeFilter = r->faceCount;
  // Most certain face first; equal confidences keep the order in which they were stored.
  std::stable_sort(r->faces, r->faces + r->faceCount,
                   [](const PceFaceRecord& a, const PceFaceRecord& b) { return a.confidence > b.confidence; });
  // With two passes this is the code of the second one.
  return faces;
}
