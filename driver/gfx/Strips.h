#pragma once
// How a transfer is cut into strips along one axis: S source units onto T
// destination units, in strips of a uniform scale of about 500 units.

#include <vector>

#include "platform/base/types/WinTypes.h"

struct GfxStrip {
  LONG sourceStart;
  LONG sourceLength;
  LONG destStart;
  LONG destLength;
};

std::vector<GfxStrip> GfxSplitStrips(LONG S, LONG T);
