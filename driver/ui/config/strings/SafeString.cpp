/*
 * The public functions wrap templates that check pointers and capacity and then leave the writing
 * to CopyBounded, which terminates the destination on both of its exits. Failures return through
 * Fail, so the debug hook runs at the point of detection. Formatting builds the whole text in a
 * WString first and copies it under the same bounds.
 */
#include "driver/ui/config/strings/SafeString.h"

#include "driver/ui/config/strings/StringFailureHook.h"
#include "platform/base/strings/WideFormat.h"

namespace {

bool ValidCapacity(std::size_t capacity) {
  return capacity != 0 && capacity <= kSafeStrMaxChars;
}

BOOL Fail() {
  BreakIfDebugEnabled();
  return FALSE;
}

// Copies at most count characters of src (fewer when src ends earlier) into
// dst; the shared body of the copy, bounded copy and append.
template <typename Ch>
BOOL CopyBounded(Ch* dst, std::size_t capacity, const Ch* src, std::size_t count) {
  std::size_t i = 0;
  while (i < count && src[i] != 0) {
    // One slot stays reserved for the terminator. With capacity 4, "abcd" stops at i = 3 and
    // leaves "abc" with a failure, while "abc" ends the loop first and succeeds.
    if (i + 1 >= capacity) {
      dst[i] = 0;
      return Fail();
    }
    dst[i] = src[i];
    ++i;
  }
  dst[i] = 0;
  return TRUE;
}

template <typename Ch>
BOOL Copy(Ch* dst, std::size_t capacity, const Ch* src, std::size_t count) {
  if (!dst || !ValidCapacity(capacity)) return Fail();
  if (!src || count > kSafeStrMaxChars) {
    // The capacity is known to be at least 1 here, so the old text can be replaced by an empty
    // string.
    dst[0] = 0;
    return Fail();
  }
  return CopyBounded(dst, capacity, src, count);
}

template <typename Ch>
BOOL Cat(Ch* dst, std::size_t capacity, const Ch* src) {
  if (!dst || !ValidCapacity(capacity)) return Fail();
  std::size_t used = 0;
  while (used < capacity && dst[used] != 0) ++used;
  if (used == capacity) return Fail();  // no terminator: leave dst as it is
  // Unlike Copy, a null source keeps the text already in dst.
  if (!src) return Fail();
  // At least one slot is left, the old terminator's. With capacity 8 and "abc" in dst, used is 3
  // and the 5 slots left take 4 more characters.
  return CopyBounded(dst + used, capacity - used, src, kSafeStrMaxChars);
}

template <typename Ch>
std::size_t Length(const Ch* text, std::size_t capacity) {
  if (!text || !ValidCapacity(capacity)) {
    Fail();
    return 0;
  }
  for (std::size_t i = 0; i < capacity; ++i) {
    if (text[i] == 0) return i;
  }
  Fail();
  return 0;
}

}  // namespace

BOOL SafeStrCopyA(char* dst, std::size_t capacity, const char* src) { return Copy(dst, capacity, src, kSafeStrMaxChars); }
BOOL SafeStrCopyW(WCHAR* dst, std::size_t capacity, const WCHAR* src) { return Copy(dst, capacity, src, kSafeStrMaxChars); }
BOOL SafeStrCopyNA(char* dst, std::size_t capacity, const char* src, std::size_t count) { return Copy(dst, capacity, src, count); }
BOOL SafeStrCopyNW(WCHAR* dst, std::size_t capacity, const WCHAR* src, std::size_t count) { return Copy(dst, capacity, src, count); }
BOOL SafeStrCatA(char* dst, std::size_t capacity, const char* src) { return Cat(dst, capacity, src); }
BOOL SafeStrCatW(WCHAR* dst, std::size_t capacity, const WCHAR* src) { return Cat(dst, capacity, src); }
std::size_t SafeStrLenA(const char* text, std::size_t capacity) { return Length(text, capacity); }
std::size_t SafeStrLenW(const WCHAR* text, std::size_t capacity) { return Length(text, capacity); }

BOOL SafeStrVPrintfW(WCHAR* dst, std::size_t capacity, const WCHAR* format, va_list args) {
  if (!dst || !ValidCapacity(capacity)) return Fail();
  if (!format) {
    dst[0] = 0;
    return Fail();
  }
  WString text;
  const int n = FormatWideV(text, format, args);
  const BOOL copied = CopyBounded(dst, capacity, text.c_str(), text.size());
  // A copy that failed has already run the hook, so a formatting error calls Fail only after a
  // successful copy.
  if (n < 0 && copied) return Fail();
  return copied;
}

BOOL SafeStrPrintfW(WCHAR* dst, std::size_t capacity, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const BOOL ok = SafeStrVPrintfW(dst, capacity, format, args);
  va_end(args);
  return ok;
}
