#pragma once
// A colour glyph's picture on the device's pixel grid: the picture placed
// on the page (turned, slanted and scaled with the text) resampled into
// premultiplied 0xAARRGGBB words of the device pixels (the centre of pixel
// (x, y) at (x, y)). Only the pixels inside a limit (the clip's bounds, an
// ExtTextOut rectangle) are made, a band of rows at a time, so that a huge
// glyph on a printer's page costs no more than a band of it.

#include <cstdint>
#include <vector>

#include "platform/base/types/WinTypes.h"
#include "platform/gdi/text/fonts/RealizedFont.h"

class ColourGlyphImage {
 public:
  // The bands of the limit the picture covers.
  static std::vector<RECT> Pieces(const PlacedColourGlyph& glyph, const RECT& limit);

  // The picture's pixels in one of those bands, covering it exactly.
  ColourGlyphImage(const PlacedColourGlyph& glyph, const RECT& piece);

  bool Empty() const { return m_width <= 0 || m_height <= 0; }
  // Device pixel of the first word.
  int X() const { return m_x; }
  int Y() const { return m_y; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const uint32_t* Pixels() const { return m_pixels.data(); }
  // How much of each pixel the picture covers (its alpha), as a glyph
  // mask's coverage.
  std::vector<BYTE> Coverage() const;

 private:
  int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  std::vector<uint32_t> m_pixels;
};
