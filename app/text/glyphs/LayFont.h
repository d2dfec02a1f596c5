#pragma once
// A glyph's outline as integer polybeziers ready for PolyBezier, converted
// exactly from the font's quadratic outline in single precision.
//
// Result block (movable, zero-initialised global memory, packed; the caller
// locks, walks and frees it):
//   WORD contour count
//   per contour: WORD n (3 x segments + 1), n x (LONG x, LONG y)
// the start point, then per segment its two controls and its end, in the
// device units of the context (y up from the baseline), each coordinate
// rounded half away from zero with the request's offset added.

#include "platform/framework/core/Object.h"
#include "platform/framework/core/RuntimeClass.h"

class CDC;

struct LAYFONT_REQUEST {
  CDC* dc;       // the font is the one selected in it
  UINT code;     // a double-byte character as lead x 256 + trail
  LONG xOffset;  // device units added to every point
  LONG yOffset;
};

class CLayFont : public CObject {
  DECLARE_DYNCREATE(CLayFont)
 public:
  CLayFont() = default;
  // The result block, or null when the glyph has no outline or anything
  // fails.
  HGLOBAL GetGlyphPolyBezier(const LAYFONT_REQUEST& request);
};

// Walks a result block of CLayFont (or of the envelope processor, which
// writes the same form): visit(const POINT* points, int count) per contour.
// A block that claims more than it holds ends the walk there.
template <class Visit>
void ForEachPolyBezier(const BYTE* block, std::size_t size, Visit visit);

// ---------------------------------------------------------------------------

#include <cstring>
#include <vector>

template <class Visit>
void ForEachPolyBezier(const BYTE* block, std::size_t size, Visit visit) {
  if (size < 2) return;
  WORD contours;
  std::memcpy(&contours, block, 2);
  std::size_t at = 2;
  std::vector<POINT> points;
  for (WORD c = 0; c < contours; ++c) {
    if (size - at < 2) return;
    WORD n;
    std::memcpy(&n, block + at, 2);
    at += 2;
    if ((size - at) / 8 < n) return;
    points.resize(n);
    for (WORD i = 0; i < n; ++i) {
      LONG xy[2];
      std::memcpy(xy, block + at + 8 * std::size_t{i}, 8);
      points[i] = {xy[0], xy[1]};
    }
    at += 8 * std::size_t{n};
    visit(points.data(), static_cast<int>(n));
  }
}
