// The face path of the decision: tone points on the red, green and blue
// curves that lift the main face's skin toward the nearest skin target.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Degrees to radians as the skin targets were tuned (not exactly pi / 180).
constexpr double kDegree = 0.017453292519888888;

// The weights add up to 128, so the shift by 7 keeps white at 255.
int32_t Luma(const int32_t c[3]) { return (38 * c[0] + 76 * c[1] + 14 * c[2]) >> 7; }

int32_t ISqrt(int64_t v) { return static_cast<int32_t>(std::sqrt(static_cast<double>(std::max<int64_t>(v, 0)))); }

// The chroma point of an RGB colour; false for grey.
bool ColourPoint(const int32_t c[3], int32_t* x, int32_t* y) {
  int32_t hue = 0, value = 0, saturation = 0;
  PceRgbToHsv(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]), &hue, &value,
              &saturation);
  return PceChromaPoint(hue, saturation, x, y);
}

void Skin(const PceFaceRecord& f, int32_t out[3]) {
  out[0] = f.skinRed;
  out[1] = f.skinGreen;
  out[2] = f.skinBlue;
}

// A ramp from 0 below `low` up to the full value at `high`, along the square
// root of the area.
int32_t Ramp(int32_t value, int64_t area, int32_t low, int32_t high) {
  if (area < low) return 0;
  if (area >= high) return value;
  const int32_t span = ISqrt(high) - ISqrt(low);
  // Area 400 on a ramp from 0 to 1600 gives 20 / 40, half the value. Two close limits can share
  // the same whole root, and the full value is then returned instead of dividing by zero.
  return span == 0 ? value : (ISqrt(area) - ISqrt(low)) * value / span;
}

// The order of the tests keeps both divisions off zero, since a vertical edge has no p strictly
// inside it. For 0, 0, 25, 88 with weight 255, p = 50 gives 255 - 255 * 25 / 63 = 154.
int32_t Trapezoid(const int32_t* t, int32_t weight, int32_t p) {
  p = std::min(p, 255);
  if (p < t[0] || p >= t[3]) return 0;
  if (p < t[1]) return weight * (p - t[0]) / (t[1] - t[0]);
  if (p <= t[2]) return weight;
  return weight - weight * (p - t[2]) / (t[3] - t[2]);
}

// Blends the weights of the two nearest targets, the nearer one counting more: distances 10 and 30
// give shares of 3/4 and 1/4. Here p is how far the stretched skin lies from its target colour.
// Two zero distances give no weight.
int32_t TargetWeight(const int32_t* preset, const int32_t targets[2], const int32_t distances[2], int32_t p) {
  const int32_t sum = distances[0] + distances[1];
  if (sum <= 0) return 0;
  int32_t total = 0;
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t j = targets[k];
    const int32_t value = Trapezoid(preset + kPwSkinTrapezoids + 4 * j, preset[kPwSkinWeights + j], p);
    total += static_cast<int32_t>((int64_t{value} * (sum - distances[k]) * 256 / sum) >> 8);
  }
  return std::min(total, 255);
}

// The faces treated as one: indices into r->faces, their summed area and their area-weighted mean
// skin colour.
struct Group {
  int32_t members[kPceMaxFaces];
  int32_t count;
  int64_t area;
  int32_t colour[3];
};

// Picks the main face, the one whose skin is nearest in chroma to the first skin reference, and
// gathers the faces that resemble it. The caller has already made sure there is at least one face.
bool FaceGroup(const int32_t* preset, const PceAnalysisResult* r, Group* g) {
  g->count = 0;
  if (r->faceCount < 2) {
    g->members[g->count++] = 0;
  } else {
    int32_t rx = 0, ry = 0;
    const int32_t* reference = preset + kPwSkinReferences;
    const bool hasReference = ColourPoint(reference, &rx, &ry);
    int32_t main = 0;
    int32_t best = INT_MAX;
    for (int32_t f = 0; f < r->faceCount && hasReference; ++f) {
      int32_t skin[3], x = 0, y = 0;
      Skin(r->faces[f], skin);
      // Grey skin has no chroma point, so it cannot win. If no face wins, face 0 stays the main
      // one.
      if (!ColourPoint(skin, &x, &y)) continue;
      const int32_t distance = PceChromaDistance(x, y, rx, ry);
      if (distance < best) {
        best = distance;
        main = f;
      }
    }
    int32_t mainSkin[3], mx = 0, my = 0;
    Skin(r->faces[main], mainSkin);
    const bool mainPoint = ColourPoint(mainSkin, &mx, &my);
    for (int32_t f = 0; f < r->faceCount; ++f) {
      int32_t skin[3], x = 0, y = 0;
      Skin(r->faces[f], skin);
      // The main face is in the group even when it is grey, in which case it stands alone. The
      // others must lie less than 41 from it.
      if (f == main || (mainPoint && ColourPoint(skin, &x, &y) && PceChromaDistance(x, y, mx, my) < 41)) {
        g->members[g->count++] = f;
      }
    }
  }
  g->area = 0;
  for (int32_t k = 0; k < g->count; ++k) g->area += r->faces[g->members[k]].area;
  // An empty total area would make the weighted mean below divide by zero.
  if (g->area < 1) return false;
  int64_t sums[3] = {};
  for (int32_t k = 0; k < g->count; ++k) {
    const PceFaceRecord& f = r->faces[g->members[k]];
    int32_t skin[3];
    Skin(f, skin);
    for (int32_t c = 0; c < 3; ++c) sums[c] += f.area * skin[c] / g->area;
  }
  for (int32_t c = 0; c < 3; ++c) g->colour[c] = static_cast<int32_t>(std::clamp<int64_t>(sums[c], 0, 255));
  return true;
}

