/*
 * Converts between UTF-8 and UTF-16, folds the case of single UTF-16 units and supplies
 * Win32-style string calls on top. Both converters replace malformed input with U+FFFD and carry
 * on, which lets a caller detect it by converting back and comparing. The case-insensitive wide
 * comparisons go through WCharToLower, so a change there alters both equality and sort order. The
 * lstr calls accept null pointers but rely on the caller for the buffer size.
 */
#include "platform/base/strings/WideString.h"

#include <algorithm>
#include <cctype>

std::size_t WStrLen(const WCHAR* s) {
  if (!s) return 0;
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

WString Utf8ToUtf16(std::string_view utf8) {
  WString out;
  // Enough without regrowing: a sequence of up to three bytes gives one unit and four bytes give
  // two.
  out.reserve(utf8.size());
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(utf8[k]) & 0xC0) == 0x80; };
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // These defaults cover a bad lead byte or a missing continuation: one byte is consumed and
    // decoding resumes at the next, so C3 41 gives U+FFFD and then "A".
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c < 0xE0 && cont(i + 1)) {
      cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
      cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
      len = 3;
      // Overlong forms and encoded surrogates are rejected as a whole, one U+FFFD for all three
      // bytes. A good sequence such as E2 82 AC gives 0x20AC.
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if (c >= 0xF0 && c < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = ((c & 0x07) << 18) | ((utf8[i + 1] & 0x3F) << 12) | ((utf8[i + 2] & 0x3F) << 6) | (utf8[i + 3] & 0x3F);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    // Above the 16-bit range a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which
    // splits into D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

char32_t CodePointAt(WStringView text, std::size_t i, std::size_t* length) {
  // The index is not checked, so i must be below text.size().
  const char16_t u = text[i];
  if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    *length = 2;
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  *length = 1;
  return u;
}

std::string Utf16ToUtf8(WStringView utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // unpaired surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

WCHAR WCharToUpper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return static_cast<WCHAR>(c - 32);
  if (c < 0x80) return c;
  if (c == 0xFF) return 0x178;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<WCHAR>(c - 32);
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs alternate upper/lower, with a shift after 0x138.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) == 0 ? static_cast<WCHAR>(c - 1) : c;
    // Elsewhere in the block capitals are even and small letters odd, so 0x101 becomes 0x100. The
    // four excluded units are not part of such a pair.
    if (c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) return (c & 1) ? static_cast<WCHAR>(c - 1) : c;
    return c;
  }
  // 0x3C2, the final sigma, is left alone since 32 below it is 0x3A2, which is no letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<WCHAR>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<WCHAR>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<WCHAR>(c - 80);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<WCHAR>(c - 32);
  return c;
}

WCHAR WCharToLower(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return static_cast<WCHAR>(c + 32);
  if (c < 0x80) return c;
  // Has to come before the block below, which would take 0x178 as the even half of a pair and
  // answer 0x179.
  if (c == 0x178) return 0xFF;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<WCHAR>(c + 32);
  if (c >= 0x100 && c <= 0x17F) {
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? static_cast<WCHAR>(c + 1) : c;
    if (c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) return (c & 1) == 0 ? static_cast<WCHAR>(c + 1) : c;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<WCHAR>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<WCHAR>(c + 32);
  if (c >= 0x400 && c <= 0x40F) return static_cast<WCHAR>(c + 80);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<WCHAR>(c + 32);
  return c;
}

int WStrCmpI(WStringView a, WStringView b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Folding to lower case decides the order of signs between Z and a: "_" (0x5F) sorts before
    // "A", which is compared as 0x61.
    const WCHAR x = WCharToLower(a[i]);
    const WCHAR y = WCharToLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool WStrEqualI(WStringView a, WStringView b) { return a.size() == b.size() && WStrCmpI(a, b) == 0; }

int StrCmpIAscii(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // tolower accepts only unsigned char values and EOF, so a byte of 0x80 or more must not reach
    // it as a negative char.
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int lstrlenW(LPCWSTR s) { return static_cast<int>(WStrLen(s)); }

int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::char_traits<char>::length(s)) : 0; }

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  std::size_t i = 0;
  // No bound is checked: dst needs room for src and its terminator.
  for (; src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int maxChars) {
  // maxChars includes the terminator: with 4, "abcdef" becomes "abc". With 0 or less nothing is
  // written, not even a terminator.
  if (!dst || !src || maxChars <= 0) return dst;
  int i = 0;
  for (; i < maxChars - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  lstrcpyW(dst + WStrLen(dst), src);
  return dst;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  const WStringView x = a ? WStringView(a) : WStringView();
  const WStringView y = b ? WStringView(b) : WStringView();
  const int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  return WStrCmpI(a ? WStringView(a) : WStringView(), b ? WStringView(b) : WStringView());
}

LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int maxChars) {
  if (!dst || !src || maxChars <= 0) return dst;
  int i = 0;
  for (; i < maxChars - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

// Null compares equal to the empty string.
int lstrcmpiA(LPCSTR a, LPCSTR b) { return StrCmpIAscii(a ? a : "", b ? b : ""); }
