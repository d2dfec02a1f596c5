/*
 * Converts between UTF-16 and code-page bytes. The Win32-shaped calls check their arguments,
 * resolve the page and hand the whole source to decode or encode, which build the full result
 * before it is measured or copied out. UTF-8 goes to the string helpers, Windows-1252 through the
 * table here, and the non-ASCII characters of other pages through iconv one at a time. The ANSI
 * page is one atomic value shared by the process, and SetACP stores a page other than 1252 only
 * after iconv has opened it.
 */
#include "platform/base/strings/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/base/types/WinError.h"

namespace {

std::atomic<UINT> g_acp{CP_1252};

// Windows-1252's 0x80..0x9F; the five bytes it leaves undefined map to the
// C1 controls of the same value, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The three selectors all mean the process's page; other numbers pass unchecked, so a page iconv
// lacks shows up only when a character fails to convert.
UINT resolve(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP) return g_acp.load();
  return codePage;
}

bool isDbcs(UINT cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

bool leadByte(UINT cp, unsigned b) {
  switch (cp) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
  }
}

// Trail bytes can lie in the ASCII range, such as 0x5C in page 932, so a byte below 0x80 stands
// for itself only when no lead byte claims it.
bool trailByte(UINT cp, unsigned b) {
  switch (cp) {
    case 932: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    case 936: return b >= 0x40 && b <= 0xFE && b != 0x7F;
    case 949: return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    case 950: return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    default: return false;
  }
}

std::string iconvName(UINT cp) {
  switch (cp) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    default: return "CP" + std::to_string(cp);
  }
}

// One iconv conversion of a whole (small) byte sequence; false when iconv
// refuses it.
bool iconvConvert(const std::string& to, const std::string& from, const char* in, std::size_t inBytes, std::string& out) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Sized for one character with room to spare: 2 bytes in get 16 bytes of room.
  out.assign(inBytes * 4 + 8, '\0');
  char* src = const_cast<char*>(in);
  char* dst = out.data();
  std::size_t left = inBytes;
  std::size_t room = out.size();
  const std::size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  // Input left over counts as a failure; a positive count, iconv's number of inexact conversions,
  // passes.
  if (r == static_cast<std::size_t>(-1) || left != 0) return false;
  out.resize(out.size() - room);
  return true;
}

// Decodes one character of a DBCS or other iconv page; answers the UTF-16
// units, or U+FFFD when the bytes do not form a character.
WString decodeChar(UINT cp, const char* p, std::size_t n) {
  std::string out;
  if (!iconvConvert("UTF-16LE", iconvName(cp), p, n, out) || out.size() < 2) return WString(1, u'\uFFFD');
  WString w(out.size() / 2, u'\0');
  // Joined low byte first, as UTF-16LE has it, so the result does not depend on the machine's byte
  // order.
  for (std::size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) | (static_cast<unsigned char>(out[2 * i + 1]) << 8));
  return w;
}

bool encodeChar(UINT cp, const char16_t* p, std::size_t n, std::string& out) {
  std::string in(n * 2, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    in[2 * i] = static_cast<char>(p[i] & 0xFF);
    in[2 * i + 1] = static_cast<char>(p[i] >> 8);
  }
  return iconvConvert(iconvName(cp), "UTF-16LE", in.data(), in.size(), out);
}

// Bytes to UTF-16; false when MB_ERR_INVALID_CHARS is set and a byte
// sequence is not a character.
bool decode(UINT cp, DWORD flags, std::string_view src, WString& out) {
  const bool strict = flags & MB_ERR_INVALID_CHARS;
  if (cp == CP_UTF8) {
    out = Utf8ToUtf16(src);
    // A U+FFFD may have stood in the source as a valid character, so the source is refused only
    // when converting back does not give the same bytes.
    if (strict && out.find(u'\uFFFD') != WString::npos && Utf16ToUtf8(out) != src) return false;
    return true;
  }
  out.clear();
  out.reserve(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(src[i]);
    if (b < 0x80) {
      out.push_back(b);
    } else if (cp == CP_1252) {
      out.push_back(b < 0xA0 ? kCp1252High[b - 0x80] : b);
    } else if (isDbcs(cp) && leadByte(cp, b)) {
      if (i + 1 < src.size() && trailByte(cp, static_cast<unsigned char>(src[i + 1]))) {
        // In page 932 the bytes 0x82 0xA0 become the single unit U+3042, and the trail byte is
        // skipped with its lead.
        out += decodeChar(cp, src.data() + i, 2);
        ++i;
      } else {
        if (strict) return false;
        // Only the lead byte is replaced; the byte after it is read again on its own.
        out.push_back(u'\uFFFD');
      }
    } else {
      // Reached by the single-byte pages and also by DBCS bytes that are no lead, such as the
      // half-width katakana of page 932.
      const WString w = decodeChar(cp, src.data() + i, 1);
      if (strict && w == u"\uFFFD") return false;
      out += w;
    }
  }
  return true;
}

