#pragma once
// UTF-16 strings (WCHAR is char16_t) and the string calls of the Win32 API
// that the ported code uses on them.

#include <string>
#include <string_view>

#include "platform/base/types/WinTypes.h"

using WString = std::u16string;
using WStringView = std::u16string_view;

std::size_t WStrLen(const WCHAR* s);

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD; nothing is dropped silently.
WString Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(WStringView utf16);
// The code point that starts at unit i and its length in units (2 for a
// surrogate pair, else 1; an unpaired surrogate is answered as itself).
char32_t CodePointAt(WStringView text, std::size_t i, std::size_t* length);

// Simple case folding of one UTF-16 unit (ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic); what the case-insensitive comparisons below use.
WCHAR WCharToUpper(WCHAR c);
WCHAR WCharToLower(WCHAR c);
int WStrCmpI(WStringView a, WStringView b);
bool WStrEqualI(WStringView a, WStringView b);
int StrCmpIAscii(std::string_view a, std::string_view b);

int lstrlenW(LPCWSTR s);
int lstrlenA(LPCSTR s);
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int maxChars);
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int maxChars);
int lstrcmpiA(LPCSTR a, LPCSTR b);
