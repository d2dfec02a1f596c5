/*
 * Turns positions along a gradation into colours, with the stop starts and the gamma table worked
 * out once in the constructor. The percent table and the stop colours are referred to, not copied,
 * so they must outlive the ramp. PaintRow goes through StopOf and Blend in short runs.
 */
#include "app/drawlib/dc/GradationRamp.h"

#include <algorithm>
#include <cmath>

GradationRamp::GradationRamp(const int (&percent)[101], int stopCount, const int* stopPos, const COLORREF* stopColor,
                             double gamma, double fullLength)
    : m_percent(percent), m_stopCount(stopCount), m_stopColor(stopColor), m_full(fullLength), m_gamma(gamma != 1.0) {
  for (int i = 0; i < std::min(stopCount, kMaxStops); ++i) m_start[static_cast<size_t>(i)] = fullLength * stopPos[i] / 100.0;
  if (m_gamma) {
    // Clamped before the conversion, so that a gamma that sends a level out
    // of range (or to no number at all) still gives a level.
    for (int c = 0; c < 256; ++c) {
      // The half makes the truncating cast round: with gamma 2, level 64 gives 128.25 and is
      // stored as 128.
      const double level = 255.0 * std::pow(c / 255.0, 1.0 / gamma) + 0.5;
      m_corrected[static_cast<size_t>(c)] = static_cast<BYTE>(std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 255.0));
    }
  }
}

void GradationRamp::PaintRow(const double* values, int count, BYTE* pixels) const {
  constexpr int kRun = 64;
  int stops[kRun];
  for (int first = 0; first < count; first += kRun) {
    // The last run may be shorter: 150 values go as 64, 64 and 22.
    const int n = std::min(kRun, count - first);
    for (int x = 0; x < n; ++x) stops[x] = StopOf(values[first + x]);
    for (int x = 0; x < n; ++x) {
      const COLORREF color = Blend(values[first + x], stops[x]);
      BYTE* pixel = pixels + 3 * static_cast<size_t>(first + x);
      pixel[0] = GetBValue(color);
      pixel[1] = GetGValue(color);
      pixel[2] = GetRValue(color);
    }
  }
}
