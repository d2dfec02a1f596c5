// The per-pixel colour chain: tint, base tone tables, the colour-weighted
// tone sets, saturation, colour ranges in a hue/saturation/value space, and
// the 2 x 2 dither back to 8 bits. It runs at the look-up grid's nodes, not
// over the image.

#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>

namespace {

// 255 * 4: inside the chain, levels carry two more bits than the output, and the dither spends
// them.
constexpr int32_t kFull = 1020;

struct RangeDepth {
  int32_t hueEntries;
  int32_t saturationEntries;
  int32_t valueEntries;
  int32_t fullWeight;
  bool wide;
};

int32_t ScaleShift(int32_t v, int32_t positive, int32_t negative, int32_t over) {
  return v * (v < 0 ? negative : positive) / over;
}

// Weight over the hue circle: it rises from the outer to the inner start, stays full between the
// inner bounds and falls to the outer end. Either side may cross 0, and then k is added to its
// width.
void HueTable(const int32_t* p, const RangeDepth& depth, int32_t* table) {
  const int64_t k = depth.hueEntries;
  const int64_t a = depth.fullWeight;
  const int64_t hs = p[kRpHueStart], h0 = p[kRpHueInnerStart], h1 = p[kRpHueInnerEnd], he = p[kRpHueEnd];
  for (int64_t l = 0; l < k; ++l) {
    int64_t rise = 0;
    // With k = 360, a start at 350 and an inner start at 10, the width is 10 - 350 + 360 = 20; for
    // a = 256, hue 355 gets 256 * 5 / 20 = 64 and hue 0 gets 128.
    if (h0 < hs) {
      if (l < h0) rise = a * (l - hs + k) / (h0 - hs + k);
      else if (l >= hs) rise = a * (l - hs) / (h0 - hs + k);
    } else if (hs <= l && l < h0) {
      rise = a * (l - hs) / (h0 - hs);
    }
    int64_t fall = 0;
    if (he < h1) {
      if (l <= he) fall = a * (he - l) / (he - h1 + k);
      else if (l > h1) fall = a * (he - l + k) / (he - h1 + k);
    } else if (h1 < l && l <= he) {
      fall = a * (he - l) / (he - h1);
    }
    int64_t v = std::max(rise, fall);
    // The ramps stop short of the plateau, which is set here; the second test covers one that
    // crosses 0.
    if ((h0 <= l && l <= h1) || (h1 < h0 && (l >= h0 || l <= h1))) v = a;
    table[l] = static_cast<int32_t>(v);
  }
}

// The peak is half of fullWeight. Equal bounds make a hard edge: the branch of that ramp is then
// not reached, so nothing is divided by zero.
void Trapezoid(const int32_t* bounds, int32_t entries, int32_t fullWeight, int32_t* table) {
  const int64_t a = fullWeight;
  const int64_t s0 = bounds[0], s1 = bounds[1], s2 = bounds[2], s3 = bounds[3];
  for (int64_t l = 0; l < entries; ++l) {
    int64_t v = 0;
    if (l < s0) v = 0;
    else if (l < s1) v = (a * (l - s0) / (s1 - s0)) >> 1;
    else if (l <= s2) v = a >> 1;
    else if (l <= s3) v = (a - a * (l - s2) / (s3 - s2)) >> 1;
    table[l] = static_cast<int32_t>(v);
  }
}

// The parameters of one active range from its decided entry.
void RangeParams(const int32_t* entry, const RangeDepth& depth, int32_t* p) {
  const int32_t percent = depth.wide ? 65535 : 255;
  p[kRpHueShift] = depth.wide ? ScaleShift(entry[0], 32767, 32768, 180) : entry[0];
  p[kRpSaturationShift] = depth.wide ? ScaleShift(entry[1], 32767, 32768, 100) : ScaleShift(entry[1], 255, 256, 100);
  p[kRpValueShift] = depth.wide ? ScaleShift(entry[2], 32767, 32768, 100) : ScaleShift(entry[2], 255, 256, 100);
  // Hues are brought back onto the circle, and HueTable recognises a crossing by the reversed
  // order: an inner start of -10 becomes 350, and an edge of 20 puts the start at 330; an inner
  // end of 350 with an edge of 30 ends at 20.
  int32_t innerStart = entry[3] < 0 ? entry[3] + 360 : entry[3];
  int32_t start = innerStart - entry[9];
  if (start < 0) start += 360;
  int32_t innerEnd = entry[4] > 360 ? entry[4] - 360 : entry[4];
  int32_t end = entry[4] + entry[10];
  if (end > 360) end -= 360;
  const int32_t hues[4] = {start, innerStart, innerEnd, end};
  for (int32_t k = 0; k < 4; ++k) p[kRpHueStart + k] = depth.wide ? hues[k] * 65536 / 360 : hues[k];
  // The bounds are stored in order as four consecutive parameters, since PceBuildRangeTables hands
  // Trapezoid the address of the first. As percent of 255, an inner range of 20 to 80 becomes 51
  // to 204.
  const int32_t saturations[4] = {entry[5] - entry[11], entry[5], entry[6], entry[6] + entry[12]};
  const int32_t values[4] = {entry[7] - entry[13], entry[7], entry[8], entry[8] + entry[14]};
  for (int32_t k = 0; k < 4; ++k) {
    p[kRpSaturationStart + k] = saturations[k] * percent / 100;
    p[kRpValueStart + k] = values[k] * percent / 100;
  }
}

// A sixth of the circle is 240 steps. The lambda rounds to nearest by adding half of d with the
// sign of the difference; d must not be 0. For (1020, 510, 0) it gives (122400 + 510) / 1020 =
// 120, halfway from red to yellow.
int32_t Hue1440(int32_t r, int32_t g, int32_t b, int32_t mx, int32_t d) {
  auto part = [d](int32_t diff, bool rising) { return (240 * diff + (rising ? d / 2 : -(d / 2))) / d; };
  int32_t hue = 0;
  if (r == mx) {
    hue = part(g - b, b < g);
  } else if (g == mx) {
    hue = 480 + part(b - r, r < b);
  } else {
    hue = 960 + part(r - g, g < r);
  }
  if (hue < 0) hue += 1440;
  if (hue > 1439) hue -= 1440;
  return hue;
}

// Ranges are weighed on the incoming pixel and their shifts summed, so their order does not
// matter. A pixel with no weight in any range is left as it is, without the rounding of a trip
// through hue, saturation and value.
void ColourRanges(const PceExecutor* e, int32_t* r, int32_t* g, int32_t* b) {
  const int32_t mx = std::max({*r, *g, *b});
  const int32_t mn = std::min({*r, *g, *b});
  int32_t s = 0;
  int32_t hue = -1;
  if (mx != 0 && mx != mn) {
    const int32_t d = mx - mn;
    s = (mx / 2 + kFull * d) / mx;
    hue = Hue1440(*r, *g, *b, mx, d);
  }
  const int32_t ranges = e->activeRanges;
  if (s != 0) {
    int64_t total = 0, dh = 0, dv = 0, ds = 0;
    for (int32_t j = 0; j < ranges; ++j) {
      // With the 8-bit tables the full weight is 256 * 128 * 128 = 2^22, so the shift by 20 leaves
      // a factor of 4: a hue shift of 10 degrees moves 40 of the 1440 steps.
      const int64_t w = int64_t{e->rangeTables[j][0][hue >> 2]} * e->rangeTables[j][1][s >> 2] *
                        e->rangeTables[j][2][mx >> 2];
      total += w;
      dh += (w * e->rangeParams[kRpHueShift][j]) >> 20;
      dv += (w * e->rangeParams[kRpValueShift][j]) >> 20;
      ds += (w * e->rangeParams[kRpSaturationShift][j]) >> 20;
    }
    if (total == 0) return;
    int32_t h = hue + static_cast<int32_t>(dh);
    if (h < 0) h += 1440;
    else if (h > 1439) h -= 1440;
    const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(mx + dv, 0, kFull));
    const int32_t sat = static_cast<int32_t>(std::clamp<int64_t>(s + ds, 0, 1024));
    PceHsvToRgb1440(h, v, sat, r, g, b);
    return;
  }
  // A grey has no hue (it is still -1), so just the value moves, by the ranges whose saturation
  // table has weight at 0. Two 8-bit tables give at most 2^14, hence the shift by 12 for the same
  // factor of 4.
  const int32_t i = (mx + 2) >> 2;
  int64_t total = 0, dv = 0;
  for (int32_t j = 0; j < ranges; ++j) {
    const int64_t w = int64_t{e->rangeTables[j][2][i]} * e->rangeTables[j][1][0];
    total += w;
    dv += (w * e->rangeParams[kRpValueShift][j]) >> 12;
  }
  if (total == 0) return;
  *r = *g = *b = static_cast<int32_t>(std::clamp<int64_t>(mx + dv, 0, kFull));
}

