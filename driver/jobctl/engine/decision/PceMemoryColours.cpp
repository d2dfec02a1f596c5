// Memory colours: the green, sky and bright low-saturation regions of the
// analysis become colour ranges that move them toward remembered colours;
// and the user's own colour ranges in the same entry form.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "driver/jobctl/engine/PceUserAdjustments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The sixteen values of a colour-range entry.
enum RangeField : int32_t {
  // Shifts come first, then the bounds, then the feather widths outside them. Both the memory
  // colours and the user's ranges fill this layout, so the order must match whatever reads
  // colourRanges.
  kHueShift, kSaturationShift, kValueShift,
  kHueLow, kHueHigh, kSaturationLow, kSaturationHigh, kValueLow, kValueHigh,
  kHueFeatherLow, kHueFeatherHigh, kSaturationFeatherLow, kSaturationFeatherHigh, kValueFeatherLow,
  kValueFeatherHigh, kKind,
};

using Entry = int32_t[16];

int32_t Sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
int32_t Root(int64_t v) { return static_cast<int32_t>(std::sqrt(static_cast<double>(v))); }

// Value comes before saturation, as in the conversion calls, while the region means hold hue,
// saturation, value.
struct Hsv {
  int32_t hue, value, saturation;
};

// A colour given in HSV, through the tone tables and back to HSV.
Hsv ThroughTables(int32_t hue, int32_t value, int32_t saturation, const PceToneTables* t) {
  int32_t r = 0, g = 0, b = 0;
  PceHsvToRgb(hue, value, saturation, &r, &g, &b);
  Hsv out{};
  PceRgbToHsv(t->channel[0][std::clamp(r, 0, 255)], t->channel[1][std::clamp(g, 0, 255)],
              t->channel[2][std::clamp(b, 0, 255)], &out.hue, &out.value, &out.saturation);
  return out;
}

