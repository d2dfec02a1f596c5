// One preparation pass of the executor: its settings, buffers and the five
// tone-table sets (the base curves of each channel and the colour-weighted
// green, sky, skin and red sets), widened for 16-bit images, with the user's
// point curves on top.

#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/math/PceSpline.h"
#include "driver/jobctl/engine/decision/PceToneControls.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>

namespace {

// The 8-bit tables hold quarter levels, so full scale is 4 * 255 = 1020.
constexpr int32_t kFull8 = 1020;

int32_t WindowHeight(int32_t level) { return level == 0 ? 0 : level < 2 ? 5 : level == 2 ? 7 : 21; }

bool AnyShift(const PceDecidedParams* d) {
  for (const auto& entry : d->colourRanges) {
    if (entry[0] != 0 || entry[1] != 0 || entry[2] != 0) return true;
  }
  return false;
}

// In each set built below knotBase is 4 * knotX, so a zero shift leaves the knot on the straight
// line to (255, 1020).
struct WeightedSet {
  int32_t index;
  const int32_t* shifts; // master, red, green, blue
  int32_t knotX;
  int32_t knotBase;
  uint32_t flag;
};

// Looks the base table up through a three-knot curve, so the base set must be built and not yet
// widened. With a red skin shift of 10 the knot is (192, 808), and a base entry of 768 gives index
// 770 >> 2 = 192 and so 808. Without channel shifts the table is not written and its flag is not
// set.
int32_t BuildWeightedSet(const WeightedSet& w, PceExecutor* e) {
  if (w.shifts[1] == 0 && w.shifts[2] == 0 && w.shifts[3] == 0) return 0;
  for (int32_t c = 0; c < 3; ++c) {
    PceSpline curve{{0, 0}, {w.knotX, w.knotBase + 4 * w.shifts[c + 1]}, {255, kFull8}};
    curve.Solve();
    const int32_t* base = e->sets[kPceSetBase].channel[c];
    int32_t* table = e->sets[w.index].channel[c];
    for (int32_t j = 0; j < 256; ++j) table[j] = std::clamp(curve.At((base[j] + 2) >> 2), 0, kFull8);
  }
  e->tableFlags |= w.flag;
  return 0;
}

// The refit knots for a table whose first c and last d entries repeat its
// end values (e = 255 - d); false when no rule applies.
bool RefitKnots(int32_t c, int32_t e, int32_t knots[5], int32_t* count) {
  // The first match wins. Each condition keeps the inner knots strictly between c and e, so x
  // still ascends when the callers move the end knots there. For c = 70 and e = 250 the first rule
  // fails on c < 64 and the second gives 0, 128, 192, 255.
  const int32_t rules[6][5] = {{0, 64, 128, 192, 255}, {0, 128, 192, 255, -1}, {0, 192, 255, -1, -1},
                               {0, 64, 128, 255, -1},  {0, 64, 255, -1, -1},   {0, 128, 255, -1, -1}};
  const bool apply[6] = {c < 64 && e > 192, c < 128 && e > 192, c < 192 && e > 192,
                         c < 64 && e > 128, c < 64 && e > 64,   c < 128 && e > 128};
  for (int32_t r = 0; r < 6; ++r) {
    if (!apply[r]) continue;
    *count = 0;
    for (int32_t k = 0; k < 5 && rules[r][k] >= 0; ++k) knots[(*count)++] = rules[r][k];
    return true;
  }
  return false;
}

// The caps hold c to 127 and 255 - d to at least 129, so the last rule in RefitKnots matches when
// no earlier one does.
void RepeatCounts(const int32_t* table, int32_t* c, int32_t* d) {
  *c = 0;
  *d = 0;
  for (int32_t j = 1; j <= 254; ++j) {
    *c += table[j] == table[0] ? 1 : 0;
    *d += table[j] == table[255] ? 1 : 0;
  }
  *c = std::min(*c, 127);
  *d = std::min(*d, 126);
}

struct Point {
  int32_t x, y;
};

// The user's points of one curve, sorted by x (a later point with an x
// already placed is dropped), those up to x 255, from (0, 0) on.
int32_t SortedUserPoints(const PceDecidedParams* d, int32_t curve, Point* out) {
  // The strict comparison below picks the earlier of two points with equal x: (128, 140), (64,
  // 50), (128, 90) become (0, 0), (64, 50), (128, 140). At most one point is added, so the
  // callers' arrays still have a place for an end point.
  const int32_t n = std::min<int32_t>(d->curvePointCount[curve], kPceMaxCurvePoints);
  Point given[kPceMaxCurvePoints];
  for (int32_t k = 0; k < n; ++k) given[k] = {d->curveX[curve][k], d->curveY[curve][k]};
  bool used[kPceMaxCurvePoints] = {};
  Point sorted[kPceMaxCurvePoints];
  int32_t count = 0;
  for (int32_t placed = 0; placed < n; ++placed) {
    int32_t smallest = -1;
    for (int32_t k = 0; k < n; ++k) {
      if (!used[k] && (smallest < 0 || given[k].x < given[smallest].x)) smallest = k;
    }
    used[smallest] = true;
    if (count > 0 && given[smallest].x == sorted[count - 1].x) continue;
    sorted[count++] = given[smallest];
  }
  int32_t kept = 0;
  while (kept < count && sorted[kept].x <= 255) ++kept;
  int32_t total = 0;
  if (kept == 0 || sorted[0].x != 0) out[total++] = {0, 0};
  for (int32_t k = 0; k < kept; ++k) out[total++] = sorted[k];
  return total;
}

// Two points form a line whose distance from 4 * j is added to the table; with more points, the
// table's values are looked up through a spline. For (0, 0) and (255, 200), dy is 800 and entry 51
// changes by 160 - 204 = -44.
void ApplyCurve8(const Point* given, int32_t count, int32_t* table) {
  Point p[kPceMaxCurvePoints + 2];
  for (int32_t k = 0; k < count; ++k) p[k] = {given[k].x, 4 * given[k].y};
  if (p[count - 1].x != 255) p[count++] = {255, kFull8};
  if (count == 2) {
    const int64_t dy = p[1].y - p[0].y;
    const int64_t dx = p[1].x - p[0].x;
    for (int32_t j = 0; j < 256; ++j) {
      table[j] = static_cast<int32_t>(std::clamp<int64_t>(table[j] + dy * j / dx - dy * p[0].x / dx + p[0].y - 4 * j, 0, kFull8));
    }
    return;
  }
  PceSpline curve;
  for (int32_t k = 0; k < count; ++k) curve.Add(p[k].x, p[k].y);
  curve.Solve();
  for (int32_t j = 0; j < 256; ++j) table[j] = std::clamp(curve.At(table[j] >> 2), 0, kFull8);
}

// Here a spline too is added as its distance from the identity at index j. The line needs 64-bit
// products, since dy * j can reach 65535 * 65535.
void ApplyCurve16(const Point* given, int32_t count, int32_t* table) {
  Point p[kPceMaxCurvePoints + 2];
  for (int32_t k = 0; k < count; ++k) p[k] = {256 * given[k].x, 256 * given[k].y};
  // Level 255 must land on 65535, not on 256 * 255 = 65280, so both coordinates of such an end
  // point get 255 more.
  if (given[count - 1].x == 255) {
    p[count - 1] = {65535, 256 * given[count - 1].y + 255};
  } else {
    p[count++] = {65535, 65535};
  }
  if (count == 2) {
    const int64_t dy = p[1].y - p[0].y;
    const int64_t dx = p[1].x - p[0].x;
    for (int32_t j = 0; j < 65536; ++j) {
      table[j] = static_cast<int32_t>(std::clamp<int64_t>(table[j] + dy * j / dx - dy * p[0].x / dx + p[0].y - j, 0, 65535));
    }
    return;
  }
  PceSpline curve;
  for (int32_t k = 0; k < count; ++k) curve.Add(p[k].x, p[k].y);
  curve.Solve();
  for (int32_t j = 0; j < 65536; ++j) table[j] = std::clamp(table[j] + curve.At(j) - j, 0, 65535);
}

} // namespace