// The colour-weighted sets' share of a pixel, added to the base values.
void WeightedSets(const PceExecutor* e, int32_t in[3], int32_t out[3]) {
  // The sets all blend against the same base and only the differences are added up, so no set sees
  // another's result.
  const int32_t base[3] = {out[0], out[1], out[2]};
  const int32_t red = in[0], green = in[1], blue = in[2];
  int32_t delta[3] = {};
  auto blend = [&](int32_t set, int64_t w, int64_t span, int32_t shift) {
    for (int32_t c = 0; c < 3; ++c) {
      const int64_t value = (w * e->sets[set].channel[c][in[c]] + (span - w) * base[c]) >> shift;
      delta[c] += static_cast<int32_t>(value - base[c]);
    }
  };
  if ((e->tableFlags & kPceGreenSetBuilt) && green != 0 && 2 * green - red - blue >= 1) {
    blend(kPceSetGreen, std::min(2 * green - red - blue, 256), 256, 8);
  }
  if ((e->tableFlags & kPceSkySetBuilt) && blue != 0 && 2 * blue - green - red >= 1) {
    blend(kPceSetSky, std::min(2 * blue - green - red, 256), 256, 8);
  }
  if (e->tableFlags & kPceSkinSetBuilt) {
    const int32_t w = 2 * red - green - blue;
    // A tent that peaks at w = 128 and falls to 0 towards 0 and 256: w = 64 mixes half and half,
    // and stronger reds are left to the red set.
    if (w >= 1 && w <= 255) {
      const int32_t v = w > 128 ? w - 128 : 128 - w;
      for (int32_t c = 0; c < 3; ++c) {
        delta[c] += ((e->sets[kPceSetSkin].channel[c][in[c]] * (128 - v) + base[c] * v) >> 7) - base[c];
      }
    }
  }
  if ((e->tableFlags & kPceRedSetBuilt) && red != 0 && 2 * red - green - blue > 0) {
    blend(kPceSetRed, 2 * red - green - blue, 512, 9);
  }
  for (int32_t c = 0; c < 3; ++c) out[c] += delta[c];
}

} // namespace