// Value differences count double against hue and saturation. The first candidate wins a tie.
int32_t Nearest(const int32_t* preset, int32_t category, const Hsv& c) {
  int32_t best = 0;
  int64_t bestDistance = 0;
  for (int32_t i = 0; i < 5; ++i) {
    const int64_t ds = preset[PceMemoryWord(kMrSourceSaturation, category, i)] - c.saturation;
    const int64_t dh = preset[PceMemoryWord(kMrSourceHue, category, i)] - c.hue;
    const int64_t dv = preset[PceMemoryWord(kMrSourceValue, category, i)] - c.value;
    const int64_t distance = ds * ds / 2 + dh * dh / 2 + dv * dv;
    if (i == 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// Turns a hue difference into the shorter way round the circle: 350 becomes -10.
int32_t ShortWay(int32_t d) {
  if (d > 180) return d - 360;
  if (d < -180) return d + 360;
  return d;
}

// The slot's bounds through the tone tables. The corners are converted with
// the saturation bound in the place of the value and the reverse, as the
// memory-colour table was tuned that way.
void Bounds(const PceAnalysisResult* r, int32_t slot, const PceToneTables* tables, int32_t* e) {
  const int32_t* low = r->regionLow[slot];
  const int32_t* high = r->regionHigh[slot];
  const Hsv a = ThroughTables(low[0], low[1], low[2], tables);
  const Hsv b = ThroughTables(high[0], high[1], high[2], tables);
  // A bound that turns grey in the tables has no hue, so the hue it had before is kept.
  e[kHueLow] = a.hue < 0 ? low[0] : a.hue;
  e[kSaturationLow] = a.value;
  e[kValueLow] = a.saturation;
  e[kHueHigh] = b.hue < 0 ? high[0] : b.hue;
  e[kSaturationHigh] = b.value;
  e[kValueHigh] = b.saturation;
  // Reads the value shift, so the caller must set it before calling. When the range is not being
  // darkened, very dark and nearly grey colours are kept out of it.
  if (e[kValueShift] >= 0) {
    e[kValueLow] = std::max(e[kValueLow], 25);
    e[kSaturationLow] = std::max(e[kSaturationLow], 25);
  }
}

Hsv MeanThroughTables(const PceAnalysisResult* r, int32_t slot, const PceToneTables* tables) {
  const int32_t* mean = r->regionMean[slot];
  Hsv c = ThroughTables(mean[0], mean[2], mean[1], tables);
  if (c.hue < 0) c.hue = mean[0];
  return c;
}

// Moves a green region part of the way toward the candidate nearest its mean, taken after the tone
// tables. The square roots damp large differences: a hue gap of 25 gives 10, and with gain 24 a
// shift of 10 * 24 * 10 / 255 = 9.
void GreenEntry(const int32_t* preset, const PceFeatureLevels* levels, const PceAnalysisResult* r, int32_t slot,
                int32_t category, const PceToneTables* tables, int32_t* e) {
  const Hsv c = MeanThroughTables(r, slot, tables);
  const int32_t i = Nearest(preset, category, c);
  auto word = [&](int32_t row) { return preset[PceMemoryWord(row, category, i)]; };
  const int32_t dh = ShortWay(word(kMrTargetHue) - c.hue);
  const int32_t ds = word(kMrTargetSaturation) - c.saturation;
  const int32_t dv = word(kMrTargetValue) - c.value;
  const int32_t ch = Sign(dh) * Root(4 * int64_t{std::abs(dh)});
  const int32_t cs = Sign(ds) * Root(2 * int64_t{std::abs(ds)});
  const int32_t cv = Sign(dv) * Root(2 * int64_t{std::abs(dv)});
  e[kHueShift] = ch * word(kMrHueGain) * 10 / 255;
  e[kSaturationShift] = cs * word(kMrSaturationGain) * 10 / 255;
  e[kValueShift] = cv * word(kMrValueGain) * 5 * 2 / 255;
  // PceMemoryColours goes on only with flag bit 1 set, so this halving applies to every entry it
  // makes. Dividing by 510 halves the value shift in the same way.
  if (levels->flags != 0) {
    e[kHueShift] /= 2;
    e[kSaturationShift] /= 2;
    e[kValueShift] = word(kMrValueGain) * cv * 5 * 2 / 510;
  }
  Bounds(r, slot, tables, e);
  // Length of the whole shift; a stronger move gets wider feathers. Shifts of 4, 0, 3 give x = 5
  // and feathers of 130, 50 and 110.
  const int32_t x = Root(int64_t{e[kHueShift]} * e[kHueShift] + int64_t{e[kSaturationShift]} * e[kSaturationShift] +
                         int64_t{e[kValueShift]} * e[kValueShift]);
  e[kHueFeatherLow] = e[kHueFeatherHigh] = 10 * x + 20 * std::abs(e[kHueShift]);
  e[kSaturationFeatherLow] = e[kSaturationFeatherHigh] = 10 * x + 20 * std::abs(e[kSaturationShift]);
  e[kValueFeatherLow] = e[kValueFeatherHigh] = 10 * x + 20 * std::abs(e[kValueShift]);
  e[kKind] = 1;
}

// Like GreenEntry, but the chosen candidate also limits which way hue and saturation may move, and
// value is not shifted in the end.
void SkyEntry(const int32_t* preset, const PceFeatureLevels* levels, const PceAnalysisResult* r, int32_t slot,
              int32_t category, const PceToneTables* tables, int32_t* e) {
  const Hsv c = MeanThroughTables(r, slot, tables);
  const int32_t i = Nearest(preset, category, c);
  auto word = [&](int32_t row) { return preset[PceMemoryWord(row, category, i)]; };
  const int32_t dh = ShortWay(word(kMrTargetHue) - c.hue);
  const int32_t ds = word(kMrTargetSaturation) - c.saturation;
  const int32_t dv = word(kMrTargetValue) - c.value;
  const int64_t ah = std::abs(dh);
  const int64_t as = std::abs(ds);
  int32_t ch = 0;
  // Candidates 0 and 4 can only raise the hue, 2 and 3 only lower it; 1 moves either way but with
  // a weaker root.
  switch (i) {
    case 0:
    case 4: ch = dh > 0 ? Root(4 * ah) : 0; break;
    case 1: ch = Sign(dh) * Root(ah); break;
    case 2: ch = dh < 0 ? -Root(2 * ah) : 0; break;
    default: ch = dh < 0 ? -Root(4 * ah) : 0; break;
  }
  // Candidates 2 and 3 leave saturation alone, and 0 may only raise it.
  int32_t cs = 0;
  if (i == 0) cs = ds > 0 ? Root(2 * as) : 0;
  if (i == 1) cs = Sign(ds) * Root(as);
  if (i == 4) cs = Sign(ds) * Root(2 * as);
  const int32_t cv = Sign(dv) * Root(2 * int64_t{std::abs(dv)});
  // Divided by 100 rather than 255, so the same gain moves hue about two and a half times as far
  // as in GreenEntry.
  e[kHueShift] = ch * word(kMrHueGain) * 10 / 100;
  e[kSaturationShift] = cs * word(kMrSaturationGain) * 10 / 255;
  e[kValueShift] = cv * word(kMrValueGain) * 10 / 255;
  if (levels->flags != 0) {
    e[kHueShift] /= 2;
    e[kSaturationShift] /= 2;
    e[kValueShift] /= 2;
  }
  Bounds(r, slot, tables, e);
  // Cleared only after Bounds, which still needs the sign of the computed shift to decide on its
  // floors.
  e[kValueShift] = 0;
  // Hue and saturation -6 and 0 give 36 / 3 = 12 and d = 3, so the feathers are 90, 30 and 30.
  const int32_t d = Root((int64_t{e[kHueShift]} * e[kHueShift] + int64_t{e[kSaturationShift]} * e[kSaturationShift]) / 3);
  e[kHueFeatherLow] = e[kHueFeatherHigh] = 10 * (std::abs(e[kHueShift]) + d);
  e[kSaturationFeatherLow] = e[kSaturationFeatherHigh] = 10 * (std::abs(e[kSaturationShift]) + d);
  e[kValueFeatherLow] = e[kValueFeatherHigh] = 10 * d;
  e[kKind] = 2;
}

// Bright low-saturation areas of a flash picture: their bounds are already
// percentages, so they are not converted again.
void BrightEntry(int32_t* e) {
  // Covers every hue and the full saturation range at values 95 to 100, taking 5 off saturation
  // and 10 off value. Kind 6 marks it as already in percent.
  const int32_t values[16] = {0, -5, -10, 0, 359, 0, 100, 95, 100, 50, 50, 50, 50, 40, 40, 6};
  std::copy(values, values + 16, e);
}

bool HasShift(const int32_t* e) { return e[kHueShift] != 0 || e[kSaturationShift] != 0 || e[kValueShift] != 0; }

struct Interval {
  int32_t low, high;
};

// Widens a range by half its feather on each side, so two ranges count as meeting before their
// cores touch.
Interval Widened(const int32_t* e, int32_t low, int32_t high, int32_t featherLow, int32_t featherHigh) {
  return {e[low] - e[featherLow] / 2, e[high] + e[featherHigh] / 2};
}

bool Meet(const Interval& a, const Interval& b) { return a.low <= b.high && b.low <= a.high; }

// Decides whether a later entry overlaps one already kept. Value and saturation must both meet;
// hue is compared last.
bool Conflicts(const int32_t* later, const int32_t* kept) {
  const Interval values[2] = {Widened(later, kValueLow, kValueHigh, kValueFeatherLow, kValueFeatherHigh),
                              Widened(kept, kValueLow, kValueHigh, kValueFeatherLow, kValueFeatherHigh)};
  const Interval saturations[2] = {
      Widened(later, kSaturationLow, kSaturationHigh, kSaturationFeatherLow, kSaturationFeatherHigh),
      Widened(kept, kSaturationLow, kSaturationHigh, kSaturationFeatherLow, kSaturationFeatherHigh)};
  if (!Meet(values[0], values[1]) || !Meet(saturations[0], saturations[1])) return false;
  const int32_t sl = saturations[0].low;
  const int32_t sh = saturations[0].high;
  // A saturation range that has 0 or 1 as a bound or straddles 0 takes in greys, where hue means
  // nothing, so overlap in value and saturation is enough.
  if (sl == 0 || sl == 1 || sh == 0 || sh == 1) return true;
  if ((sl < 1 && sl <= sh && sh > 0) || (sh <= sl && sl < 1) || (0 < sh && sh <= sl)) return true;
  return Meet(Widened(later, kHueLow, kHueHigh, kHueFeatherLow, kHueFeatherHigh),
              Widened(kept, kHueLow, kHueHigh, kHueFeatherLow, kHueFeatherHigh));
}

// Moves the low bound to the feather width, so the feather runs out exactly at saturation 0. Low
// 30, feather 100 and shift 4 give 70 * 4 / 100 = 2, above 0, so low becomes 100. The high bound
// is raised with it to keep the range in order.
void SettleSaturationLow(int32_t* e) {
  const int32_t f = e[kSaturationFeatherLow];
  if (f != 0 && (f - e[kSaturationLow]) * e[kSaturationShift] / f > 0) {
    e[kSaturationLow] = f;
    e[kSaturationHigh] = std::max(e[kSaturationHigh], f);
  } else if (f == 0 && e[kSaturationLow] < 0) {
    e[kSaturationLow] = 1;
    e[kSaturationHigh] = std::max(e[kSaturationHigh], 1);
  }
}

} // namespace

// Runs in three passes: make an entry per usable region, keep those that shift something and do
// not conflict, then convert and store them. Earlier regions take priority, since a later entry is
// dropped when it meets a kept one.
int32_t PceMemoryColours(const PceImageInfo* info, const PceTuning* t, const PceFeatureLevels* levels,
                         const PceAnalysisResult* r, PceDecidedParams* d, const PceToneTables* tables) {
  d->memoryRangeCount = 0;
  // Needs a scene, flag bit 1 set and bit 0 clear. The count is already 0 by now, but the stored
  // ranges are not cleared on this path.
  if (levels->sceneKind == 0 || (levels->flags & 2) == 0 || (levels->flags & 1) != 0) return 0;
  Entry made[8] = {};
  int32_t madeCount = 0;
  // The local arrays and the stored ranges hold eight entries, whatever the analysis reports.
  for (int32_t n = 0; n < std::min(r->regionCount, 8); ++n) {
    const int32_t category = r->regionCategory[n];
    if (r->regionCells[n] <= 0 || category < 0) continue;
    // The slot is claimed only at the end of the loop body, so a continue leaves it for the next
    // region. Category 0 claims one with all zeros, which HasShift drops later.
    int32_t* e = made[madeCount];
    switch (category) {
      case 0: break;
      case 1: GreenEntry(t->preset, levels, r, n, category, tables, e); break;
      case 2: SkyEntry(t->preset, levels, r, n, category, tables, e); break;
      case 6:
        if (!PceFlashRule(info, r)) continue;
        BrightEntry(e);
        break;
      default: continue;
    }
    ++madeCount;
  }
  Entry kept[8] = {};
  int32_t keptCount = 0;
  for (int32_t k = 0; k < madeCount; ++k) {
    const int32_t* e = made[k];
    if (!HasShift(e)) continue;
    bool conflict = false;
    for (int32_t j = 0; j < keptCount && !conflict; ++j) conflict = Conflicts(e, kept[j]);
    if (conflict) continue;
    std::copy(e, e + 16, kept[keptCount]);
    // Settled only once the entry is accepted, so later entries are tested against the adjusted
    // bounds.
    SettleSaturationLow(kept[keptCount]);
    ++keptCount;
  }
  for (int32_t k = 0; k < keptCount; ++k) {
    int32_t* e = kept[k];
    if (e[kKind] != 6) {
      // Brings the bounds from a scale of 256 to percent, so 128 becomes 50 and 255 becomes 99.
      // The feathers are not converted.
      for (int32_t field : {kSaturationLow, kSaturationHigh, kValueLow, kValueHigh}) e[field] = e[field] * 100 >> 8;
    }
    std::copy(e, e + 16, d->colourRanges[k]);
  }
  // Clears the unused places so that no range from an earlier decision remains.
  for (int32_t k = keptCount; k < 8; ++k) std::fill(d->colourRanges[k], d->colourRanges[k] + 16, 0);
  d->memoryRangeCount = keptCount;
  return 0;
}

// Each user component has four ascending points: outer low, inner low, inner high, outer high. The
// inner pair becomes the bounds and the gaps to the outer pair the feathers. All sixteen fields
// are written, so e needs no clearing first.
int32_t PceUserColourRange(const PceUserRange* range, int32_t* e) {
  if (e == nullptr) return PCE_DECISION_NO_DECIDED;
  if (range == nullptr) return 1101;
  // Hue may pass through 0 between two points: from 350 to 10 is -340, which becomes 20.
  auto hueFeather = [](int32_t from, int32_t to) { return to - from < 0 ? to - from + 360 : to - from; };
  e[kHueShift] = range->hueShift;
  e[kSaturationShift] = range->saturationShift;
  e[kValueShift] = range->valueShift;
  e[kHueLow] = range->hue[1];
  e[kHueHigh] = range->hue[2];
  e[kSaturationLow] = range->saturation[1];
  e[kSaturationHigh] = range->saturation[2];
  e[kValueLow] = range->value[1];
  e[kValueHigh] = range->value[2];
  e[kHueFeatherLow] = hueFeather(range->hue[0], range->hue[1]);
  e[kHueFeatherHigh] = hueFeather(range->hue[2], range->hue[3]);
  e[kSaturationFeatherLow] = range->saturation[1] - range->saturation[0];
  e[kSaturationFeatherHigh] = range->saturation[3] - range->saturation[2];
  e[kValueFeatherLow] = range->value[1] - range->value[0];
  e[kValueFeatherHigh] = range->value[3] - range->value[2];
  e[kKind] = 0;
  return 0;
}
