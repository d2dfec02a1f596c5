// The preview correction's line kernel: optional conversion to grey, a
// tone curve per colour in 10-bit precision, the colour-region blends,
// saturation and an ordered dither back to 8 bits, pixel by pixel. Its
// tables are the engine's tone-table sets, built from the decision.

#include <algorithm>

#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/ui/sheetsupport/preview/PreviewCorrectionState.h"

namespace {

// Four times 255. Even with the largest dither value, (1020 + 3) >> 2 is 255, so the result fits a
// byte.
constexpr int32_t kFull = 1020;

// Level 1 gives 5, level 2 gives 7 and higher levels 21, so the smoothing level 5 set by option 2
// gets the widest window.
int32_t WindowSize(int32_t level) { return level == 0 ? 0 : level < 2 ? 5 : level == 2 ? 7 : 21; }

// Each row holds the red, green and blue offsets and the pixel step; a class outside 0 to 4 is
// refused before the table is read.
bool ChannelMap(int32_t layoutClass, LineKernelState* s) {
  static constexpr int32_t kMaps[5][4] = {{0, 1, 2, 3}, {2, 1, 0, 3}, {1, 2, 3, 4}, {2, 1, 0, 4}, {3, 2, 1, 4}};
  if (layoutClass < 0 || layoutClass > 4) return false;
  s->redOffset = kMaps[layoutClass][0];
  s->greenOffset = kMaps[layoutClass][1];
  s->blueOffset = kMaps[layoutClass][2];
  s->step = kMaps[layoutClass][3];
  return true;
}

PceDecidedParams ToEngine(const CorrectionDecision& d) {
  PceDecidedParams e{};
  for (int32_t k = 0; k < 4; ++k) {
    e.blackPoint[k] = d.black[k];
    e.whiteReduction[k] = d.white[k];
    e.highlightShift[k] = d.balance[k];
    e.channelOffset[k] = d.offset[k];
    e.saturation[k] = d.saturation[k];
    // The names cross over here: the decision's redShift feeds the engine's skin set, and
    // secondRedShift feeds its red set.
    e.skinShift[k] = d.redShift[k];
    e.greenShift[k] = d.greenShift[k];
    e.skyShift[k] = d.blueShift[k];
    e.redShift[k] = d.secondRedShift[k];
  }
  e.contrast = d.contrast;
  e.brightness = d.brightness;
  e.gammaAdjustment = d.tone;
  e.sharpnessAmount = d.sharpnessAmount;
  e.sharpnessRadius = d.sharpnessRadius;
  e.noiseLevel = d.smoothingLevel;
  return e;
}

// The delta a region's blend adds to one colour's curve value.
using Blend = int32_t (*)(int32_t weight, int32_t curve, int32_t table);

// The blends return a difference from the curve, not a value, so several regions can be added up
// for one pixel. A weight of 256 gives the table's value in full.
int32_t WideBlend(int32_t w, int32_t curve, int32_t table) { return ((w * table + (256 - w) * curve) >> 8) - curve; }
// Here the weight belongs to the curve: u = 0 gives the table in full and u = 128 would leave the
// curve unchanged.
int32_t RedBlend(int32_t u, int32_t curve, int32_t table) { return ((curve * u + table * (128 - u)) >> 7) - curve; }
int32_t SecondRedBlend(int32_t w, int32_t curve, int32_t table) {
  return (((512 - w) * curve + w * table) >> 9) - curve;
}

void AddBlend(const PceToneSet& set, Blend blend, int32_t weight, const int32_t colour[3], const int32_t curve[3],
              int32_t delta[3]) {
  for (int32_t c = 0; c < 3; ++c) delta[c] += blend(weight, curve[c], set.channel[c][colour[c]]);
}

// The gain is in 1/128 and 64 rounds the product. With value 600, mean 500 and gain 19 the sum is
// 1964 >> 7 = 15, giving 615.
int32_t Saturate(int32_t value, int32_t mean, int32_t gain) {
  return std::clamp(value + (((value - mean) * gain + 64) >> 7), 0, kFull);
}

}  // namespace

