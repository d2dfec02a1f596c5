/*
 * Turns a preset kind into the flat array of kPcePresetWords words that the decision code indexes.
 * The built-in values lie in constant tables: runs of words tagged with their start, a block of
 * memory-colour candidates and a skin set. PceSelectPreset calls FillSet, which clears the array,
 * lays down set A's head words, overwrites some of them for set B, and then copies the chosen
 * memory and skin tables. The order matters because later writes win. The caller owns the array,
 * which must have room for all 505 words.
 */
#include "driver/jobctl/engine/decision/PceDecisionPreset.h"

#include <algorithm>

namespace {

// A run of consecutive preset words starting at word number at. Just the first count values are
// copied, so the padding zeros of a short run do not overwrite the words after it.
struct Words {
  int32_t at;
  int32_t values[4];
  int32_t count;
};

// Words 0 to 63 of set A; set B differs in the brightness and category targets.
constexpr Words kHeadA[] = {
    {kPwBlackTarget, {0, 255, 128, 4}, 4}, {kPwBalanceGain, {4}, 1},
    {kPwGreenTargets, {55, 192, 27}, 3},   {kPwSkyTargets, {9, 32, 124}, 3},
    {kPwSkinTargets, {219, 191, 184}, 3},  {kPwFourthTargets, {192, 0, 20}, 3},
    {kPwSaturationBase, {120, 13, 13, 17}, 4}, {kPwFourthGain, {13, 200, 100, 64}, 4},
    {kPwReserved, {250, 20, 128, 100}, 4}, {kPwGreenExtras, {-40, -30, -40}, 3},
    {kPwSkyExtras, {-15, -10, -10}, 3},    {kPwSkinExtras, {0, 0, 0}, 3},
    {kPwRedExtras, {-25, -50, -50}, 3},    {kPwFaceLiftRamp, {0, 1600, 400, 3600}, 4},
    {kPwFaceLiftStrength, {178, 165, 127, 0}, 4}, {kPwFaceCeilings, {250, 250, 250}, 3},
    {kPwFaceConfidence, {1000, -10, -12, 0}, 4},
};

constexpr Words kTargetsB[] = {
    {kPwBrightnessTarget, {120}, 1}, {kPwGreenTargets, {0, 192, 32}, 3},
    {kPwSkyTargets, {0, 32, 128}, 3}, {kPwSkinTargets, {230, 191, 184}, 3},
};

// Memory-colour candidates 0 to 4 of the green (1) and sky (2) categories,
// rows source hue .. value gain.
constexpr int32_t kMemoryA[2][9][5] = {
    {{75, 110, 75, 110, 90}, {100, 100, 100, 100, 100}, {50, 50, 102, 102, 64}, {120, 120, 120, 120, 120},
     {192, 148, 148, 148, 148}, {24, 20, 10, 10, 10}, {10, 10, 10, 10, 10}, {10, 10, 8, 8, 8}, {10, 10, 10, 10, 10}},
    {{218, 218, 218, 218, 218}, {106, 106, 106, 106, 106}, {150, 176, 220, 220, 130}, {210, 209, 204, 215, 206},
     {240, 176, 120, 214, 214}, {156, 204, 219, 175, 175}, {10, 10, 10, 10, 10}, {10, 10, 10, 10, 10}, {0, 0, 0, 0, 0}},
};
constexpr int32_t kMemoryB[2][9][5] = {
    {{80, 132, 80, 130, 104}, {104, 130, 104, 124, 104}, {51, 51, 102, 102, 63}, {134, 145, 120, 120, 120},
     {255, 255, 255, 255, 255}, {22, 17, 10, 10, 10}, {10, 10, 10, 10, 10}, {10, 10, 8, 8, 8}, {10, 10, 10, 10, 10}},
    {{213, 213, 213, 226, 201}, {127, 127, 127, 117, 140}, {153, 175, 221, 121, 139}, {209, 201, 199, 210, 202},
     {255, 255, 160, 255, 255}, {158, 206, 221, 178, 178}, {10, 10, 10, 10, 10}, {10, 10, 10, 10, 10}, {0, 0, 0, 0, 0}},
};

struct SkinSet {
  int32_t reference[3];
  int32_t targets[kPceSkinTargets][3];
  int32_t trapezoids[kPceSkinTargets][4];
  int32_t weights[kPceSkinTargets];
  int32_t spare;
};

constexpr SkinSet kSkinA = {
    {175, 133, 110},
    {{38, 63, 150}, {37, 132, 163}, {29, 204, 193}, {11, 124, 191}, {327, 71, 170}, {282, 17, 148}},
    {{0, 0, 25, 88}, {0, 0, 70, 150}, {0, 0, 100, 200}, {0, 31, 32, 62}, {0, 54, 55, 106}, {0, 0, 82, 189}},
    {255, 204, 204, 204, 153, 255},
    117,
};
constexpr SkinSet kSkinB = {
    {196, 146, 121},
    {{34, 61, 173}, {35, 128, 188}, {29, 204, 250}, {10, 122, 221}, {334, 74, 199}, {296, 15, 165}},
    {{5, 32, 128, 160}, {5, 32, 128, 160}, {5, 32, 128, 160}, {5, 32, 128, 160}, {5, 32, 128, 160}, {5, 32, 128, 160}},
    {204, 204, 204, 204, 204, 204},
    122,
};

void Put(int32_t* preset, const Words& w) { std::copy(w.values, w.values + w.count, preset + w.at); }

void FillSet(bool setB, int32_t* preset) {
  std::fill(preset, preset + kPcePresetWords, 0);
  for (const Words& w : kHeadA) Put(preset, w);
  if (setB) {
    for (const Words& w : kTargetsB) Put(preset, w);
  }
  const auto& memory = setB ? kMemoryB : kMemoryA;
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t row = 0; row < 9; ++row) {
      // The tables start at category 1, hence c + 1. Row 3, candidate 2 of green lands at 64 + 40
      // * 3 + 5 * 1 + 2 = 191. The words of the other categories keep the 0 from the initial fill.
      for (int32_t i = 0; i < 5; ++i) preset[PceMemoryWord(row, c + 1, i)] = memory[c][row][i];
    }
  }
  const SkinSet& skin = setB ? kSkinB : kSkinA;
  preset[kPwRegionThreshold] = 128;
  preset[kPwRegionSpare] = 255;
  preset[kPwRegionSpare + 1] = 0;
  preset[kPwRegionSpare + 2] = skin.spare;
  for (int32_t k = 0; k < kPceSkinTargets; ++k) {
    for (int32_t c = 0; c < 3; ++c) {
      // The one reference colour is repeated for each of the six targets, so a target number can
      // index the references directly. The preset has room for seven; the last place stays 0.
      preset[kPwSkinReferences + 3 * k + c] = skin.reference[c];
      preset[kPwSkinTargetHsv + 3 * k + c] = skin.targets[k][c];
    }
    for (int32_t c = 0; c < 4; ++c) preset[kPwSkinTrapezoids + 4 * k + c] = skin.trapezoids[k][c];
    preset[kPwSkinWeights + k] = skin.weights[k];
  }
}

} // namespace

// A kind other than 1 starts from set A. Kind 2 then takes set B's brightness and category targets
// but keeps set A's memory colours and skin set.
void PceSelectPreset(int32_t presetKind, int32_t* preset) {
  FillSet(presetKind == 1, preset);
  if (presetKind == 2) {
    for (const Words& w : kTargetsB) Put(preset, w);
  }
}
