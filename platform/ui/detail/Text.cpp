/*
 * Converts text between the wide form and the ANSI or file-name form, and copies it into caller
 * buffers of fixed size. The copy functions return 0 and write nothing when the buffer is null or
 * its size is not positive.
 */
#include "platform/ui/detail/Text.h"

#include <algorithm>
#include <string>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/FileNames.h"

namespace ui::detail {

WString FromAnsi(LPCSTR text) { return text ? AnsiToWide(text) : WString(); }

WString FromFileName(LPCSTR path) { return path ? FileNameToWide(path) : WString(); }

int CopyOutFileName(WStringView path, LPSTR buffer, int maxBytes) {
  if (!buffer || maxBytes <= 0) return 0;
  const std::string bytes = WideToFileName(path);
  // The terminator needs a byte too: with maxBytes 5, a path of 4 bytes fits and one of 5 does
  // not.
  if (static_cast<int>(bytes.size()) >= maxBytes) {
    buffer[0] = '\0';
    return 0;
  }
  std::copy(bytes.begin(), bytes.end(), buffer);
  buffer[bytes.size()] = '\0';
  return static_cast<int>(bytes.size());
}

WString FromWide(LPCWSTR text) { return text ? WString(text) : WString(); }

int CopyOut(WStringView text, LPWSTR buffer, int maxChars) {
  if (!buffer || maxChars <= 0) return 0;
  const int n = std::min<int>(static_cast<int>(text.size()), maxChars - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

int CopyOutAnsi(WStringView text, LPSTR buffer, int maxBytes) {
  if (!buffer || maxBytes <= 0) return 0;
  std::string narrow = WideToAnsi(text);
  int n = std::min<int>(static_cast<int>(narrow.size()), maxBytes - 1);
  // Never cut a double-byte character in half.
  int i = 0;
  // With maxBytes 4 and the bytes a, b, lead, trail, n starts at 3; the pair would end at 4, so
  // only "ab" is copied.
  while (i < n) {
    const int step = IsDBCSLeadByte(static_cast<BYTE>(narrow[i])) ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  n = i;
  std::copy_n(narrow.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

WString NameOrAtom(LPCWSTR nameOrAtom) {
  if (!nameOrAtom) return WString();
  if (IS_INTRESOURCE(nameOrAtom)) {
    // The pointer's value is the number itself, so 32770 becomes "#32770".
    return Utf8ToUtf16("#" + std::to_string(reinterpret_cast<ULONG_PTR>(nameOrAtom)));
  }
  return WString(nameOrAtom);
}

LPCWSTR WideName(LPCSTR nameOrAtom, WString& storage) {
  // Null counts as a small integer and passes through unchanged. Otherwise the result points into
  // storage, which must outlive its use.
  if (IS_INTRESOURCE(nameOrAtom)) return reinterpret_cast<LPCWSTR>(nameOrAtom);
  storage = AnsiToWide(nameOrAtom);
  return storage.c_str();
}

}  // namespace ui::detail
