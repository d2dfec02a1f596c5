/*
 * Prepares stop starts and a gamma table once, then answers colour lookups by blending two stops.
 * The percent table and the stop colours are kept by reference, so the caller's arrays must
 * outlive the ramp.
 */
#include "app/drawlib/GradationRamp.h"

#include <algorithm>
#include <cmath>

#include "app/drawlib/GradationMath.h"

GradationRamp::GradationRamp(const int (&percent)[101], int stopCount, const int* stopPos, const COLORREF* stopColor,
                             double gamma, double fullLength)
    : m_percent(percent), m_stopCount(stopCount), m_stopColor(stopColor), m_full(fullLength), m_gamma(gamma != 1.0) {
  for (int i = 0; i < std::min(stopCount, kMaxStops); ++i) m_start[static_cast<size_t>(i)] = fullLength * stopPos[i] / 100.0;
  if (m_gamma) {
    // Clamped before the conversion, so that a gamma that sends a level out
    // of range (or to no number at all) still gives a level.
    for (int c = 0; c < 256; ++c) {
      // With gamma 2, level 64 becomes 255 * sqrt(64 / 255) + 0.5 = 128.25, stored as 128.
      const double level = 255.0 * std::pow(c / 255.0, 1.0 / gamma) + 0.5;
      m_corrected[static_cast<size_t>(c)] = static_cast<BYTE>(std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 255.0));
    }
  }
}

COLORREF GradationRamp::At(double value) const {
  int p = 0;
  // Clamped as a double first, because converting an out-of-range double to int is undefined. With
  // length 200, value 75 gives percent 37.
  if (m_full != 0.0) p = std::clamp(static_cast<int>(std::clamp(value * 100.0 / m_full, -1.0, 101.0)), 0, 100);
  const int i = m_percent[p];
  const int n = m_stopCount;
  COLORREF color;
  if (i < 0) {
    color = m_stopColor[0];
  } else if (i >= n - 1) {
    color = m_stopColor[n - 1];
  } else {
    const double a = m_start[static_cast<size_t>(i)];
    const double b = m_start[static_cast<size_t>(i) + 1];
    // Two stops at one place would divide by zero; the clamp absorbs the truncated percent
    // choosing a neighbouring pair.
    const double f = b == a ? 0.0 : std::clamp((value - a) / (b - a), 0.0, 1.0);
    const COLORREF c0 = m_stopColor[i], c1 = m_stopColor[i + 1];
    const int r = BlendChannel(GetRValue(c0), GetRValue(c1) - GetRValue(c0), f);
    const int g = BlendChannel(GetGValue(c0), GetGValue(c1) - GetGValue(c0), f);
    const int bl = BlendChannel(GetBValue(c0), GetBValue(c1) - GetBValue(c0), f);
    color = RGB(r, g, bl);
  }
  if (m_gamma) {
    color = RGB(m_corrected[GetRValue(color)], m_corrected[GetGValue(color)], m_corrected[GetBValue(color)]);
  }
  return color;
}
