#pragma once
// Glyph outlines of a text run turned into coverage: the path points
// (device pixels, the centre of pixel (x, y) at (x, y)) filled with
// anti-aliasing by the non-zero rule, as glyph outlines are meant to be
// filled, into an 8-bit mask on the device's pixel grid. Only the pixels
// inside a limit (the clip's bounds, an ExtTextOut rectangle) are kept, so
// a huge or far-away string costs no more than what can be seen.

#include <vector>

#include "platform/base/types/WinTypes.h"
#include "platform/gdi/text/fonts/RealizedFont.h"

class GlyphMask {
 public:
  // The pieces of the limit that hold the path's ink, each small enough for
  // one mask: a mask is one image surface, of at most 32767 pixels a side,
  // so that a longer run (a line across a poster's enlarged page) is
  // filled and painted piece by piece.
  static std::vector<RECT> Pieces(const std::vector<GlyphPathPoint>& path, const RECT& limit);

  // The mask of one of those pieces, covering it exactly.
  GlyphMask(const std::vector<GlyphPathPoint>& path, const RECT& piece);

  bool Empty() const { return m_width <= 0 || m_height <= 0; }
  // Device pixel of the mask's first byte.
  int X() const { return m_x; }
  int Y() const { return m_y; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Stride() const { return m_stride; }
  const BYTE* Coverage() const { return m_coverage.data(); }

 private:
  int m_x = 0, m_y = 0, m_width = 0, m_height = 0, m_stride = 0;
  std::vector<BYTE> m_coverage;
};
