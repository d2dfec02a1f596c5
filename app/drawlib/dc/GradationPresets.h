#pragma once
// The eight preset gradations every gradation chooser offers (two rows of
// four), also the forms older documents' gradations are reduced to.

#include <array>

#include "platform/base/types/WinTypes.h"

struct GRADATION_PRESET {
  WORD shape;    // 0 linear, 1 radial, 2 square, 3 conical
  WORD angle;    // degrees
  WORD centreX;  // percent
  WORD centreY;  // percent
};

inline constexpr std::array<GRADATION_PRESET, 8> GradationPresets = {{
    {0, 0, 0, 0},
    {0, 0, 50, 100},
    {0, 270, 0, 0},
    {0, 45, 100, 0},
    {0, 45, 0, 0},
    {1, 45, 50, 50},
    {2, 45, 50, 50},
    {3, 45, 50, 50},
}};
