/*
 * Adds a repeating grain texture to image lines as a brightness offset shared by a pixel's three
 * channels. PceInitGrain must run first: it sets the texture size, by which PceGrainLine divides,
 * and the tone table through which each texel passes.
 */
#include "driver/jobctl/engine/lines/PceGrain.h"

#include <algorithm>

int32_t PceInitGrain(PceGrainParams* params) {
  if (params->sizeSelector != 0 && params->sizeSelector != 1) return 1;
  params->textureWidth = params->textureHeight = params->sizeSelector == 0 ? 256 : 128;
  PceBuildGrainToneTable(params->strength, params->pivot, params->toneTable);
  return 0;
}

// Stretches contrast around pivot; strength must stay below 100, where the divisor reaches 0.
// Strength 20 and pivot 187 give g = 1278, so entry 187 becomes 186 and entry 220 becomes 228.
void PceBuildGrainToneTable(int32_t strength, int32_t pivot, uint8_t table[256]) {
  const int32_t d = strength * 1024 / 100;
  const int32_t g = 1048576 / (1024 - d);
  const int32_t x = static_cast<int32_t>(static_cast<float>(pivot) * 1024.0f);
  const int64_t m = int64_t{d} * x / 1024;
  const int64_t h0 = -(m * g / 1024);
  for (int32_t i = 0; i < 256; ++i) {
    table[i] = static_cast<uint8_t>(std::clamp<int64_t>((int64_t{i} * g + h0) / 1024, 0, 255));
  }
}

int32_t PceGrainLine(const PceLineSpan* span, const uint8_t* const* rows, uint8_t* output,
                     const PceGrainParams* params) {
  const int32_t n = span->pixelCount;
  if (n <= 0) return 0;
  const int32_t w = params->textureWidth;
  const int32_t h = params->textureHeight;
  // The texture is anchored at image row 0, column 0.
  const uint8_t* textureRow = params->texture + static_cast<int64_t>(((span->row % h) + h) % h) * w;
  const uint8_t* in = rows[0];
  for (int32_t k = 0; k < n; ++k) {
    const int32_t x = span->firstColumn + k;
    // The second modulo keeps negative columns in range: -1 with width 256 reads texel 255.
    const uint8_t t = textureRow[((x % w) + w) % w];
    // With centre 220, a tone of 228 adds 4.
    const int32_t offset = (params->toneTable[t] - params->centre) >> 1;
    for (int32_t c = 0; c < 3; ++c) output[3 * k + c] = static_cast<uint8_t>(std::clamp(in[3 * k + c] + offset, 0, 255));
  }
  return 0;
}
