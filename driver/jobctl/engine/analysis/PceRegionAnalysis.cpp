// The colour-region search: a 6 x 6 grid over the reduced image, the share of
// each category per cell, clusters of the category's hue, saturation and
// value histograms, candidate boxes made of clusters, and the box that covers
// the most cells; then the region's own statistics.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/analysis/PceFacesAndRegions.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>

namespace {

// Finds where a colour category lies in the reduced image and measures it. PceGridAndFaceCells
// lays the cell bounds that the later steps walk and marks the face cells. For one category,
// PceCellFractions then fills the histograms, PceFindRegion turns them into boxes and ranks the
// best one in the result, and PceRegionHistograms and PceRegionStats measure the ranked box. The
// steps share the scratch record, and the counters are only added to, so PceResetCategory has to
// run between categories and not before the statistics of the current one are taken.
struct CellRect {
  int32_t top, bottom, left, right; // [top, bottom) x [left, right)
};

CellRect Cell(const PceRegionScratch* s, int32_t cell) {
  const int32_t row = cell / 6;
  const int32_t column = cell % 6;
  return {s->gridRows[row], s->gridRows[row + 1], s->gridColumns[column], s->gridColumns[column + 1]};
}

// Calls visit on the samples of a cell row by row; a cell whose bounds coincide is empty and gets
// no call, so callers must cope with zero samples.
template <typename Visit>
void ForEachSample(const PceAnalysisWork* w, const PceRegionScratch* s, const CellRect& r, Visit visit) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const PceHsvSample* row = s->samples + static_cast<int64_t>(y) * w->reducedColumns;
    for (int32_t x = r.left; x < r.right; ++x) visit(row[x]);
  }
}

bool InCategory(const PceTuning* t, int32_t category, const PceHsvSample& p) {
  return PceInColourRegion(t, category, p.hue, p.saturation, p.value) != 0;
}

// Spreads the remainder over the leading parts, so sizes differ by at most one. A length of 100
// gives 0, 17, 34, 51, 68, 84, 100; a length of 4 gives 0, 1, 2, 3, 4, 4, 4, whose last two parts
// are empty.
void SplitAxis(int32_t length, int32_t bounds[7]) {
  const int32_t part = length / 6;
  const int32_t extra = length % 6;
  bounds[0] = 0;
  int32_t sum = 0;
  for (int32_t i = 1; i <= 5; ++i) {
    if (part != 0 || i <= extra) sum += part + (i <= extra ? 1 : 0);
    bounds[i] = sum;
  }
  bounds[6] = length;
}

// The upper bound is exclusive, and low above high means a range through 0: with 350 and 10, hues
// 355 and 5 are inside and 10 is not. Equal bounds hold nothing.
bool InHue(int32_t hue, int32_t low, int32_t high) {
  return low <= high ? (hue >= low && hue < high) : (hue >= low || hue < high);
}

// A grey sample has no hue to compare, so it passes the hue test at saturation 0 whatever the hue
// bounds are; saturation and value must still fit.
bool InBox(const PceRegionBox& b, const PceHsvSample& p) {
  const bool hue = (p.hue < 0 && p.saturation == 0) || (p.hue >= 0 && InHue(p.hue, b.hueLow, b.hueHigh));
  return hue && p.saturation >= b.saturationLow && p.saturation < b.saturationHigh && p.value >= b.valueLow &&
         p.value < b.valueHigh;
}