std::string encode(UINT cp, WStringView src, const char* defaultChar, bool& usedDefault) {
  // This path ignores the default character and leaves usedDefault as it was.
  if (cp == CP_UTF8) return Utf16ToUtf8(src);
  const std::string fallback = defaultChar && *defaultChar ? std::string(defaultChar) : std::string("?");
  std::string out;
  out.reserve(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    const char16_t c = src[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (cp == CP_1252) {
      // From 0xA0 to 0xFF the byte equals the code unit; the rest is searched in the table, where
      // U+20AC at index 0 gives byte 0x80.
      if (c >= 0xA0 && c <= 0xFF) {
        out.push_back(static_cast<char>(c));
        continue;
      }
      bool found = false;
      for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == c) {
          out.push_back(static_cast<char>(0x80 + k));
          found = true;
          break;
        }
      }
      if (!found) {
        out += fallback;
        usedDefault = true;
      }
      continue;
    }
    // A high surrogate goes to iconv together with the next unit, since half a pair is no
    // character; a pair the page lacks gives one fallback, not two.
    std::size_t units = (c >= 0xD800 && c <= 0xDBFF && i + 1 < src.size()) ? 2 : 1;
    std::string bytes;
    if (encodeChar(cp, src.data() + i, units, bytes)) {
      out += bytes;
    } else {
      out += fallback;
      usedDefault = true;
    }
    i += units - 1;
  }
  return out;
}

// A negative count takes in the terminator, so "ab" counts 3 and the result is terminated too; an
// explicit count adds no terminator.
std::size_t sourceLength(LPCSTR s, int n) { return n < 0 ? std::strlen(s) + 1 : static_cast<std::size_t>(n); }

std::size_t sourceLength(LPCWSTR s, int n) { return n < 0 ? WStrLen(s) + 1 : static_cast<std::size_t>(n); }

}  // namespace

UINT GetACP() { return g_acp.load(); }

bool SetACP(UINT codePage) {
  // With CP_ACP stored, resolve would answer the selector itself instead of a page.
  if (codePage == CP_ACP || codePage == CP_UTF8) return false;
  if (codePage != CP_1252) {
    iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
  }
  g_acp.store(codePage);
  return true;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars) {
  if (!src || srcBytes == 0 || dstChars < 0 || (dstChars > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WString wide;
  if (!decode(resolve(codePage), flags, std::string_view(src, sourceLength(src, srcBytes)), wide)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // A size query has run the whole conversion by now, so strict decoding fails it just as it fails
  // a real call.
  if (dstChars == 0) return static_cast<int>(wide.size());
  if (wide.size() > static_cast<std::size_t>(dstChars)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, wide.data(), wide.size() * sizeof(WCHAR));
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!src || srcChars == 0 || dstBytes < 0 || (dstBytes > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool usedDefault = false;
  const std::string bytes = encode(resolve(codePage), WStringView(src, sourceLength(src, srcChars)), defaultChar, usedDefault);
  // Set before the size checks, so a size query and a buffer that is too small report it as well.
  if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  if (dstBytes == 0) return static_cast<int>(bytes.size());
  if (bytes.size() > static_cast<std::size_t>(dstBytes)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

// Without flags decode always answers true, so its answer can be dropped. Empty text gives an
// empty string, where MultiByteToWideChar refuses a length of 0.
WString AnsiToWide(std::string_view text, UINT codePage) {
  WString out;
  decode(resolve(codePage), 0, text, out);
  return out;
}

std::string WideToAnsi(WStringView text, UINT codePage) {
  bool usedDefault = false;
  return encode(resolve(codePage), text, nullptr, usedDefault);
}

BOOL IsDBCSLeadByte(BYTE b) { return leadByte(g_acp.load(), b) ? TRUE : FALSE; }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) { return leadByte(resolve(codePage), b) ? TRUE : FALSE; }

// Tests only the low byte of c against the process's page; under the default 1252 no byte is a
// lead.
int _ismbblead(unsigned int c) { return leadByte(g_acp.load(), c & 0xFF) ? 1 : 0; }

int _ismbbtrail(unsigned int c) { return trailByte(g_acp.load(), c & 0xFF) ? 1 : 0; }
