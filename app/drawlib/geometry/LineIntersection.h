#pragma once
// The crossing point of two lines through integer points.

#include "platform/base/types/WinTypes.h"

// 0 for parallel lines; else 1 with the crossing rounded half away from
// zero into out.
int IntersectLines(POINT a1, POINT a2, POINT b1, POINT b2, POINT* out);