// Zero means unset: such a value gets its default, while others carry over from earlier passes.
int32_t PceResetGridSettings(PceTuning* t) {
  for (int32_t& word : t->execution.cleared) word = 0;
  if (t->execution.gridNodeCount == 0) t->execution.gridNodeCount = 17;
  if (t->execution.gridThreshold == 0.0) t->execution.gridThreshold = 0.4;
  return 0;
}

// The end knots move in to where the flat runs stop. With levels at 0 up to entry 10 and at 255
// from entry 250, c is 10 and e is 250, so the spline runs from (10, 0) to (250, 1020); the clamp
// holds what lies outside.
int32_t PceSmoothTone8(const int32_t* levels, int32_t* table) {
  int32_t c = 0, d = 0;
  RepeatCounts(levels, &c, &d);
  const int32_t e = 255 - d;
  int32_t xs[5];
  int32_t count = 0;
  if (!RefitKnots(c, e, xs, &count)) return 0;
  PceSpline curve;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = xs[k] == 0 ? c : xs[k] == 255 ? e : xs[k];
    const int32_t from = xs[k] == 0 ? 0 : xs[k];
    curve.Add(at, 4 * levels[from]);
  }
  curve.Solve();
  for (int32_t j = 0; j < 256; ++j) table[j] = std::clamp(curve.At(j), 0, kFull8);
  return 0;
}