int32_t PceBuildRangeTables(const PceImageInfo* info, const PceTuning*, const PceDecidedParams* d, PceExecutor* e) {
  const bool wide = info->bitsPerSample == 16;
  const RangeDepth depth = wide ? RangeDepth{65536, 65536, 65536, 1020, true} : RangeDepth{360, 257, 256, 256, false};
  const int32_t groups[3][2] = {{0, d->memoryRangeCount}, {8, d->userRangeCount}, {16, d->profileRangeCount}};
  int32_t active = 0;
  for (const auto& group : groups) {
    for (int32_t k = 0; k < std::clamp(group[1], 0, 8); ++k) {
      const int32_t* entry = d->colourRanges[group[0] + k];
      // Entries that shift nothing take no slot, so the active ranges are packed from 0 and
      // ColourRanges can simply loop up to activeRanges.
      if (entry[0] == 0 && entry[1] == 0 && entry[2] == 0) continue;
      if (active >= e->allocatedRanges) break;
      int32_t p[kRpCount];
      RangeParams(entry, depth, p);
      for (int32_t f = 0; f < kRpCount; ++f) e->rangeParams[f][active] = p[f];
      HueTable(p, depth, e->rangeTables[active][0]);
      Trapezoid(&p[kRpSaturationStart], depth.saturationEntries, depth.fullWeight, e->rangeTables[active][1]);
      Trapezoid(&p[kRpValueStart], depth.valueEntries, depth.fullWeight, e->rangeTables[active][2]);
      ++active;
    }
  }
  e->activeRanges = active;
  return 0;
}