// The two skin targets nearest to a chroma point, and their distances.
void NearestTargets(const int32_t* preset, int32_t x, int32_t y, int32_t targets[2], int32_t distances[2]) {
  int32_t all[kPceSkinTargets];
  for (int32_t j = 0; j < kPceSkinTargets; ++j) {
    int32_t tx = 0, ty = 0;
    PceChromaPoint(preset[kPwSkinTargetHsv + 3 * j], preset[kPwSkinTargetHsv + 3 * j + 1], &tx, &ty);
    all[j] = PceChromaDistance(x, y, tx, ty);
  }
  int32_t sorted[kPceSkinTargets];
  std::copy(all, all + kPceSkinTargets, sorted);
  std::sort(sorted, sorted + kPceSkinTargets);
  targets[0] = targets[1] = 0;
  for (int32_t j = 0; j < kPceSkinTargets; ++j) {
    if (all[j] == sorted[0]) targets[0] = j;
  }
  for (int32_t j = 0; j < kPceSkinTargets; ++j) {
    // Skipping targets[0] keeps the two targets distinct when the smallest distances are equal. In
    // a tie the highest number wins.
    if (j != targets[0] && all[j] == sorted[1]) targets[1] = j;
  }
  distances[0] = all[targets[0]];
  distances[1] = all[targets[1]];
}

// Builds one channel's curve through (x0, y1), where y1 adds the lift and the channel's colour
// shift to the face luma x0. s and t are the channel's stretched and target values, and they
// choose among three shapes.
void CurvePoints(int32_t s, int32_t t, int32_t x0, int32_t lift, int32_t shift, int32_t dark, int32_t* xs,
                 int32_t* ys, uint8_t* count) {
  const int32_t y1 = x0 + lift + shift;
  // At least 1, because it divides below.
  const double bigX = std::max(x0 - dark, 1);
  const double bigY = y1;
  if (s < 128 && s < t) {
    // Two further points let the gain fade out above the face instead of bending at once. With x0
    // = 100, dark 0 and y1 = 120 the inner points are (100, 120), (110, 131) and (120, 141).
    const int32_t px[5] = {0, x0, x0 + 10, x0 + 20, 255};
    const int32_t py[5] = {0, y1, static_cast<int32_t>(((bigY - bigX) * 0.5 + bigX) / bigX * 10 + bigY),
                           static_cast<int32_t>(((bigY - bigX) / 3 + bigX) / bigX * 20 + bigY), 255};
    std::copy(px, px + 5, xs);
    std::copy(py, py + 5, ys);
    *count = 5;
  } else if (s <= 128 || s <= t) {
    const int32_t px[3] = {0, x0, 255};
    const int32_t py[3] = {0, y1, 255};
    std::copy(px, px + 3, xs);
    std::copy(py, py + 3, ys);
    *count = 3;
  } else {
    // A bright channel that must come down gets a second point, the mirror image of the first: x0
    // = 180 and y1 = 170 add (85, 75), so the shadows drop by the same 10.
    const int32_t px[4] = {0, 255 - x0 - lift - shift, x0, 255};
    const int32_t py[4] = {0, 255 - x0, y1, 255};
    std::copy(px, px + 4, xs);
    std::copy(py, py + 4, ys);
    *count = 4;
  }
}

} // namespace

// Hue is the angle and saturation the radius, so hue 60 with saturation 100 gives (50, 86). On
// false the outputs are left unset.
bool PceChromaPoint(int32_t hue, int32_t saturation, int32_t* x, int32_t* y) {
  if (hue < 0 || hue > 359 || saturation < 0 || saturation > 256) return false;
  *x = static_cast<int32_t>(saturation * std::cos(hue * kDegree));
  *y = static_cast<int32_t>(saturation * std::sin(hue * kDegree));
  return true;
}

int32_t PceChromaDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return static_cast<int32_t>(std::hypot(static_cast<double>(x1 - x2), static_cast<double>(y1 - y2)));
}

