/*
 * Moves the three control levels through one spline per non-zero adjustment, each step starting
 * from the levels the one before left, and last through the gamma table.
 */
#include "driver/jobctl/engine/decision/PceToneControls.h"

#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/math/PceSpline.h"

#include <algorithm>

namespace {

int32_t Through(PceSpline curve, int32_t controls[3]) {
  const int32_t code = curve.Solve();
  for (int32_t k = 0; k < 3; ++k) controls[k] = curve.At(controls[k]);
  return code;
}

} // namespace

int32_t PceToneControls(int32_t contrast, int32_t brightness, int32_t highlight, int32_t gamma, int32_t controls[3],
                        int32_t gammaTable[256]) {
  int32_t failed = 0;
  controls[0] = 64;
  controls[1] = 128;
  controls[2] = 192;
  if (contrast != 0) {
    failed |= Through({{0, 0}, {64, 64 - contrast}, {192, 192 + contrast}, {255, 255}}, controls);
  }
  // Lightening puts the inner knot at 64 and darkening at 192: +10 maps 64 to 74, -10 maps 192 to
  // 182.
  if (brightness != 0) {
    failed |= brightness > 0 ? Through({{0, 0}, {64, 64 + brightness}, {255, 255}}, controls)
                             : Through({{0, 0}, {192, 192 + brightness}, {255, 255}}, controls);
  }
  if (highlight != 0) failed |= Through({{0, 0}, {192, 192 + highlight}, {255, 255}}, controls);
  if (gamma != 0) {
    // An adjustment of 10 gives 110 * 2048 / 100 = 2252; 0 would give 2048.
    PceBuildPowerTable(((gamma + 100) * 2048) / 100, gammaTable);
    for (int32_t k = 0; k < 3; ++k) controls[k] = gammaTable[std::clamp(controls[k], 0, 255)];
  }
  return failed != 0 ? 1107 : 0;
}
