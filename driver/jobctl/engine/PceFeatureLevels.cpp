/*
 * Fills a levels record from one fixed table row, picked by the scene kind the caller has already
 * stored in that record. The tint and the flags are left as they were.
 */
#include "driver/jobctl/engine/PceFeatureLevels.h"

namespace {

// Automatic, brightness, colour balance, saturation, sharpness, noise, green,
// sky, skin and red levels of scene kinds 0 to 12.
constexpr int32_t kSceneLevels[13][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 3, 3, 3, 3, 0, 0, 0, 0, 0}, {2, 4, 3, 2, 2, 0, 0, 0, 2, 0},
    {4, 2, 3, 4, 4, 0, 2, 2, 0, 0}, {3, 0, 1, 3, 2, 2, 0, 0, 0, 2}, {3, 1, 0, 3, 3, 2, 0, 0, 0, 0},
    {2, 4, 1, 4, 3, 0, 2, 0, 0, 0}, {4, 3, 1, 3, 5, 0, 0, 0, 0, 0}, {5, 3, 3, 4, 5, 0, 0, 0, 0, 0},
    {2, 5, 3, 3, 3, 0, 0, 0, 0, 0}, {3, 3, 3, 4, 4, 0, 0, 0, 0, 2}, {3, 4, 3, 3, 4, 0, 0, 0, 2, 0},
    {4, 3, 2, 3, 3, 4, 4, 4, 4, 4},
};

} // namespace

int32_t PceDefaultLevels(PceFeatureLevels* levels) {
  if (levels == nullptr) return 1105;
  // Kind 255 keeps everything the caller put in the record, both strengths included.
  if (levels->sceneKind == kPceSceneUnchanged) return 0;
  levels->strength = 5;
  levels->brightnessStrength = 5;
  const int32_t kind = levels->sceneKind;
  // A kind outside 0 to 12 falls back to row 1: kind 13 gets 3 for the first five levels and 0 for
  // the rest.
  const int32_t* row = kSceneLevels[(kind >= 0 && kind <= 12) ? kind : 1];
  levels->automaticLevel = row[0];
  levels->brightnessLevel = row[1];
  levels->colourBalanceLevel = row[2];
  levels->saturationLevel = row[3];
  levels->sharpnessLevel = row[4];
  levels->noiseLevel = row[5];
  levels->greenLevel = row[6];
  levels->skyLevel = row[7];
  levels->skinLevel = row[8];
  levels->redLevel = row[9];
  return 0;
}
