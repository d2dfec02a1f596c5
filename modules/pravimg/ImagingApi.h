#pragma once
// The interface of the imaging module (driver module key "IMMDModule64"):
// the rasteriser that job control drives band by band. Job control binds it
// by ordinal; every entry takes the module's handle last and answers a
// 16-bit code, 0 for success (open answers the handle, null on failure).
//
// The module rasterises into a band buffer of 32-bit pixels whose bytes are
// red, green, blue, 0; a page is (width + 2 margin) x (height + 2 margin)
// pixels, banded top to bottom in units of 64 rows. Coordinates given to
// the drawing entries are page coordinates: the page transform (1400), the
// accumulated origin (1401) and the preview scale (1402) take them to the
// device.

#include <cstddef>
#include <cstdint>

#include "platform/base/types/WinTypes.h"

// Band-out kinds: a unit of 64 rows with something drawn in it, or one left
// as blank paper.
constexpr WORD kImgBandDrawn = 0x2100;
constexpr WORD kImgBandBlank = 0x2200;
constexpr DWORD kImgUnitRows = 64;

struct ImgRect {
  LONG left, top, right, bottom;
};

// Hands one unit of 64 rows to the owner: kind, unit index (device row /
// 64), the unit's first pixel, the rows of the unit that lie on the page,
// the owner's context and the rectangle drawn within the unit (device
// pixels, right and bottom inclusive) or null when nothing was drawn.
using ImgBandOut = WORD (*)(WORD kind, WORD unit, BYTE* pixels, DWORD rows, void* context, const ImgRect* changed);

// Open parameters, first record (80 bytes).
struct ImgOpenParams {
  ImgBandOut bandOut;
  void* context;
  DWORD version;       // 4
  DWORD capabilities;  // capability word of job control with 0x40000
  WORD resolutionX;
  BYTE reserved[54];
};
static_assert(sizeof(ImgOpenParams) == 80);
static_assert(offsetof(ImgOpenParams, version) == 16);
static_assert(offsetof(ImgOpenParams, resolutionX) == 24);

// Open parameters, second record: the device page and the band unit.
struct ImgPageSize {
  DWORD width;   // page width + 2 margin
  DWORD height;  // page height + 2 margin
  DWORD unit;    // 64
};

// Pixels handed to 1700 (images), 1701 (glyphs) and 1306 (patterns).
// Bits values of pixels read without a palette besides 24: 8-bit grey, and
// packed 3-byte pixels as bitmaps store them, blue first or red first, so
// that a bitmap's own rows need no conversion before they are drawn.
constexpr DWORD kImgGrey8 = 255;
constexpr DWORD kImgBlueFirst24 = 254;
constexpr DWORD kImgRedFirst24 = 253;
struct ImgPixels {
  const BYTE* pixels;
  DWORD width;
  DWORD height;
  DWORD rowBytes;
  // 1, 4, 8 (through the palette of 1702), 24 (4-byte red, green, blue, 0),
  // kImgGrey8, kImgBlueFirst24 or kImgRedFirst24 (images only).
  DWORD bits;
};

// The page transform: x' = a x + c y + e, y' = b x + d y + f.
struct ImgTransform {
  LONG a, b, c, d, e, f;
};

using ImgHandle = void*;
using ImgOpenFn = ImgHandle (*)(const ImgOpenParams* params, const ImgPageSize* size);
using ImgHandleFn = WORD (*)(ImgHandle handle);
using ImgValueFn = WORD (*)(LONG value, ImgHandle handle);
using ImgTwoValuesFn = WORD (*)(LONG x, LONG y, ImgHandle handle);
using ImgScaleFn = WORD (*)(float scale, ImgHandle handle);
using ImgPoints32Fn = WORD (*)(const LONG* points, DWORD count, ImgHandle handle);
using ImgBeziers32Fn = WORD (*)(const LONG* points, DWORD count, DWORD triples, ImgHandle handle);
using ImgValuesFn = WORD (*)(const LONG* values, ImgHandle handle);
using ImgRectFn = WORD (*)(LONG x, LONG y, LONG width, LONG height, ImgHandle handle);
using ImgRoundRectFn = WORD (*)(LONG x, LONG y, LONG width, LONG height, LONG cornerW, LONG cornerH, ImgHandle handle);
using ImgSpans32Fn = WORD (*)(const LONG* pairs, LONG y, DWORD pairCount, ImgHandle handle);
using ImgDashFn = WORD (*)(const DWORD* lengths, DWORD count, DWORD reserved, ImgHandle handle);
using ImgColourFn = WORD (*)(const BYTE* colour, DWORD selector, ImgHandle handle);
using ImgPatternFn = WORD (*)(const ImgPixels* pattern, DWORD twoColours, ImgHandle handle);
using ImgTransformFn = WORD (*)(const ImgTransform* transform, ImgHandle handle);
using ImgImageFn = WORD (*)(const ImgPixels* image, LONG x, LONG y, LONG width, LONG height, ImgHandle handle);
using ImgGlyphFn = WORD (*)(const ImgPixels* glyph, LONG x, LONG y, DWORD reserved, ImgHandle handle);
using ImgPaletteFn = WORD (*)(DWORD count, const BYTE* entries, void** result, ImgHandle handle);

