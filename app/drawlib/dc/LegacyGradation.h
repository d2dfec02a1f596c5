#pragma once
// Gradations of the older product, which allowed any angle, centre and stop
// list, reduced to what this product edits: a preset gradation with two
// stops.

#include "platform/base/types/WinTypes.h"

// Converts in place. A gradation of exactly two stops that equals a preset
// (shape, angle and centre compared exactly) stays as it is. Any other takes
// the angle and centre of its shape's preset (radial row 5, square row 6,
// conical row 7, otherwise row 0) and becomes two stops at 0 and 100: the
// first stop's colour unless a later stop sits at 0, the second stop's
// colour unless another stop sits at 100 (the last such stop wins). Stops
// beyond eight, as a damaged count may claim, are not looked at.
void ConvertLegacyGradation(int shape, double* angle, double centre[2], WORD* stopCount, WORD stopPos[8],
                            COLORREF stopColor[8]);
