#pragma once
// The decision preset: 505 words filled from built-in set A (preset kinds 0
// and 2) or set B (kind 1), addressed by word number (the profile overrides
// use the same numbers). Words the decision does not read are set anyway.

#include <cstdint>

struct PceTuning;

constexpr int32_t kPcePresetWords = 505;

enum PcePresetWord : int32_t {
  kPwBlackTarget = 0,
  kPwWhiteTarget = 1,
  kPwBrightnessTarget = 2,
  kPwContrastGain = 3,
  kPwBalanceGain = 4,
  kPwGreenTargets = 6, // red, green, blue
  kPwSkyTargets = 10,
  kPwSkinTargets = 14,
  kPwFourthTargets = 18,
  kPwSaturationBase = 21,
  kPwGreenGain = 22,
  kPwSkyGain = 23,
  kPwSkinGain = 24,
  kPwFourthGain = 25,
  kPwSharpnessBase = 26,
  kPwSharpnessRadiusBase = 27,
  kPwDeviationTarget = 28,
  kPwReserved = 29,
  kPwGreenExtras = 34,
  kPwSkyExtras = 38,
  kPwSkinExtras = 42,
  kPwRedExtras = 46,
  kPwFaceLiftRamp = 49,   // low, high
  kPwFaceColourRamp = 51, // low, high
  kPwFaceLiftStrength = 53,
  kPwFaceWhiteGain = 54,
  kPwFaceColourWeight = 55,
  kPwFaceReserved = 56,
  kPwFaceCeilings = 57, // red, green, blue
  kPwFaceConfidence = 60,
  kPwKind1Gamma = 61,
  kPwSecondGamma = 62,
  kPwOptionBits = 63,
  kPwMemoryTable = 64,
  kPwRegionThreshold = 424,
  kPwRegionSpare = 425,
  kPwSkinReferences = 428, // seven red, green, blue triples
  kPwSkinTargetHsv = 449,  // seven hue, saturation, value triples
  kPwSkinTrapezoids = 470, // seven t1 .. t4
  kPwSkinWeights = 498,    // seven
};

// Rows of a memory-colour candidate: word kPwMemoryTable + 40 row + 5 category + candidate.
enum PceMemoryRow : int32_t {
  kMrSourceHue = 0,
  kMrSourceSaturation,
  kMrSourceValue,
  kMrTargetHue,
  kMrTargetSaturation,
  kMrTargetValue,
  kMrHueGain,
  kMrSaturationGain,
  kMrValueGain,
};

constexpr int32_t PceMemoryWord(int32_t row, int32_t category, int32_t candidate) {
  return kPwMemoryTable + 40 * row + 5 * category + candidate;
}

constexpr int32_t kPceSkinTargets = 6;

// Fills the preset from the built-in set of a preset kind (0 and 2: set A,
// kind 2 with set B's brightness and category targets; 1: set B).
void PceSelectPreset(int32_t presetKind, int32_t* preset);
