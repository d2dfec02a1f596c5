#pragma once
// A glyph's outline as cubic Bezier contours in double precision, kept while
// the caller walks it, with the conversion of a contour into logical-unit
// points (y flipped, offset added). The caller frees the outline with
// FreeOutline when it has drawn the glyph; the destructor does not.
//
// Converted outline (movable global memory, locked while held), contours one
// after the other:
//   LONG n (3 x segments + 1), LONG reserved 0, n DPOINT
// the start point, then per segment its two controls and its end; the last
// point is the contour's start.

#include "app/drawlib/geometry/Geometry.h"
#include "platform/framework/core/Object.h"
#include "platform/gdi/text/glyphs/GlyphOutline.h"

class CDC;

struct TTBEZIER_CONTOUR {
  LONG count;
  LONG reserved;
  // count DPOINTs follow.
  const DPOINT* Points() const { return reinterpret_cast<const DPOINT*>(this + 1); }
  const TTBEZIER_CONTOUR* Next() const {
    return reinterpret_cast<const TTBEZIER_CONTOUR*>(Points() + count);
  }
};
static_assert(sizeof(TTBEZIER_CONTOUR) == 8);

class CTTBezier : public CObject {
 public:
  CTTBezier() = default;
  ~CTTBezier() override = default;
  CTTBezier(const CTTBezier&) = delete;
  CTTBezier& operator=(const CTTBezier&) = delete;

  // Converts the glyph of code in the font selected in the context. Answers
  // the contour count in its low 16 bits (0 when the glyph has no outline or
  // anything fails) and points *first at the first contour; valid until
  // FreeOutline. A previous outline is freed first.
  int GetGlyphBeziers(CDC* dc, UINT code, const TTBEZIER_CONTOUR** first);
  // Each point: x rounded half away, y rounded half away and negated, then
  // DPtoLP on the context, then the offsets added. out has room for the
  // contour's count.
  static void ToLogicalPoints(CDC* dc, const TTBEZIER_CONTOUR* contour, POINT* out, LONG dx, LONG dy);
  static void ToLogicalDPoints(CDC* dc, const TTBEZIER_CONTOUR* contour, DPOINT* out, double dx, double dy);
  void FreeOutline();
  // The implied on-curve point between two off-curve points.
  static void MidpointFixed(POINTFX* out, const POINTFX& a, const POINTFX& b);

  HGLOBAL GetOutlineHandle() const { return m_hOutline; }

 private:
  HGLOBAL m_hOutline = nullptr;
};