int32_t BuildLineKernelState(const CorrectionLine* line, CorrectionTuning* tuning, const CorrectionDecision* decision,
                             LineKernelState* state) {
  if (line == nullptr || line->sourceKind < 0 || line->sourceKind > 2) return kKernelBadLine;
  if (decision == nullptr) return kKernelNoDecision;
  if (state == nullptr) return kKernelNoState;
  // Tables from an earlier build are freed before the record is cleared, so the state must be
  // zeroed or previously built when it is passed in.
  ReleaseLineKernelState(state);
  *state = LineKernelState{};
  state->smoothingLevel = decision->smoothingLevel;
  state->smoothingWindow = WindowSize(decision->smoothingLevel);
  state->sharpnessAmount = decision->sharpnessAmount;
  state->sharpnessRadius = decision->sharpnessRadius;
  state->sharpnessConstant = 5;
  for (int32_t i = 0; i < 256; ++i) state->identity[i] = i;
  // Turns percent into 1/128 with rounding: 15 becomes 1970 / 100 = 19.
  for (int32_t k = 0; k < 4; ++k) state->saturationGain[k] = (decision->saturation[k] * 128 + 50) / 100;
  if (!ChannelMap(line->layoutClass, state)) return kKernelBadLine;
  if (line->bitsPerChannel == 16) state->step *= 2;
  state->monoWeight[0] = decision->monoWeight[0];
  // The base weights 38, 76 and 14 add up to 128, so with no adjustment a grey pixel keeps its
  // value.
  state->monoWeight[1] = 38 + decision->monoWeight[1];
  state->monoWeight[2] = 76 + decision->monoWeight[2];
  state->monoWeight[3] = 14 + decision->monoWeight[3];
  if (tuning != nullptr && decision->regionCount != 0) tuning->flags |= kTuningColourRegions;

  // The engine's table sets: allocated with entry i = 4i, the tone curves
  // and then the blends of the regions whose shifts are not all 0.
  static const PceTuning kNoEngineTuning{};
  const PceDecidedParams engine = ToEngine(*decision);
  PceImageInfo info{};
  info.bitsPerSample = 8;
  info.imageWidth = line->processedWidth;
  state->tables.windowHeight = state->smoothingWindow;
  if (PceAllocExecutorBuffers(&info, &kNoEngineTuning, &engine, &state->tables) != 0) {
    ReleaseLineKernelState(state);
    return kKernelNoMemory;
  }
  PceBuildBaseSet(&kNoEngineTuning, &engine, &state->tables);
  const PceToneSet& curves = state->tables.sets[kPceSetBase];
  for (int32_t i = 0; i < 256; ++i) {
    state->luminance[i] =
        std::min((76 * curves.channel[1][i] + 38 * curves.channel[0][i] + 14 * curves.channel[2][i]) / 128, kFull);
  }
  PceBuildSkinSet(&kNoEngineTuning, &engine, &state->tables);
  PceBuildGreenSet(&kNoEngineTuning, &engine, &state->tables);
  PceBuildSkySet(&kNoEngineTuning, &engine, &state->tables);
  PceBuildRedSet(&kNoEngineTuning, &engine, &state->tables);
  state->blendFlags = state->tables.tableFlags & (kBlendRed | kBlendGreen | kBlendBlue | kBlendSecondRed);
  if (tuning != nullptr && (tuning->flags & kTuningMonochromeFirst)) tuning->flags &= ~kTuningColourRegions;
  return 0;
}