// Works in stages: group the faces, find the nearest skin targets, stretch the brightest face as
// the levels will, then derive a common lift for brightness and a shift per channel for colour.
// Nothing is written to d until the curves, so each early return leaves it alone.
int32_t PceFaceDecision(const PceImageInfo*, const PceTuning* t, const PceFeatureLevels* levels,
                        PceAnalysisResult* r, PceDecidedParams* d) {
  if (r->faceCount < 1) return 0;
  const int32_t* p = t->preset;
  const int32_t s = levels->strength;
  Group group{};
  if (!FaceGroup(p, r, &group)) return 0;
  int32_t gx = 0, gy = 0;
  if (!ColourPoint(group.colour, &gx, &gy)) return 0;
  int32_t targets[2] = {};
  int32_t distances[2] = {};
  NearestTargets(p, gx, gy, targets, distances);
  const int32_t* target = p + kPwSkinReferences + 3 * targets[0];

  // The group's mean colour chose the target, but the brightest member is measured, so the lift
  // does not overshoot it.
  int32_t bright = group.members[0];
  for (int32_t k = 0; k < group.count && r->faceCount >= 2; ++k) {
    int32_t a[3], b[3];
    Skin(r->faces[group.members[k]], a);
    Skin(r->faces[bright], b);
    if (Luma(a) > Luma(b)) bright = group.members[k];
  }
  // Changes the caller's analysis result; the span and the white reduction below both use the
  // capped value.
  if (r->brightPoint[0] > 255) r->brightPoint[0] = 255;
  const int32_t dark = r->darkPoint[0] * s / 5;
  const int32_t span = 255 - dark - (255 - r->brightPoint[0]) * s / 5;
  int32_t skin[3];
  Skin(r->faces[bright], skin);
  int32_t stretched[3] = {};
  for (int32_t c = 0; c < 3; ++c) {
    stretched[c] = span == 0 ? 0 : std::clamp(skin[c] * 255 / span - dark * 255 / span, 0, 255);
  }

  const int32_t lt = Luma(target);
  const int32_t ls = Luma(stretched);
  const int32_t diff = lt - ls;
  int32_t lift = 0;
  if (diff >= 1) {
    int32_t l = p[kPwFaceLiftStrength] * s / 5;
    // Scene 2 with option bit 0 clear takes the full strength whatever the face area; otherwise
    // small faces get less.
    if (!(levels->sceneKind == 2 && (p[kPwOptionBits] & 1) == 0)) {
      l = Ramp(l, group.area, p[kPwFaceLiftRamp], p[kPwFaceLiftRamp + 1]);
    }
    // Closes part of the gap only: a difference of 40 at strength 178 lifts by 27.
    lift = diff * l / 255;
  }
  int32_t sx = 0, sy = 0, tx = 0, ty = 0;
  if (!ColourPoint(stretched, &sx, &sy) || !ColourPoint(target, &tx, &ty)) return 0;
  const int32_t dc = PceChromaDistance(sx, sy, tx, ty);
  const int32_t w = Ramp(TargetWeight(p, targets, distances, dc) * s / 5, group.area, p[kPwFaceColourRamp],
                         p[kPwFaceColourRamp + 1]);

  int32_t k = 0;
  // Beyond 144 the power below would have a negative base. Colour correction fades as the lift
  // grows: at 72 about 0.81 of w remains.
  if (lift >= 145) {
    k = 0;
  } else if (lift == 0 && diff != 0) {
    // No lift here, mostly because the face is already bright enough. A small difference keeps
    // most of the weight: 20 leaves 60 / 80 of w.
    if (std::abs(diff) < 31) {
      k = (80 - std::abs(diff)) * w / 80;
    } else if (stretched[0] > p[kPwFaceCeilings] || stretched[1] > p[kPwFaceCeilings + 1] ||
               stretched[2] > p[kPwFaceCeilings + 2]) {
      k = 0;
    } else {
      k = p[kPwFaceColourWeight] * w / 255;
    }
  } else {
    k = static_cast<int32_t>(std::pow((144 - lift) / 144.0, 0.3) * w);
  }
  // Very dark skin or nearly full red gets no colour shift, but the lift still applies.
  if (ls < 25 || stretched[0] > 235) k = 0;
  if ((levels->flags & 3) == 3) k = k * 204 / 255;

  for (int32_t c = 0; c < 3; ++c) {
    // Compares each channel's offset from its own luma, so the shift changes colour and leaves the
    // brightness gap to the lift.
    const int32_t shift = (target[c] - stretched[c] - lt + ls) * k / 255;
    // All three curves bend at the same luma, at least 20, and go into lanes 1 to 3.
    CurvePoints(stretched[c], target[c], std::max(ls, 20), lift, shift, dark, d->curveX[c + 1], d->curveY[c + 1],
                &d->curvePointCount[c + 1]);
  }
  if (targets[0] == 2 || targets[1] == 2) {
    for (int32_t c = 1; c <= 3; ++c) {
      // 1275 is 5 * 255, undoing strength and distance together. A bright point 20 below the
      // overall one, at strength 5, distance 51 and gain 165, gives 4 * 165 / 128 = 5.
      d->whiteReduction[c] = ((r->brightPoint[0] - r->brightPoint[c]) * s * dc / 1275) * p[kPwFaceWhiteGain] / 128;
    }
  }
  return 0;
}
