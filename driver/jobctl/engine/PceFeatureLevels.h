#pragma once
// The per-image feature levels: which automatic corrections run and how
// strongly. Derived from the correction settings; the decision writes the flags.

#include <cstdint>

struct PceFeatureLevels {
  int32_t sceneKind;          // 0..12 or 255
  int32_t strength;           // scales the automatic corrections as value x strength / 5
  int32_t brightnessStrength;
  int32_t automaticLevel;     // 0 switches the levels correction off
  int32_t brightnessLevel;
  int32_t colourBalanceLevel;
  int32_t saturationLevel;
  int32_t sharpnessLevel;
  int32_t noiseLevel;
  int32_t greenLevel;
  int32_t skyLevel;
  int32_t skinLevel;
  int32_t redLevel;
  int32_t tint;               // 0..5
  uint8_t flags;              // bit 0 faces present, bit 1 green or sky regions present
};

constexpr int32_t kPceSceneUnchanged = 255;

// Fills the levels of a scene kind with strength and brightness strength 5;
// 1105 for a null record.
int32_t PceDefaultLevels(PceFeatureLevels* levels);