// Corrects one line and steps the line counter, which sets the dither row, so lines should be
// passed in order. All three bytes of a pixel are read before any is written, so input and output
// may be the same line.
int32_t CorrectLine(const CorrectionLine* line, const CorrectionTuning* tuning, LineKernelState* s,
                    const uint8_t* input, uint8_t* output) {
  static constexpr int32_t kDither[4] = {0, 2, 3, 1};
  ++s->lineCounter;
  const int32_t rowBase = (s->lineCounter & 1) ? 2 : 0;
  const bool monochrome = tuning != nullptr && (tuning->flags & kTuningMonochromeFirst);
  const PceToneSet* sets = s->tables.sets;
  const PceToneSet& curves = sets[kPceSetBase];
  if (curves.channel[0] == nullptr || curves.channel[1] == nullptr || curves.channel[2] == nullptr) return 0;
  const int64_t bytes = int64_t{line->processedWidth} * 3;
  int32_t pixel = 0;
  for (int64_t at = 0; at < bytes; at += s->step, ++pixel) {
    int32_t colour[3] = {input[at + s->redOffset], input[at + s->greenOffset], input[at + s->blueOffset]};
    if (monochrome) {
      const int32_t sum = s->monoWeight[3] * colour[2] + s->monoWeight[2] * colour[1] + s->monoWeight[1] * colour[0];
      // Adjusted weights can be negative: a red weight of -19 on pure red gives -4845, which
      // becomes 0. At the other end 32767 >> 7 is 255.
      const int32_t y = sum < 0 ? 0 : sum > 32767 ? 255 : sum >> 7;
      colour[0] = colour[1] = colour[2] = y;
    }
    const int32_t R = colour[0], G = colour[1], B = colour[2];
    int32_t value[3] = {curves.channel[0][R], curves.channel[1][G], curves.channel[2][B]};
    if (s->blendFlags != 0) {
      int32_t delta[3] = {0, 0, 0};
      if ((s->blendFlags & kBlendGreen) && G != 0) {
        // The weight measures how far green stands above the other two. It is 0 for a grey, and
        // the cap at 256 stops the blend from passing the table's value.
        const int32_t w = std::min(2 * G - B - R, 256);
        if (w > 0) AddBlend(sets[kPceSetGreen], WideBlend, w, colour, value, delta);
      }
      if ((s->blendFlags & kBlendBlue) && B != 0) {
        const int32_t w = std::min(2 * B - G - R, 256);
        if (w >= 1) AddBlend(sets[kPceSetSky], WideBlend, w, colour, value, delta);
      }
      if (s->blendFlags & kBlendRed) {
        // The first red blend is a peak: strongest at t = 128, where u is 0, fading to both sides
        // and gone for t of 256 or more. The second red blend keeps growing up to 510 of 512.
        const int32_t t = 2 * R - B - G;
        if (t >= 1 && t <= 255) {
          const int32_t u = t > 128 ? t - 128 : 128 - t;
          AddBlend(sets[kPceSetSkin], RedBlend, u, colour, value, delta);
        }
      }
      if ((s->blendFlags & kBlendSecondRed) && R != 0) {
        const int32_t w = 2 * R - B - G;
        if (w > 0) AddBlend(sets[kPceSetRed], SecondRedBlend, w, colour, value, delta);
      }
      for (int32_t c = 0; c < 3; ++c) value[c] += delta[c];
    }
    // The mean is taken once, before a colour is changed, so the three steps do not influence each
    // other.
    const int32_t mean = (value[0] + value[1] + value[2]) / 3;
    value[0] = Saturate(value[0], mean, s->saturationGain[1]);
    value[2] = Saturate(value[2], mean, s->saturationGain[3]);
    value[1] = Saturate(value[1], mean, s->saturationGain[2]);
    // The four values spread over a 2 x 2 block of pixels. A value of 402, which is 100.5 in 8
    // bits, comes out as 100 twice and 101 twice.
    const int32_t d = kDither[rowBase + (pixel & 1)];
    output[at + s->redOffset] = static_cast<uint8_t>((d + value[0]) >> 2);
    output[at + s->greenOffset] = static_cast<uint8_t>((d + value[1]) >> 2);
    output[at + s->blueOffset] = static_cast<uint8_t>((d + value[2]) >> 2);
  }
  return 0;
}

void ReleaseLineKernelState(LineKernelState* state) {
  if (state != nullptr) PceFreeExecutorTables(&state->tables);
}