// Splits one histogram range into clusters of rising and falling counts; a
// gap after a falling flank of enough mass starts a new cluster. A range of
// wrapping hues is walked from low - 360. False when the range is empty.
bool Cluster(const uint32_t* h, int32_t low, int32_t high, bool isHue, uint32_t total, PceCluster* out,
             int32_t* count) {
  *count = 0;
  if (total == 0) return false;
  const int32_t bins = isHue ? 360 : 256;
  // A hue range from 340 to 20 is walked as -20 to 19, which keeps the loop index rising; bin()
  // maps -20 back to 340, since the remainder of a negative number is negative in C++.
  const int32_t from = isHue && high < low ? low - 360 : low;
  auto bin = [bins](int32_t i) { return ((i % bins) + bins) % bins; };
  int32_t first = from;
  while (first < high && h[bin(first)] == 0) ++first;
  if (first >= high) return false;
  // Both limits depend on the sample total: 10000 samples give a steepness of 360 counts per bin
  // for hue and 2500 for saturation or value, and a mass limit of 255.
  const uint32_t steepness = isHue ? 3600000 / total : total / 4;
  const uint32_t newMass = 2550000 / total;
  out[0] = {static_cast<int16_t>(bin(first)), static_cast<int16_t>(bin(first) + 1)};
  *count = 1;
  uint64_t mass = h[bin(first)];
  int32_t peak = first;
  int32_t previous = first; // the last non-empty bin walked
  bool falling = false;
  for (int32_t i = first; i < high; ++i) {
    const uint32_t c = h[bin(i)];
    if (c == 0) continue;
    const int32_t gapBin = isHue ? bin(i - 1) : std::max(i - 1, 0);
    bool join = true;
    // With 10000 samples, value counts of 6000 in bin 10 and 100 in bin 11 drop by 5900 per bin,
    // which marks a falling flank. A count of 50 in bin 15 after empty bins averages only 1190 per
    // bin from the peak, so it opens cluster [15, 16). The subtraction cannot wrap, because counts
    // only fall between the peak and this bin.
    if (i != first && c < h[bin(previous)]) {
      if ((h[bin(peak)] - c) / static_cast<uint32_t>(i - peak) > steepness) {
        falling = true;
      } else if (h[gapBin] == 0 && falling && mass > newMass && *count < kPceMaxClusters) {
        // Past 36 clusters the remaining bins join the last one.
        out[*count] = {static_cast<int16_t>(bin(i)), static_cast<int16_t>(bin(i) + 1)};
        ++*count;
        mass = c;
        falling = false;
        join = false;
      }
    } else {
      // A count at least as high as the last non-empty one becomes the new peak and joins the
      // current cluster, even after a gap.
      peak = i;
    }
    if (join) {
      mass += c;
      // The bound jumps over any empty bins in between, so a cluster may contain gaps. A hue
      // cluster that passes 0 ends up with high below low, the form InHue expects.
      out[*count - 1].high = static_cast<int16_t>(bin(i) + 1);
    }
    previous = i;
  }
  return true;
}

const PceCluster* Holding(const PceCluster* clusters, int32_t count, int32_t v, bool isHue) {
  for (int32_t k = 0; k < count; ++k) {
    if (isHue ? InHue(v, clusters[k].low, clusters[k].high) : (v >= clusters[k].low && v < clusters[k].high)) {
      return &clusters[k];
    }
  }
  return nullptr;
}

// Makes one box from the hue, saturation and value clusters that hold a sample, and skips samples
// an earlier box already covers. Boxes therefore appear in the order their first sample is met,
// row by row.
void CandidateBoxes(const PceTuning* t, const PceAnalysisWork* w, int32_t category, PceRegionScratch* s) {
  s->candidateCount = 0;
  const int64_t total = static_cast<int64_t>(w->reducedRows) * w->reducedColumns;
  for (int64_t k = 0; k < total; ++k) {
    const PceHsvSample& p = s->samples[k];
    if (!InCategory(t, category, p)) continue;
    bool covered = false;
    for (int32_t b = 0; b < s->candidateCount && !covered; ++b) covered = InBox(s->candidates[b], p);
    if (covered) continue;
    const bool grey = p.hue < 0;
    const PceCluster* hue = grey ? nullptr : Holding(s->hueClusters, s->hueClusterCount, p.hue, true);
    const PceCluster* saturation = Holding(s->saturationClusters, s->saturationClusterCount, p.saturation, false);
    const PceCluster* value = Holding(s->valueClusters, s->valueClusterCount, p.value, false);
    // The scan covers the whole image, while the histograms leave out face cells, so a sample can
    // have a value that no cluster holds.
    if ((!grey && hue == nullptr) || saturation == nullptr || value == nullptr) continue;
    // A 35th box ends the scan with 34.
    if (s->candidateCount == kPceMaxCandidates - 2) return;
    // A grey sample opens the hue range to the full circle, so its box also covers later coloured
    // samples of the same saturation and value clusters.
    s->candidates[s->candidateCount++] = {grey ? int16_t{0} : hue->low,  grey ? int16_t{360} : hue->high,
                                          saturation->low,                saturation->high,
                                          value->low,                     value->high};
  }
}

// Cells matched by one box, judged by running totals over the cells walked.
int32_t MatchCells(const PceTuning* t, const PceAnalysisWork* w, const PceRegionBox& box, int32_t category,
                   const PceRegionScratch* s, uint8_t matched[kPceCells]) {
  // These totals are not reset per cell. With a threshold of 50 and cells of 100 samples, 40 hits
  // in the first cell give 102; two further cells without hits give 51 and 34, so the second still
  // matches and the third does not.
  uint32_t inside = 0;
  uint32_t visited = 0;
  int32_t score = 0;
  for (int32_t cell = 0; cell < kPceCells; ++cell) {
    ForEachSample(w, s, Cell(s, cell), [&](const PceHsvSample& p) {
      ++visited;
      if (InBox(box, p)) ++inside;
    });
    // The test for hits comes first and also keeps the division from a zero divisor when the
    // leading cells are empty. The product is widened to 64 bits before the division.
    matched[cell] = inside > 0 && uint64_t{inside} * 255 / visited > static_cast<uint32_t>(t->regionCellThreshold[category]);
    score += matched[cell];
  }
  return score;
}

