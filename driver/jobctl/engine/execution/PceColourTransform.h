#pragma once
// The gamma and matrix transform between two RGB colour spaces that the
// engine applies to source rows when its profile asks for it.

#include <cstdint>

struct PceColourTransform {
  int32_t sourceSpace; // 1 sRGB, 2 Adobe RGB (1998), 3 Apple RGB, 4 NTSC (1953) RGB; 0 none
  double sourceGamma;
  int32_t destinationSpace;
  double destinationGamma;
  int32_t gammaMode; // 0 matrix only, 1 gamma and matrix with dithering
  int32_t disabled;  // 1: pixels are left alone
  int32_t forward[1024];
  int32_t inverse[4096];
  int32_t redPosition;
  int32_t greenPosition;
  int32_t bluePosition;
  int32_t step;
  int32_t matrix[9]; // row-major, 16384 = 1.0
};

struct PceRowInfo {
  int32_t pixelCount;
  int32_t rowBase;
};

enum PceTransformVariant : int32_t {
  kPceTransformPlain = 0,
  kPceTransformKeepBlackWhite = 1, // pure black and pure white pass unchanged
};

int32_t PceBuildColourTransform(PceColourTransform* transform);
int32_t PceApplyColourTransform(const PceColourTransform* transform, const PceRowInfo* row, const uint8_t* source,
                                uint8_t* destination, int32_t variant, int32_t rowNumber);
int32_t PcePairIndex(const PceColourTransform* transform);
// Sets up the engine's one transform: sRGB at gamma 2.2 to Adobe RGB at 1.8.
int32_t PceSetupEngineTransform(PceColourTransform* transform);
