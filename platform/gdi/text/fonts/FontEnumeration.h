#pragma once
// Font enumeration: EnumFontFamilies and EnumFontFamiliesEx, narrow and wide.
// The callback's record pointers point at ENUMLOGFONT / NEWTEXTMETRIC (plain
// calls) or ENUMLOGFONTEX / NEWTEXTMETRICEX (the Ex calls), as callers cast
// them. Only scalable faces are reported; vertical ('@') faces only when the
// caller names one.

#include "platform/gdi/text/fonts/TextMetric.h"

using FONTENUMPROCW = int (*)(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM);
using FONTENUMPROCA = int (*)(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM);

// With no family: one record per family. With a family: one per style of it.
// Answer: the callback's last answer, 1 when it was never called; 0 without
// a valid context or a callback.
int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data);
int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM data);

// The face and character set of `filter` choose: an empty face gives every
// family once per character set it covers (or only the families covering a
// given set); a face gives every style of that family.
int EnumFontFamiliesExW(HDC dc, const LOGFONTW* filter, FONTENUMPROCW proc, LPARAM data, DWORD flags);
int EnumFontFamiliesExA(HDC dc, const LOGFONTA* filter, FONTENUMPROCA proc, LPARAM data, DWORD flags);