// Keeps the eight slots in falling order of matched cells; a tie goes behind the regions already
// there, and a region that beats none of the eight is dropped. Reads cellMatch, which must already
// belong to this box.
void InsertRegion(const PceRegionBox& box, int32_t score, int32_t category, PceAnalysisResult* r,
                  PceRegionScratch* s) {
  int32_t n = 0;
  while (n < 8 && r->regionCells[n] >= score) ++n;
  if (n == 8) return;
  r->regionCount = std::min(r->regionCount + 1, 8);
  // Runs from the last slot down so that each entry is copied before it is overwritten; the old
  // last entry is lost.
  for (int32_t j = 7; j > n; --j) {
    for (int32_t c = 0; c < 3; ++c) {
      r->regionLow[j][c] = r->regionLow[j - 1][c];
      r->regionHigh[j][c] = r->regionHigh[j - 1][c];
    }
    r->regionCells[j] = r->regionCells[j - 1];
    r->regionCategory[j] = r->regionCategory[j - 1];
  }
  // Opens a clear bit at position n to follow the moved slots: for n = 2, binary 0111 becomes
  // 1011. The mask drops the bit of the region pushed out of the eighth slot.
  auto shift = [n](uint32_t bits) {
    const uint32_t below = bits & ((1u << n) - 1);
    return (below | ((bits >> n) << (n + 1))) & 0xFFu;
  };
  for (uint32_t& bits : s->cellRegionBits) bits = shift(bits);
  r->regionMask = static_cast<uint8_t>(shift(r->regionMask));
  r->regionLow[n][0] = box.hueLow;
  r->regionLow[n][1] = box.saturationLow;
  r->regionLow[n][2] = box.valueLow;
  r->regionHigh[n][0] = box.hueHigh;
  r->regionHigh[n][1] = box.saturationHigh;
  r->regionHigh[n][2] = box.valueHigh;
  r->regionCells[n] = score;
  r->regionCategory[n] = category;
  for (int32_t cell = 0; cell < kPceCells; ++cell) {
    if (s->cellMatch[cell]) s->cellRegionBits[cell] |= 1u << n;
  }
  r->regionMask = static_cast<uint8_t>(r->regionMask | (1u << n));
}

// Returns the first slot with this category, or -1, on which the histogram and statistics steps
// leave without writing anything.
int32_t SlotOf(const PceAnalysisResult* r, int32_t category) {
  for (int32_t n = 0; n < 8; ++n) {
    if (r->regionCategory[n] == category) return n;
  }
  return -1;
}

// Moves the bound down to each bin that holds more samples than its distance demands, and gives up
// after 30 misses in a row. With area 36000 and n 3600, a bin 5 below the current bound needs more
// than 50 samples. A hit restarts both the distance and the miss count.
int32_t WidenDown(const uint32_t* h, int32_t a, int64_t area, int32_t n) {
  int32_t misses = 0;
  for (int32_t j = a; j >= 1 && misses < 30; --j) {
    if (h[j] > static_cast<int64_t>(a - j) * area / n) {
      a = j;
      misses = 0;
    } else {
      ++misses;
    }
  }
  return a;
}

// The mirror of WidenDown. A start above last, such as an exclusive hue bound of 360, skips the
// loop and comes back unchanged, so no bin past the end is read.
int32_t WidenUp(const uint32_t* h, int32_t a, int32_t last, int64_t area, int32_t n) {
  int32_t misses = 0;
  for (int32_t j = a; j <= last && misses < 30; ++j) {
    if (h[j] > static_cast<int64_t>(j - a) * area / n) {
      a = j;
      misses = 0;
    } else {
      ++misses;
    }
  }
  return a;
}

} // namespace

