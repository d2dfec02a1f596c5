/*
 * Builds the narrow metric and font records from the wide ones field by field, because the two
 * layouts place their fields at different offsets. Numbers are copied as they are, single
 * characters go through NarrowChar and the enumeration names through NarrowName. Each converter
 * starts from a zeroed record.
 */
#include "platform/gdi/text/fonts/TextMetric.h"

#include <cstring>

#include "platform/base/strings/CodePage.h"

namespace {

// Character fields of the narrow metrics hold single bytes of the ANSI code
// page; anything beyond is clamped to the last byte value, as the fields
// describe a range rather than one character.
BYTE NarrowChar(WCHAR c) {
  char out = '?';
  if (c < 0x80) return static_cast<BYTE>(c);
  BOOL usedDefault = FALSE;
  // The buffer takes one byte, so a character with a double-byte form fails here just as one
  // replaced by the default character does.
  const int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, &out, 1, nullptr, &usedDefault);
  if (n == 1 && !usedDefault) return static_cast<BYTE>(out);
  // For example, 0x4E00 without a single-byte form gives 0xFF, while an unmapped 0x81 stays 0x81.
  return c > 0xFF ? 0xFF : static_cast<BYTE>(c);
}

// Works by field name, as the record types share no base; the ntm fields of the longer pair are
// left to NewTextMetricWToA.
template <typename Narrow, typename Wide>
void CopyCommonMetrics(Narrow& a, const Wide& w) {
  a.tmHeight = w.tmHeight;
  a.tmAscent = w.tmAscent;
  a.tmDescent = w.tmDescent;
  a.tmInternalLeading = w.tmInternalLeading;
  a.tmExternalLeading = w.tmExternalLeading;
  a.tmAveCharWidth = w.tmAveCharWidth;
  a.tmMaxCharWidth = w.tmMaxCharWidth;
  a.tmWeight = w.tmWeight;
  a.tmOverhang = w.tmOverhang;
  a.tmDigitizedAspectX = w.tmDigitizedAspectX;
  a.tmDigitizedAspectY = w.tmDigitizedAspectY;
  a.tmFirstChar = NarrowChar(w.tmFirstChar);
  a.tmLastChar = NarrowChar(w.tmLastChar);
  a.tmDefaultChar = NarrowChar(w.tmDefaultChar);
  a.tmBreakChar = NarrowChar(w.tmBreakChar);
  a.tmItalic = w.tmItalic;
  a.tmUnderlined = w.tmUnderlined;
  a.tmStruckOut = w.tmStruckOut;
  a.tmPitchAndFamily = w.tmPitchAndFamily;
  a.tmCharSet = w.tmCharSet;
}

template <std::size_t N>
void NarrowName(BYTE (&dst)[N], const WCHAR* src) {
  // The scan is bounded by N, so a name that fills its array without a NUL is not read past the
  // end.
  int chars = 0;
  while (chars < static_cast<int>(N) && src[chars] != 0) ++chars;
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, src, chars, reinterpret_cast<char*>(dst), static_cast<int>(N) - 1, nullptr, nullptr);
  // The conversion was offered N - 1 bytes, which keeps this index inside dst; a result of 0
  // leaves an empty name.
  dst[bytes > 0 ? bytes : 0] = 0;
}

}  // namespace

TEXTMETRICA TextMetricWToA(const TEXTMETRICW& wide) {
  TEXTMETRICA narrow{};
  CopyCommonMetrics(narrow, wide);
  return narrow;
}

NEWTEXTMETRICA NewTextMetricWToA(const NEWTEXTMETRICW& wide) {
  NEWTEXTMETRICA narrow{};
  CopyCommonMetrics(narrow, wide);
  narrow.ntmFlags = wide.ntmFlags;
  narrow.ntmSizeEM = wide.ntmSizeEM;
  narrow.ntmCellHeight = wide.ntmCellHeight;
  narrow.ntmAvgWidth = wide.ntmAvgWidth;
  return narrow;
}

ENUMLOGFONTEXA EnumLogFontExWToA(const ENUMLOGFONTEXW& wide) {
  ENUMLOGFONTEXA narrow{};
  narrow.elfLogFont = LogFontWToA(wide.elfLogFont);
  NarrowName(narrow.elfFullName, wide.elfFullName);
  NarrowName(narrow.elfStyle, wide.elfStyle);
  NarrowName(narrow.elfScript, wide.elfScript);
  return narrow;
}