// Works in place: the knots are taken from the 8-bit table in the first 256 entries before 65536
// entries overwrite it, so a table may be widened only once. For a table that reaches full scale
// the top knot is 64 * 1020 + 255 = 65535.
int32_t PceSmoothTone16(int32_t* table) {
  int32_t c = 0, d = 0;
  RepeatCounts(table, &c, &d);
  int32_t xs[5];
  int32_t count = 0;
  if (!RefitKnots(c, 255 - d, xs, &count)) return 0;
  PceSpline curve;
  for (int32_t k = 0; k < count; ++k) {
    switch (xs[k]) {
      case 0: curve.Add(256 * c, 64 * table[0]); break;
      case 255: curve.Add(65535 - 256 * d, 64 * table[255] + 255); break;
      default: curve.Add(256 * xs[k], 64 * table[xs[k]]); break;
    }
  }
  curve.Solve();
  for (int32_t j = 0; j < 65536; ++j) table[j] = std::clamp(curve.At(j), 0, 65535);
  return 0;
}

int32_t PceBuildBaseSet(const PceTuning*, const PceDecidedParams* dp, PceExecutor* e) {
  for (int32_t c = 0; c < 3; ++c) {
    // With both sums held to 127 at most, d is at least 255 - 127 - 127 = 1 and can be divided by.
    const int32_t b = std::clamp(dp->blackPoint[0] + dp->blackPoint[c + 1], -128, 127);
    const int32_t w = std::clamp(dp->whiteReduction[0] + dp->whiteReduction[c + 1], -128, 127);
    const int32_t d = 255 - b - w;
    int32_t levels[256];
    for (int32_t j = 0; j < 256; ++j) {
      // Maps b to 0 and 255 - w to 255. With b = 10 and w = 5, d is 240, and entry 250 gives
      // 265.625 - 10.625 = 255.
      const double v = j * (255.0 / d) + (-255.0 * b) / d;
      levels[j] = static_cast<int32_t>(std::clamp(v, 0.0, 255.0));
    }
    // The tone builders go on with straight segments when a spline cannot
    // have its memory.
    int32_t controls[3];
    PceToneControls(dp->contrast, dp->brightness, dp->highlightShift[c + 1], dp->gammaAdjustment, controls, e->work);
    PceSpline curve{{0, 0}, {64, controls[0]}, {128, controls[1]}, {192, controls[2]}, {255, 255}};
    curve.Solve();
    for (int32_t& v : levels) v = std::clamp(curve.At(v), 0, 255);
    int32_t* table = e->sets[kPceSetBase].channel[c];
    PceSmoothTone8(levels, table);
    // The offset is in whole levels, hence the factor 4. Added after the smoothing, it has no
    // influence on the choice of knots.
    if (const int32_t k = dp->channelOffset[c + 1]; k != 0) {
      for (int32_t j = 0; j < 256; ++j) table[j] = std::clamp(table[j] + 4 * k, 0, kFull8);
    }
  }
  return 0;
}

int32_t PceBuildGreenSet(const PceTuning*, const PceDecidedParams* d, PceExecutor* e) {
  return BuildWeightedSet({kPceSetGreen, d->greenShift, 64, 256, kPceGreenSetBuilt}, e);
}

int32_t PceBuildSkySet(const PceTuning*, const PceDecidedParams* d, PceExecutor* e) {
  return BuildWeightedSet({kPceSetSky, d->skyShift, 192, 768, kPceSkySetBuilt}, e);
}

int32_t PceBuildSkinSet(const PceTuning*, const PceDecidedParams* d, PceExecutor* e) {
  return BuildWeightedSet({kPceSetSkin, d->skinShift, 192, 768, kPceSkinSetBuilt}, e);
}

