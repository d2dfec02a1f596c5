#pragma once
// Records of GetGlyphOutline and GetCharABCWidths: 16.16 fixed-point values,
// the transform, glyph metrics and the native outline records (a polygon
// header followed by line and spline records), in the Windows layouts.

#include <cmath>
#include <cstdint>

#include "platform/base/types/WinTypes.h"
#include "platform/gdi/api/GdiConstants.h"

// A 16.16 number: fraction first, then the signed integer part.
struct FIXED {
  WORD fract;
  SHORT value;
};
static_assert(sizeof(FIXED) == 4);

struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};
static_assert(sizeof(MAT2) == 16);

struct POINTFX {
  FIXED x;
  FIXED y;
};
static_assert(sizeof(POINTFX) == 8);

struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  SHORT gmCellIncX;
  SHORT gmCellIncY;
};
static_assert(sizeof(GLYPHMETRICS) == 20);

struct TTPOLYGONHEADER {
  DWORD cb;
  DWORD dwType;
  POINTFX pfxStart;
};
static_assert(sizeof(TTPOLYGONHEADER) == 16);

struct TTPOLYCURVE {
  WORD wType;
  WORD cpfx;
  POINTFX apfx[1];
};
static_assert(sizeof(TTPOLYCURVE) == 12);
// A curve record is its 4-byte head followed by cpfx points.
constexpr std::size_t kPolyCurveHeadBytes = 4;

struct ABC {
  int abcA;
  UINT abcB;
  int abcC;
};
static_assert(sizeof(ABC) == 12);

constexpr DWORD TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;
constexpr WORD TT_PRIM_CSPLINE = 3;

constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_NATIVE = 2;
constexpr UINT GGO_BEZIER = 3;
constexpr UINT GGO_GRAY2_BITMAP = 4;
constexpr UINT GGO_GRAY4_BITMAP = 5;
constexpr UINT GGO_GRAY8_BITMAP = 6;
constexpr UINT GGO_GLYPH_INDEX = 0x0080;
constexpr UINT GGO_UNHINTED = 0x0100;

// Exact conversions between 16.16 and double; a double is rounded to the
// nearest 1/65536.
inline double FixedToDouble(FIXED f) { return f.value + f.fract / 65536.0; }
inline FIXED DoubleToFixed(double v) {
  const auto raw = static_cast<std::int32_t>(std::lround(v * 65536.0));
  FIXED f;
  f.fract = static_cast<WORD>(raw & 0xFFFF);
  f.value = static_cast<SHORT>(raw >> 16);
  return f;
}
constexpr MAT2 IdentityMat2() { return MAT2{{0, 1}, {0, 0}, {0, 0}, {0, 1}}; }
