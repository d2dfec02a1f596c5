#pragma once
// Writes a glyph outline as native outline records: per contour a polygon
// header with the start point, then line records and spline records whose
// points are the off-curve control points followed by the on-curve end, so
// that the on-curve points the font leaves implied stay implied. Quadratic
// outlines give TT_PRIM_QSPLINE records, cubic ones TT_PRIM_CSPLINE; the
// closing line of a contour is left implicit, a closing curve ends on the
// start point. Points are 16.16, y up.

#include <vector>

#include "platform/gdi/text/fonts/RealizedFont.h"

std::vector<BYTE> WriteNativeOutline(const GlyphOutlineData& outline);

// The same outline with every quadratic piece raised to a cubic: only line
// and TT_PRIM_CSPLINE records (GGO_BEZIER).
std::vector<BYTE> WriteBezierOutline(const GlyphOutlineData& outline);