int32_t PceGridAndFaceCells(const PceTuning* /*tuning*/, PceAnalysisWork* w, PceAnalysisResult* r,
                            PceRegionScratch* s) {
  const int32_t cellWidth = w->reducedColumns / 6;
  const int32_t cellHeight = w->reducedRows / 6;
  // An image under 6 samples on either axis has a cell size of 0, so its faces are skipped rather
  // than divided by zero.
  for (int32_t f = 0; f < r->faceCount && cellWidth > 0 && cellHeight > 0; ++f) {
    const PceFaceRecord& face = r->faces[f];
    bool valid = true;
    for (const auto& corner : face.corners) valid = valid && corner[0] >= 0 && corner[1] >= 0;
    if (!valid) continue;
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    PceFaceCorners(face.corners, &top, &bottom, &left, &right);
    // The cell size is rounded down, so an edge position can give index 6: with 100 rows, 99 / 16
    // is 6. The limit of 5 keeps it in the grid.
    for (int32_t row = top / cellHeight; row <= std::min(bottom / cellHeight, 5); ++row) {
      for (int32_t column = left / cellWidth; column <= std::min(right / cellWidth, 5); ++column) {
        // The flag bit tells face 0 apart from a cell without a face. Where faces overlap, the
        // later one takes the cell.
        s->cellFace[6 * row + column] = static_cast<uint32_t>(f) | kPceCellFace;
      }
    }
  }
  SplitAxis(w->reducedColumns, s->gridColumns);
  SplitAxis(w->reducedRows, s->gridRows);
  return 0;
}

// Adds the category's samples outside face cells to the histograms. A grey sample counts towards
// saturation, value and total but not hue, so hueCount can be lower than total.
void PceCellFractions(const PceTuning* t, const PceAnalysisWork* w, int32_t category, PceRegionScratch* s) {
  for (int32_t cell = 0; cell < kPceCells; ++cell) {
    if (s->cellFace[cell] & kPceCellFace) continue;
    uint32_t samples = 0;
    uint32_t matches = 0;
    ForEachSample(w, s, Cell(s, cell), [&](const PceHsvSample& p) {
      ++samples;
      if (!InCategory(t, category, p)) return;
      ++matches;
      if (p.hue >= 0) {
        ++s->hue[p.hue];
        ++s->hueCount;
      }
      ++s->saturation[p.saturation];
      ++s->saturationCount;
      ++s->value[p.value];
      ++s->valueCount;
      ++s->total;
    });
    // The share is in 256ths: 25 matches in 100 samples give 64, and a full cell gives 256.
    s->cellFraction[cell][category] = samples == 0 ? 0 : static_cast<int32_t>(uint64_t{matches} * 256 / samples);
  }
}

void PceClusterHistograms(const PceTuning* t, int32_t category, PceRegionScratch* s) {
  const PceHueRange& hues = t->regionRanges[category];
  const PceHueRange& saturations = t->regionRanges[8 + category];
  const PceHueRange& values = t->regionRanges[16 + category];
  s->hueClusterCount = s->saturationClusterCount = s->valueClusterCount = 0;
  // Without value or saturation clusters no box can be built, so the remaining counts stay 0.
  if (!Cluster(s->value, values.low, values.high, false, s->total, s->valueClusters, &s->valueClusterCount)) return;
  if (!Cluster(s->saturation, saturations.low, saturations.high, false, s->total, s->saturationClusters,
               &s->saturationClusterCount)) {
    return;
  }
  // An empty hue range is accepted here, because grey samples form boxes without a hue cluster.
  Cluster(s->hue, hues.low, hues.high, true, s->total, s->hueClusters, &s->hueClusterCount);
}

// Scores each candidate by the cells it matches and keeps the best. Returns 1005 when there is no
// candidate or none matches a cell; the result's region list is then untouched.
int32_t PceFindRegion(const PceTuning* t, PceAnalysisWork* w, PceAnalysisResult* r, int32_t category,
                      PceRegionScratch* s) {
  PceClusterHistograms(t, category, s);
  CandidateBoxes(t, w, category, s);
  int32_t best = -1;
  int32_t bestScore = 0;
  uint8_t matched[kPceCells] = {};
  for (int32_t b = 0; b < s->candidateCount; ++b) {
    const int32_t score = MatchCells(t, w, s->candidates[b], category, s, matched);
    // On equal scores the later box wins. The cells are copied at once because the next candidate
    // overwrites matched.
    if (best < 0 || score >= bestScore) {
      best = b;
      bestScore = score;
      std::copy(matched, matched + kPceCells, s->cellMatch);
    }
  }
  if (best < 0 || bestScore == 0) return 1005;
  // Other categories also return 0, but leave only cellMatch behind and take no slot in the
  // result.
  if (category == 0 || category == 1 || category == 2 || category == 6) {
    InsertRegion(s->candidates[best], bestScore, category, r, s);
  }
  return 0;
}