void PceHsvToRgb1440(int32_t hue, int32_t v, int32_t s, int32_t* red, int32_t* green, int32_t* blue) {
  if (s == 0) {
    *red = *green = *blue = v;
    return;
  }
  if (hue >= 1440) hue -= 1440;
  const int32_t a = 6 * hue;
  const int32_t sector = a / 1440;
  const int32_t f = a % 1440;
  const int32_t p = (v * (1024 - s) + 512) >> 10;
  const int32_t q = (v * (1024 - (f * s + 720) / 1440) + 512) >> 10;
  const int32_t t = (v * (1024 - ((1440 - f) * s + 720) / 1440) + 512) >> 10;
  // Truncates where q rounds: for f = 720 and s = 1001, f * s / 1440 is 500.5, which q takes as
  // 501 and this as 500. Sector 3 alone uses it.
  const int32_t q3 = (v * (1024 - f * s / 1440) + 512) >> 10;
  switch (sector) {
    case 0: *red = v, *green = t, *blue = p; break;
    case 1: *red = q, *green = v, *blue = p; break;
    case 2: *red = p, *green = v, *blue = t; break;
    case 3: *red = p, *green = q3, *blue = v; break;
    case 4: *red = t, *green = p, *blue = v; break;
    default: *red = v, *green = p, *blue = q; break;
  }
}

int32_t PceCorrectPixels8(const PceImageInfo* line, const PceTuning* t, PceExecutor* e, const uint8_t* source,
                          uint8_t* destination) {
  // Kept in the executor, so the dither rows go on alternating over calls: odd counts take 3 and
  // 1, even counts 0 and 2.
  ++e->lineCounter;
  const int32_t step = e->bytesPerPixel;
  const int32_t pixels = (line->lineBytes - line->lineBytes % step) / step;
  const uint32_t flags = t->execution.flags;
  // A level of 402 (100.5 * 4) plus 0, 2, 3 and 1 comes out as 100, 101, 101 and 100, so a 2 x 2
  // block keeps the average.
  constexpr int32_t kDither[4] = {0, 2, 3, 1};
  const int32_t row = 2 * (e->lineCounter & 1);
  const int32_t* const* base = e->sets[kPceSetBase].channel;
  for (int32_t x = 0; x < pixels; ++x) {
    const uint8_t* in = source + static_cast<int64_t>(x) * step;
    int32_t rgb[3] = {in[e->redIndex], in[e->greenIndex], in[e->blueIndex]};
    if (flags & kPceExecTint) {
      const int32_t* w = e->monochromeWeight;
      const int32_t y = std::clamp((w[0] * rgb[0] + w[1] * rgb[1] + w[2] * rgb[2]) >> 7, 0, 255);
      rgb[0] = rgb[1] = rgb[2] = y;
    }
    int32_t out[3] = {base[0][rgb[0]], base[1][rgb[1]], base[2][rgb[2]]};
    if (e->tableFlags != 0) WeightedSets(e, rgb, out);
    const int32_t m = (out[0] + out[1] + out[2]) / 3;
    for (int32_t c = 0; c < 3; ++c) {
      // The gain is in 128ths: 600 with a mean of 500 and a gain of 64 becomes 650. The clamp also
      // keeps mx >> 2 within 0 to 255 for the lookups in ColourRanges.
      out[c] = std::clamp(out[c] + (((out[c] - m) * e->saturationGain[c + 1] + 64) >> 7), 0, kFull);
    }
    if (flags & kPceExecColourRanges) ColourRanges(e, &out[0], &out[1], &out[2]);
    const int32_t dither = kDither[row + (x & 1)];
    uint8_t* o = destination + static_cast<int64_t>(x) * step;
    o[e->redIndex] = static_cast<uint8_t>(std::clamp((out[0] + dither) >> 2, 0, 255));
    o[e->greenIndex] = static_cast<uint8_t>(std::clamp((out[1] + dither) >> 2, 0, 255));
    o[e->blueIndex] = static_cast<uint8_t>(std::clamp((out[2] + dither) >> 2, 0, 255));
  }
  return 0;
}
