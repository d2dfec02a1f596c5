#pragma once
// The colours of a gradation along one full length, prepared once for a
// whole gradation bitmap: the stop of each percent, where each pair of
// stops starts and ends on the length, and the gamma correction of every
// channel level. A colour is then a lookup and a blend.

#include <array>

#include "platform/base/WinTypes.h"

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
  COLORREF At(double value) const;

 private:
  const int (&m_percent)[101];
  int m_stopCount;
  const COLORREF* m_stopColor;
  double m_full;
  std::array<double, kMaxStops> m_start{};  // where stop i starts on the length
  bool m_gamma;
  std::array<BYTE, 256> m_corrected{};
};
