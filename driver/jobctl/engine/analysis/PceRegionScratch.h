#pragma once
// The scratch of the face, key-brightness and colour-region step of the final
// analysis: allocated zero-filled for the step and freed with the analysis.

#include <cstdint>

constexpr int32_t kPceMaxClusters = 36;
constexpr int32_t kPceMaxCandidates = 36;
constexpr int32_t kPceCells = 36; // a 6 x 6 grid
constexpr int32_t kPceSkinSamples = 256;

// A histogram cluster [low, high); a hue cluster wraps when high < low.
struct PceCluster {
  int16_t low;
  int16_t high;
};

// A candidate region: hue, saturation and value bounds, each [low, high).
struct PceRegionBox {
  int16_t hueLow;
  int16_t hueHigh;
  int16_t saturationLow;
  int16_t saturationHigh;
  int16_t valueLow;
  int16_t valueHigh;
};

// Hue, saturation and value (in that order) of one category's region.
struct PceRegionStatsRecord {
  int32_t low[3];
  int32_t high[3];
  int32_t mean[3];
  int32_t spread[3];
};

// Bits of a cell's face word besides the face index.
constexpr uint32_t kPceCellFace = 1u << 24;
constexpr uint32_t kPceCellGreen = 1u << 25;
constexpr uint32_t kPceCellSky = 1u << 26;

// Hue (-1 for grey), saturation and value of one reduced-image sample.
struct PceHsvSample {
  int16_t hue;
  int16_t saturation;
  int16_t value;
};

struct PceRegionScratch {
  PceHsvSample* samples; // the reduced image in HSV, in the same block after the record
  uint32_t hue[360];
  uint32_t saturation[256];
  uint32_t value[256];
  uint32_t hueCount;
  uint32_t saturationCount;
  uint32_t valueCount;
  uint32_t total;
  uint32_t zoneCount[13];
  int32_t gridColumns[7];
  int32_t gridRows[7];
  uint32_t zoneLuma[256];
  uint8_t skinLuma[kPceSkinSamples];
  uint8_t skinRed[kPceSkinSamples];
  uint8_t skinGreen[kPceSkinSamples];
  uint8_t skinBlue[kPceSkinSamples];
  PceCluster hueClusters[kPceMaxClusters];
  PceCluster saturationClusters[kPceMaxClusters];
  PceCluster valueClusters[kPceMaxClusters];
  int32_t hueClusterCount;
  int32_t saturationClusterCount;
  int32_t valueClusterCount;
  PceRegionBox candidates[kPceMaxCandidates];
  int32_t candidateCount;
  uint32_t cellRegionBits[kPceCells];
  uint32_t cellFace[kPceCells];
  uint8_t cellMatch[kPceCells];
  int32_t cellFraction[kPceCells][8];
  PceRegionStatsRecord categoryStats[8];
};
