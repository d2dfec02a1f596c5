#pragma once
// The two rounding multiply-divides behind every unit conversion of the
// item model. Both answer 0 and the result, or a non-zero value: 3 for a
// zero divisor or a result outside 32 bits, 2 for an unknown mode.

#include "platform/base/types/WinTypes.h"

// Mode 0 truncates, 1 rounds up, 2 rounds half up (half away from zero,
// since the sign is applied to the magnitude).
LONG MulDivRound(LONG* out, LONG a, LONG b, LONG c, LONG mode);
// A length in 1/b inch expressed in 0.1 mm: MulDivRound (a, 254, b, mode).
LONG Mul254Div(LONG* out, LONG a, LONG b, LONG mode);
