#pragma once
// The colour adjustments the printer's settings ask for (the Advanced
// page's "Adjust" method): brightness, contrast, saturation, the amount of
// each ink, the gamma the document's pictures were made for and the colour
// rendering. They are kept in the job's DEVMODE and apply to the whole
// sheet as it is printed: job control passes every drawn unit of rows
// through them on its way to the output library.
//
// Each adjustment is one curve or gain, and none of them puts ink on white
// paper, so what a unit leaves undrawn (white) needs none. A job whose
// settings ask for no adjustment hands its rows over as they were drawn.

#include <array>
#include <cstddef>
#include <vector>

#include "platform/base/types/WinTypes.h"

class JcColourAdjustment {
 public:
  // The adjustments of a DEVMODE (the driver's 1016 bytes; none asks for
  // none). Monochrome settings take only those their page offers then:
  // brightness, contrast and gamma.
  explicit JcColourAdjustment(const BYTE* devMode);

  // Whether any adjustment changes a pixel.
  bool Active() const { return m_active; }

  // The unit of `rows` rows of 32-bit pixels (red, green, blue, 0) at
  // `pixels`, `rowBytes` apart, adjusted where it was drawn: rows [top,
  // bottom) and columns [left, right) of the unit. The answer is the
  // object's own copy, valid until the next call (null when there is no
  // memory for it); rows outside the drawn ones are not in it.
  const BYTE* AdjustUnit(const BYTE* pixels, DWORD rowBytes, DWORD rows, LONG left, LONG top, LONG right,
                         LONG bottom);

 private:
  // Adjusts one pixel (red, green, blue) in place.
  void AdjustPixel(BYTE* rgb) const;

  // Per channel (red, green, blue): the tone curve of gamma, brightness,
  // contrast and that channel's ink.
  std::array<std::array<BYTE, 256>, 3> m_curves{};
  // The saturation gain in 1/256 (256 leaves colours as they are).
  int m_saturation = 256;
  bool m_active = false;
  std::vector<BYTE> m_unit;  // the adjusted unit, reused from unit to unit
};