int32_t PceBuildRedSet(const PceTuning*, const PceDecidedParams* d, PceExecutor* e) {
  return BuildWeightedSet({kPceSetRed, d->redShift, 128, 512, kPceRedSetBuilt}, e);
}

// Must run after the weighted sets, which read the base table as quarter levels, and before the
// user's curves, which need 65536 entries for 16-bit images. The base set has no flag, so it is
// exempt from the test.
int32_t PceWidenTables16(const PceTuning*, const PceDecidedParams*, PceExecutor* e) {
  const uint32_t flags[kPceSetCount] = {0, kPceGreenSetBuilt, kPceSkySetBuilt, kPceSkinSetBuilt, kPceRedSetBuilt};
  for (int32_t s = 0; s < kPceSetCount; ++s) {
    if (s != kPceSetBase && (e->tableFlags & flags[s]) == 0) continue;
    for (int32_t* table : e->sets[s].channel) PceSmoothTone16(table);
  }
  return 0;
}

// Changes the base set alone; the weighted sets were derived earlier and do not contain the user's
// points. A channel without points keeps its table.
int32_t PceApplyUserCurves(const PceImageInfo* info, const PceDecidedParams* d, PceExecutor* e) {
  for (int32_t c = 0; c < 3; ++c) {
    if (d->curvePointCount[c + 1] == 0) continue;
    Point points[kPceMaxCurvePoints + 2];
    const int32_t count = SortedUserPoints(d, c + 1, points);
    int32_t* table = e->sets[kPceSetBase].channel[c];
    if (info->bitsPerSample == 16) {
      ApplyCurve16(points, count, table);
    } else {
      ApplyCurve8(points, count, table);
    }
  }
  return 0;
}

int32_t PcePrepareExecutor(const PceImageInfo* info, PceTuning* t, PceDecidedParams* d, PceExecutor* e) {
  if (info == nullptr) return PCE_EXEC_BAD_IMAGE_INFO;
  if (d == nullptr) return PCE_EXEC_NO_DECIDED;
  if (e == nullptr) return PCE_EXEC_NO_EXECUTOR;
  // Blocks of an earlier pass that failed half-way are not lost by the zeroing.
  PceFreeExecutorTables(e);
  PceMemZero(e, sizeof *e);
  PceClampToneParams(d);
  if (info->presetKind < 0 || info->presetKind > 2) return PCE_EXEC_BAD_IMAGE_INFO;
  PceResetGridSettings(t);
  e->noiseLevel = d->noiseLevel;
  e->windowHeight = WindowHeight(d->noiseLevel);
  e->sharpenAmount = d->sharpnessAmount;
  e->sharpenThreshold = d->sharpnessRadius;
  for (int32_t i = 0; i < 256; ++i) e->work[256 + i] = i;
  // Hundredths become rounded 128ths: 100 gives 12850 / 100 = 128 and 25 gives 32.
  for (int32_t k = 0; k < 4; ++k) e->saturationGain[k] = (d->saturation[k] * 128 + 50) / 100;
  if (int32_t r = PceSetChannelOrder(info, e); r != 0) return r;
  // With zero casts the weights add up to 128, in about the usual luminance shares of 0.30, 0.59
  // and 0.11.
  e->monochromeWeight[0] = 38 + d->cast[1];
  e->monochromeWeight[1] = 76 + d->cast[2];
  e->monochromeWeight[2] = 14 + d->cast[3];
  if (AnyShift(d)) t->execution.flags |= kPceExecColourRanges;
  if (int32_t r = PceAllocExecutorBuffers(info, t, d, e); r != 0) return r;
  // The base set comes first because the other four are computed from it; those four do not read
  // one another.
  PceBuildBaseSet(t, d, e);
  PceBuildSkinSet(t, d, e);
  PceBuildGreenSet(t, d, e);
  PceBuildSkySet(t, d, e);
  PceBuildRedSet(t, d, e);
  if (info->bitsPerSample == 16) PceWidenTables16(t, d, e);
  PceApplyUserCurves(info, d, e);
  // Tint takes precedence: the range flag is dropped and no range tables are built.
  if (t->execution.flags & kPceExecTint) {
    t->execution.flags &= ~kPceExecColourRanges;
  } else if (t->execution.flags & kPceExecColourRanges) {
    PceBuildRangeTables(info, t, d, e);
  }
  // The grid comes last because it samples the finished base tables, user's curves included.
  if (t->execution.flags & kPceExecGridRequest) return PceBuildGridLut(t, d, e);
  return 0;
}