// Ordinals, by group. Job control widens 16-bit records and sends their
// points through the 32-bit entries, so the 16-bit forms of the ordinal
// table (1202, 1204, 1208, 1217) are not offered.
enum ImgOrdinal : WORD {
  kImgOpen = 1000,           // ImgOpenFn
  kImgClose = 1001,          // ImgHandleFn
  kImgPageStart = 1100,      // ImgValueFn: page mode (2 banded, 3 whole page)
  kImgPageEnd = 1101,        // ImgHandleFn: delivers what is left of the page
  kImgPageAbandon = 1102,    // ImgHandleFn
  kImgBandStart = 1103,      // ImgValueFn: units of 64 rows
  kImgPageOptions = 1104,    // ImgValueFn: 0 (white paper)
  kImgDiscardPath = 1200,    // ImgHandleFn
  kImgMoveTo32 = 1201,       // ImgTwoValuesFn
  kImgLineTo32 = 1203,       // ImgPoints32Fn
  kImgBezierTo32 = 1207,     // ImgBeziers32Fn
  kImgArcValues = 1209,      // ImgValuesFn: nine values
  kImgCloseFigure = 1210,    // ImgHandleFn
  kImgRectangle = 1211,      // ImgRectFn
  kImgRoundRect = 1212,      // ImgRoundRectFn
  kImgEllipseValues = 1213,  // ImgValuesFn: four values
  kImgArcTo23 = 1214,        // ImgValuesFn: ten values
  kImgArcTo39 = 1215,        // ImgValuesFn: ten values
  kImgSpans32 = 1216,        // ImgSpans32Fn
  kImgKeepPath = 1218,       // ImgHandleFn
  kImgPenWidth = 1300,       // ImgValueFn
  kImgDashes = 1301,         // ImgDashFn
  kImgEndCap = 1302,         // ImgValueFn: 1 round, 2 square, 0 flat
  kImgJoin = 1303,           // ImgValueFn: 0 round, 1 bevel, 2 miter
  kImgMiterLimit = 1304,     // ImgValueFn
  kImgPenHeight = 1309,      // ImgValueFn: the pen's extent down the page (0: as high as wide)
  kImgPageResolution = 1310,  // ImgTwoValuesFn: the page's dots per inch across and down (0: square pixels)
  kImgColour = 1305,         // ImgColourFn: selector 0 foreground, 1 background
  kImgPattern = 1306,        // ImgPatternFn
  kImgRasterCode = 1308,     // ImgValueFn: ternary raster code
  kImgSetTransform = 1400,   // ImgTransformFn
  kImgMoveOrigin = 1401,     // ImgTwoValuesFn
  kImgScale = 1402,          // ImgScaleFn
  kImgClipPath = 1500,       // ImgTwoValuesFn: fill mode (0 alternate, 1 winding), 0
  kImgSaveClip = 1502,       // ImgHandleFn
  kImgRestoreClip = 1503,    // ImgHandleFn
  kImgStroke = 1600,         // ImgHandleFn
  kImgFill = 1601,           // ImgValueFn: fill mode
  kImgPixel = 1602,          // ImgTwoValuesFn
  kImgImage = 1700,          // ImgImageFn
  kImgGlyph = 1701,          // ImgGlyphFn
  kImgPalette = 1702,        // ImgPaletteFn
};

// Codes the module answers.
constexpr WORD kImgOk = 0;
constexpr WORD kImgBadArgument = 1;
constexpr WORD kImgNoMemory = 2;
constexpr WORD kImgBadState = 3;
constexpr WORD kImgBandOutFailed = 4;