// Recounts the cells that carry a region bit. Each channel is filtered by the other two and not by
// its own bounds, so samples just outside the box stay visible to the widening in PceRegionStats.
void PceRegionHistograms(const PceAnalysisWork* w, const PceAnalysisResult* r, int32_t category,
                         PceRegionScratch* s) {
  const int32_t slot = SlotOf(r, category);
  if (slot < 0) return;
  PceMemZero(s->hue, sizeof s->hue);
  PceMemZero(s->saturation, sizeof s->saturation);
  PceMemZero(s->value, sizeof s->value);
  s->hueCount = s->saturationCount = s->valueCount = 0;
  const int32_t* low = r->regionLow[slot];
  const int32_t* high = r->regionHigh[slot];
  auto inHue = [&](const PceHsvSample& p) { return p.hue >= 0 && InHue(p.hue, low[0], high[0]); };
  auto inSaturation = [&](const PceHsvSample& p) { return p.saturation >= low[1] && p.saturation < high[1]; };
  auto inValue = [&](const PceHsvSample& p) { return p.value >= low[2] && p.value < high[2]; };
  for (int32_t cell = 0; cell < kPceCells; ++cell) {
    if (s->cellRegionBits[cell] == 0) continue;
    ForEachSample(w, s, Cell(s, cell), [&](const PceHsvSample& p) {
      const bool grey = p.hue < 0;
      if (!grey && inSaturation(p) && inValue(p)) {
        ++s->hue[p.hue];
        ++s->hueCount;
      }
      if (inValue(p) && (grey || inHue(p))) {
        ++s->saturation[grey ? 0 : p.saturation];
        ++s->saturationCount;
      }
      if (inSaturation(p) && (grey || inHue(p))) {
        if (!grey) ++s->value[p.value];
        ++s->valueCount;
      }
    });
  }
}

// Needs the histograms from PceRegionHistograms. The mean and spread use the box's own bounds, not
// the widened ones stored beside them.
void PceRegionStats(const PceAnalysisWork* w, const PceAnalysisResult* r, int32_t category, PceRegionScratch* s) {
  const int32_t slot = SlotOf(r, category);
  if (slot < 0) return;
  PceRegionStatsRecord& stats = s->categoryStats[category];
  const int64_t area = static_cast<int64_t>(w->reducedColumns) * w->reducedRows;
  const uint32_t* histograms[3] = {s->hue, s->saturation, s->value};
  const uint32_t counts[3] = {s->hueCount, s->saturationCount, s->valueCount};
  for (int32_t c = 0; c < 3; ++c) {
    const uint32_t* h = histograms[c];
    uint32_t filled = 0;
    for (int32_t k = 0; k < (c == 0 ? 360 : 256); ++k) filled += h[k];
    // The bins are summed because the count alone does not show an empty histogram: grey samples
    // raise valueCount without filling a value bin.
    if (filled == 0) {
      stats.low[c] = stats.high[c] = stats.mean[c] = stats.spread[c] = 0;
      continue;
    }
    const int32_t bins = c == 0 ? 360 : 256;
    // Ten times the number of bins, so each step of distance demands a tenth of the average
    // samples per bin.
    const int32_t n = c == 0 ? 3600 : 2560;
    const int32_t low = r->regionLow[slot][c];
    const int32_t high = r->regionHigh[slot][c];
    stats.low[c] = WidenDown(h, low, area, n);
    stats.high[c] = WidenUp(h, high, bins - 1, area, n);
    stats.mean[c] = PceRangeMean(h, counts[c], bins, low, high);
    stats.spread[c] = PceRangeVariance(h, counts[c], bins, low, high);
  }
}

// Clears what belongs to one category. The samples, grid, face marks, cell fractions and category
// statistics stay, as they serve more than one category.
void PceResetCategory(PceRegionScratch* s) {
  PceMemZero(s->hue, sizeof s->hue);
  PceMemZero(s->saturation, sizeof s->saturation);
  PceMemZero(s->value, sizeof s->value);
  s->hueCount = s->saturationCount = s->valueCount = s->total = 0;
  PceMemZero(s->hueClusters, sizeof s->hueClusters);
  PceMemZero(s->saturationClusters, sizeof s->saturationClusters);
  PceMemZero(s->valueClusters, sizeof s->valueClusters);
  s->hueClusterCount = s->saturationClusterCount = s->valueClusterCount = 0;
  PceMemZero(s->candidates, sizeof s->candidates);
  s->candidateCount = 0;
  PceMemZero(s->cellMatch, sizeof s->cellMatch);
  PceMemZero(s->cellRegionBits, sizeof s->cellRegionBits);
}
