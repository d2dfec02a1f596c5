/*
 * Rounds an ink box outwards to whole pixels, clips it to the limit and tiles the rest.
 */
#include "platform/gdi/text/glyphs/InkPieces.h"

#include <algorithm>
#include <cmath>

std::vector<RECT> InkPieces(double minX, double minY, double maxX, double maxY, const RECT& limit, LONG rows) {
  std::vector<RECT> pieces;
  // Ink from 2.3 to 4.6 gives left 2 and exclusive right 6. Clipping happens in double, before the
  // casts to LONG.
  const double left = std::max<double>(std::floor(minX + 0.5), limit.left);
  const double top = std::max<double>(std::floor(minY + 0.5), limit.top);
  const double right = std::min<double>(std::ceil(maxX + 0.5), limit.right);
  const double bottom = std::min<double>(std::ceil(maxY + 0.5), limit.bottom);
  // Written as a negation so that a NaN bound also yields no pieces.
  if (!(right > left && bottom > top)) return pieces;
  const RECT ink{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
  for (LONG y = ink.top; y < ink.bottom; y = std::min(ink.bottom, y + rows)) {
    for (LONG x = ink.left; x < ink.right; x = std::min(ink.right, x + kMostSurfacePixels)) {
      pieces.push_back(RECT{x, y, std::min(ink.right, x + kMostSurfacePixels), std::min(ink.bottom, y + rows)});
    }
  }
  return pieces;
}
