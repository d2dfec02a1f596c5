#pragma once
// Grain: a tiling 8-bit texture, passed through a contrast tone table, added
// as one signed offset to the three channels of each pixel.

#include "driver/jobctl/engine/lines/PceLineSpan.h"

#include <cstdint>

struct PceGrainParams {
  int16_t sizeSelector; // 0: 256 x 256 texture, 1: 128 x 128
  int16_t strength;     // percent: 20, 40 or 60
  int16_t pivot;        // 187
  int16_t centre;       // 220
  const uint8_t* texture; // first stored row; the engine's resources own it
  int16_t textureWidth;
  int16_t textureHeight;
  uint8_t toneTable[256];
};

constexpr int16_t kPceGrainPivot = 187;
constexpr int16_t kPceGrainCentre = 220;

// 0, or 1 with nothing changed for a size selector other than 0 or 1.
int32_t PceInitGrain(PceGrainParams* params);
void PceBuildGrainToneTable(int32_t strength, int32_t pivot, uint8_t table[256]);
int32_t PceGrainLine(const PceLineSpan* span, const uint8_t* const* rows, uint8_t* output,
                     const PceGrainParams* params);
