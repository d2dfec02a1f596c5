#pragma once
// The text calls on device contexts, narrow and wide: font metrics and
// glyphs, measuring, text output and DrawText, and font enumeration. They
// realise the selected font at the context's device resolution and mapping
// (FontRealizations), so a font's logical height, width and the character
// extra are logical units, and answers are logical units again. Narrow forms
// take text in the ANSI code page; the plain names are the narrow forms.
//
// Measuring and drawing lay text out through the same TextRun, so
// GetTextExtentPoint32 always equals the distance TextOut draws over.

#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/DrawTextLayout.h"
#include "platform/gdi/text/fonts/FontEnumeration.h"
#include "platform/gdi/text/glyphs/GlyphOutline.h"
#include "platform/gdi/text/fonts/TextMetric.h"

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Metrics and the face of the selected font.
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics);
// With a null buffer: the face's length with its NUL. Otherwise the
// characters copied, NUL included (the face is cut to fit).
int GetTextFaceW(HDC hdc, int count, LPWSTR face);
int GetTextFaceA(HDC hdc, int count, LPSTR face);

// Measuring: length along the baseline (advances plus character extra)
// and the cell height.
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size);
// Also how many characters fit in maxExtent (when fit is given) and the
// extent up to the end of every character (when dx is given).
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
// Advances of the characters first..last (without the character extra).
BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, int* widths);
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, int* widths);
BOOL GetCharWidthW(HDC hdc, UINT first, UINT last, int* widths);
BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, int* widths);
BOOL GetCharABCWidthsW(HDC hdc, UINT first, UINT last, ABC* widths);
BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, ABC* widths);
// The glyph of a character (or of a glyph index with GGO_GLYPH_INDEX) in
// device pixels; a narrow double-byte character has its lead byte in bits
// 8-15.
DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix);
DWORD GetGlyphOutlineA(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix);

// Output. dx, when given, has one distance per character (per byte for the
// narrow form) and replaces the advances and the character extra.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
// count -1 reads up to the NUL. Answers the text's height (see
// DrawTextLayout), 0 on failure; DT_CALCRECT only measures.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);
int DrawTextA(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);

inline BOOL GetTextMetrics(HDC hdc, TEXTMETRICA* metrics) { return GetTextMetricsA(hdc, metrics); }
inline int GetTextFace(HDC hdc, int count, LPSTR face) { return GetTextFaceA(hdc, count, face); }
inline BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, SIZE* size) {
  return GetTextExtentPoint32A(hdc, text, count, size);
}
inline BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  return GetTextExtentExPointA(hdc, text, count, maxExtent, fit, dx, size);
}
inline BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, int* widths) {
  return GetCharWidth32A(hdc, first, last, widths);
}
inline BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths) { return GetCharWidthA(hdc, first, last, widths); }
inline BOOL GetCharABCWidths(HDC hdc, UINT first, UINT last, ABC* widths) {
  return GetCharABCWidthsA(hdc, first, last, widths);
}
inline DWORD GetGlyphOutline(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                             const MAT2* matrix) {
  return GetGlyphOutlineA(hdc, ch, format, metrics, size, buffer, matrix);
}
inline BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) { return TextOutA(hdc, x, y, text, count); }
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                       const INT* dx) {
  return ExtTextOutA(hdc, x, y, options, rect, text, count, dx);
}
inline int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  return DrawTextA(hdc, text, count, rect, format);
}
inline int EnumFontFamilies(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM data) {
  return EnumFontFamiliesA(hdc, family, proc, data);
}
inline int EnumFontFamiliesEx(HDC hdc, const LOGFONTA* filter, FONTENUMPROCA proc, LPARAM data, DWORD flags) {
  return EnumFontFamiliesExA(hdc, filter, proc, data, flags);
}
