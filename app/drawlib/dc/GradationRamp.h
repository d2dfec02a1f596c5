#pragma once
// The colours of a gradation along one full length, prepared once for a
// whole gradation bitmap: the stop of each percent, where each pair of
// stops starts and ends on the length, and the gamma correction of every
// channel level. A colour is then a lookup and a blend.

#include <algorithm>
#include <array>
#include <cmath>

#include "app/drawlib/dc/GradationMath.h"
#include "platform/base/types/WinTypes.h"

class GradationRamp {
 public:
  static constexpr int kMaxStops = 8;

  // percent holds the stop index (-1 before the first) of each percent
  // 0..100; stopPos are percents, stopCount 2..kMaxStops; gamma 1 leaves
  // the colours alone.
  GradationRamp(const int (&percent)[101], int stopCount, const int* stopPos, const COLORREF* stopColor, double gamma,
                double fullLength);

  // The colour of a value out of the full length: between two stops the
  // blend of the two, before the first stop the first colour, after the
  // last the last; no length gives the first stop's colour.
  COLORREF At(double value) const { return Blend(value, StopOf(value)); }
  // The colours of count values, as At gives them, written as blue, green
  // and red bytes, three to a value. A run of values is looked up first
  // and blended after, so that the lookups of many values are under way
  // at once instead of each blend waiting for its own.
  void PaintRow(const double* values, int count, BYTE* pixels) const;

 private:
  // The stop a value lies after (-1 before the first).
  int StopOf(double value) const;
  // The colour of a value after the given stop.
  COLORREF Blend(double value, int stop) const;

  const int (&m_percent)[101];
  int m_stopCount;
  const COLORREF* m_stopColor;
  double m_full;
  std::array<double, kMaxStops> m_start{};  // where stop i starts on the length
  bool m_gamma;
  std::array<BYTE, 256> m_corrected{};
};

// Inline: a gradation bitmap asks for every one of its pixels.
inline int GradationRamp::StopOf(double value) const {
  // A gradation read from a file can have lengths and places that are not
  // numbers at all; they count as its start.
  int p = 0;
  const double percent = value * 100.0 / m_full;
  if (m_full != 0.0 && !std::isnan(percent)) p = std::clamp(static_cast<int>(std::clamp(percent, -1.0, 101.0)), 0, 100);
  return m_percent[p];
}

inline COLORREF GradationRamp::Blend(double value, int i) const {
  const int n = m_stopCount;
  COLORREF color;
  if (i < 0) {
    color = m_stopColor[0];
  } else if (i >= n - 1) {
    color = m_stopColor[n - 1];
  } else {
    const double a = m_start[static_cast<size_t>(i)];
    const double b = m_start[static_cast<size_t>(i) + 1];
    const double along = (value - a) / (b - a);
    const double f = b == a || std::isnan(along) ? 0.0 : std::clamp(along, 0.0, 1.0);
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
