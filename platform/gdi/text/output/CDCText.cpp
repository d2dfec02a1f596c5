// The text members of CDC: drawing goes to the output context, measuring
// and metrics to the attribute context, as for the framework's other members.
#include <cstring>

#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// A negative count stands for a NUL-terminated string: "abc" with -1 gives 3, while 0 stays 0.
// Null text keeps its count, since strlen must not read a null pointer.
int LengthOf(LPCSTR text, int count) { return count < 0 && text ? static_cast<int>(std::strlen(text)) : count; }

}  // namespace

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, LengthOf(text, count)); }

// The -1 makes LengthOf count up to the NUL.
BOOL CDC::TextOut(int x, int y, LPCSTR text) { return TextOut(x, y, text, -1); }

// The count is unsigned, so -1 has no special meaning here: the caller gives the exact number of
// bytes.
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
  return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
}

// The count skips LengthOf because DrawTextA itself reads -1 as up to the NUL.
int CDC::DrawText(LPCSTR text, int count, RECT* rect, UINT format) {
  return ::DrawTextA(m_hDC, text, count, rect, format);
}

int CDC::DrawText(LPCSTR text, RECT* rect, UINT format) { return DrawText(text, -1, rect, format); }

SIZE CDC::GetTextExtent(LPCSTR text, int count) const {
  // Starts at zero, so a call that fails without writing the size yields 0 by 0.
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(m_hAttribDC, text, LengthOf(text, count), &size);
  return size;
}

SIZE CDC::GetTextExtent(LPCSTR text) const { return GetTextExtent(text, -1); }

// Differs from GetTextExtent only when the output and attribute contexts differ.
SIZE CDC::GetOutputTextExtent(LPCSTR text, int count) const {
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(m_hDC, text, LengthOf(text, count), &size);
  return size;
}

BOOL CDC::GetTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hAttribDC, metrics); }

BOOL CDC::GetOutputTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }

int CDC::GetTextFace(int count, LPSTR face) const { return ::GetTextFaceA(m_hAttribDC, count, face); }

// Both ends are included, so widths needs last - first + 1 entries: 65 to 67 fills three.
BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const {
  return ::GetCharWidth32A(m_hAttribDC, first, last, widths);
}

BOOL CDC::GetCharABCWidths(UINT first, UINT last, ABC* widths) const {
  return ::GetCharABCWidthsA(m_hAttribDC, first, last, widths);
}

DWORD CDC::GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                           const MAT2* matrix) const {
  return ::GetGlyphOutlineA(m_hAttribDC, ch, format, metrics, size, buffer, matrix);
}
