/*
 * Rewrites a gradation in place unless it is already a two-stop preset. MatchesPreset decides
 * that, PresetOfShape supplies the new angle and centre, and the stop list is then reduced to its
 * two end colours.
 */
#include "app/drawlib/dc/LegacyGradation.h"

#include <algorithm>

#include "app/drawlib/dc/GradationPresets.h"

namespace {

bool MatchesPreset(int shape, double angle, const double centre[2]) {
  return std::any_of(GradationPresets.begin(), GradationPresets.end(), [&](const GRADATION_PRESET& row) {
    // The WORD fields are compared with doubles, so an angle of 45.5 matches no row.
    return row.shape == shape && row.angle == angle && row.centreX == centre[0] && row.centreY == centre[1];
  });
}

const GRADATION_PRESET& PresetOfShape(int shape) {
  switch (shape) {
    case 1: return GradationPresets[5];
    case 2: return GradationPresets[6];
    case 3: return GradationPresets[7];
    default: return GradationPresets[0];
  }
}

}  // namespace

void ConvertLegacyGradation(int shape, double* angle, double centre[2], WORD* stopCount, WORD stopPos[8],
                            COLORREF stopColor[8]) {
  if (*stopCount == 2 && MatchesPreset(shape, *angle, centre)) return;
  const GRADATION_PRESET& preset = PresetOfShape(shape);
  *angle = preset.angle;
  centre[0] = preset.centreX;
  centre[1] = preset.centreY;
  COLORREF start = stopColor[0];
  COLORREF end = stopColor[1];
  const int count = std::min<int>(*stopCount, 8);
  // For stops at 0, 50 and 100 coloured A, B and C, end begins as B and becomes C, so the result
  // runs from A to C.
  for (int i = 0; i < count; ++i) {
    if (i != 0 && stopPos[i] == 0) start = stopColor[i];
    if (i != 1 && stopPos[i] == 100) end = stopColor[i];
  }
  *stopCount = 2;
  stopPos[0] = 0;
  stopPos[1] = 100;
  stopColor[0] = start;
  stopColor[1] = end;
}
