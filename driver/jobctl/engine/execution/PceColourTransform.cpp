/*
 * Converts rows of 8-bit RGB pixels between colour spaces with a 3x3 fixed-point matrix, either
 * directly or between two gamma tables with ordered dithering. The caller fills in spaces, gammas,
 * channel positions and step; the build then picks the matrix, fills the tables and sets the
 * disabled flag. It has to run before a row is applied, because the row loop relies on what it
 * leaves. While disabled is set, applying a row returns 0 and leaves the destination unwritten.
 */
#include "driver/jobctl/engine/execution/PceColourTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Indexed by PcePairIndex, four destinations for each source space. Each row of three adds up to
// 16383, 16384 or 16385, so equal red, green and blue stay equal to within rounding.
constexpr int32_t kMatrices[16][9] = {
    {16385, -1, 0, 0, 16384, 0, 0, 0, 16384},
    {11719, 4665, 1, -1, 16385, 0, -1, 673, 15712},
    {15307, 1253, -175, -387, 17046, -275, -17, -525, 16925},
    {11118, 4722, 543, 267, 17236, -1119, 294, 828, 15262},
    {22907, -6522, -1, 3, 16381, -1, -1, -703, 17089},
    {16384, 1, -1, 1, 16383, 0, -1, 0, 16385},
    {21399, -4832, -183, -537, 17209, -288, -25, -1244, 17653},
    {15545, 273, 566, 377, 17175, -1168, 409, 56, 15919},
    {17506, -1282, 160, 398, 15726, 260, 30, 486, 15869},
    {12635, 3560, 190, 395, 15729, 261, 43, 1115, 15227},
    {16384, 0, 0, 1, 16383, 0, 0, 0, 16384},
    {11995, 3679, 710, 702, 16490, -808, 361, 1224, 14798},
    {24339, -6605, -1351, -406, 15629, 1161, -445, -722, 17551},
    {17295, -276, -635, -412, 15633, 1162, -445, -47, 16876},
    {22711, -4967, -1361, -990, 16429, 944, -471, -1240, 18095},
    {16384, -1, 0, 0, 16384, 0, 1, -1, 16384},
};

constexpr int32_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

bool IsSpace(int32_t space) { return space >= 1 && space <= 4; }

void BuildGammaTables(PceColourTransform* t) {
  for (int32_t i = 0; i < 1024; ++i) {
    // Full scale is 32640 (255 x 128): entry 255 holds it whatever the gamma.
    t->forward[i] = static_cast<int32_t>(std::floor(std::pow(i / 255.0, t->sourceGamma) * 32640 + 0.5));
  }
  // Takes linear light in 1/4080 and gives sixteenths of an 8-bit level; entry 4080 holds 4080,
  // which is 255 x 16.
  for (int32_t i = 0; i < 4096; ++i) {
    t->inverse[i] = static_cast<int32_t>(std::floor(std::pow(i / 4080.0, 1.0 / t->destinationGamma) * 4080 + 0.5));
  }
}

} // namespace

int32_t PcePairIndex(const PceColourTransform* transform) {
  if (!IsSpace(transform->sourceSpace) || !IsSpace(transform->destinationSpace)) return -1;
  return (transform->sourceSpace - 1) * 4 + (transform->destinationSpace - 1);
}

int32_t PceBuildColourTransform(PceColourTransform* transform) {
  if (transform == nullptr) return 259;
  transform->disabled = 0;
  if (transform->sourceSpace == 0 || transform->destinationSpace == 0) {
    transform->disabled = 1;
    return 0;
  }
  if (transform->gammaMode != 0 && transform->gammaMode != 1) {
    transform->disabled = 1;
    return 257;
  }
  const int32_t pair = PcePairIndex(transform);
  if (pair < 0) {
    // Only both spaces known can be converted; one unknown space leaves
    // pixels alone as well.
    transform->disabled = 1;
    return 258;
  }
  // Equal spaces are no error: pixels are left alone, but tables and matrix are still filled in.
  if (transform->sourceSpace == transform->destinationSpace) transform->disabled = 1;
  BuildGammaTables(transform);
  std::memcpy(transform->matrix, kMatrices[pair], sizeof transform->matrix);
  return 0;
}

int32_t PceSetupEngineTransform(PceColourTransform* transform) {
  std::memset(transform, 0, sizeof *transform);
  transform->sourceSpace = 1;
  transform->sourceGamma = 2.2;
  transform->destinationSpace = 2;
  transform->destinationGamma = 1.8;
  transform->gammaMode = 1;
  transform->redPosition = 0;
  transform->greenPosition = 1;
  transform->bluePosition = 2;
  transform->step = 3;
  return PceBuildColourTransform(transform);
}

int32_t PceApplyColourTransform(const PceColourTransform* transform, const PceRowInfo* row, const uint8_t* source,
                                uint8_t* destination, int32_t variant, int32_t rowNumber) {
  if (transform == nullptr || row == nullptr || source == nullptr || destination == nullptr) return 259;
  if (transform->disabled) return 0;
  const int32_t positions[3] = {transform->redPosition, transform->greenPosition, transform->bluePosition};
  const int32_t* m = transform->matrix;
  // The second remainder keeps the index in 0..3 for a negative sum: -1 gives -1, then 3.
  const int32_t* dither = kBayer[((row->rowBase + rowNumber) % 4 + 4) % 4];
  for (int32_t x = 0; x < row->pixelCount; ++x) {
    const uint8_t* in = source + static_cast<int64_t>(x) * transform->step;
    uint8_t* out = destination + static_cast<int64_t>(x) * transform->step;
    // All three samples are read before one is written, so source and destination may be the same
    // row.
    const int32_t rgb[3] = {in[positions[0]], in[positions[1]], in[positions[2]]};
    const bool black = rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
    const bool white = rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
    if (variant == kPceTransformKeepBlackWhite && (black || white)) {
      for (int32_t k = 0; k < 3; ++k) out[positions[k]] = static_cast<uint8_t>(rgb[k]);
      continue;
    }
    if (transform->gammaMode == 1) {
      const int64_t linear[3] = {transform->forward[rgb[0]], transform->forward[rgb[1]], transform->forward[rgb[2]]};
      for (int32_t k = 0; k < 3; ++k) {
        // The shift by 17 removes the matrix's 14 bits and takes 32640 down to 4080. With the
        // engine's setup, grey 128 becomes 7165, index 896, then 1758, or 109 and 14/16: dither
        // values 0 and 1 give 109, the other fourteen 110.
        const int64_t a = m[3 * k] * linear[0] + m[3 * k + 1] * linear[1] + m[3 * k + 2] * linear[2] + 0x11000;
        const int32_t index = static_cast<int32_t>(std::clamp<int64_t>(a >> 17, 0, 4080));
        const int32_t v = transform->inverse[index] + dither[x % 4];
        out[positions[k]] = static_cast<uint8_t>(v >= 4096 ? 255 : v < 0 ? 0 : v >> 4);
      }
    } else {
      for (int32_t k = 0; k < 3; ++k) {
        // Adding 8192, half of 1.0, rounds to nearest; the clamp below catches negative sums and
        // those above 255.
        const int64_t v = (int64_t{m[3 * k]} * rgb[0] + int64_t{m[3 * k + 1]} * rgb[1] + int64_t{m[3 * k + 2]} * rgb[2] +
                           8192) >> 14;
        out[positions[k]] = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
      }
    }
  }
  return 0;
}
