#pragma once
// The 61 preset envelopes of the deformation page: per preset a kind (0 a
// horizontal envelope between a top and a bottom curve, 1 a vertical one
// between a left and a right curve) and four cubic curves of four points in
// percent of a 100 x 100 box, y down: the two target curves and the two
// reference curves of the kind (the undeformed box edges).

#include "platform/base/types/WinTypes.h"

inline constexpr int kEnvelopePresetCount = 61;
inline constexpr WORD kNoEnvelopePreset = 0xFFFF;

struct ENVELOPE_PRESET {
  LONG kind;
  POINT curves[4][4];  // target 1, target 2, reference 1, reference 2
};

// The row of a preset number, or false (and nothing written) for a number
// outside the table.
bool GetEnvelopePreset(int preset, ENVELOPE_PRESET* out);
