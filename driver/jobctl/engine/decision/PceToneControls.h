#pragma once
// The three control values of a channel's tone curve, at 64, 128 and 192:
// moved by the contrast, the brightness, the channel's highlight shift and
// the gamma adjustment, in that order. Both the decision's working curves
// and the executor's base tables pass their levels map through the curve
// (0, 0), (64, c0), (128, c1), (192, c2), (255, 255).

#include <cstdint>

// 0, or 1107 when a spline's work memory cannot be had (the controls then
// come from straight segments). `gammaTable` receives the gamma table when
// the adjustment is not 0.
int32_t PceToneControls(int32_t contrast, int32_t brightness, int32_t highlight, int32_t gamma, int32_t controls[3],
                        int32_t gammaTable[256]);
