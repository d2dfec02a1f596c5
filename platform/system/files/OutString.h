#pragma once
// Hands a text to a caller's buffer by the rule most Win32 path calls
// share: when it fits (with its terminator) it is copied and its length is
// the answer; otherwise nothing is copied and the answer is the size needed,
// terminator included.

#include <algorithm>
#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

template <class Ch>
DWORD CopyOutOrNeeded(const std::basic_string<Ch>& text, Ch* buffer, DWORD size) {
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

// Wide paths of the system calls are UTF-16, native paths UTF-8. A narrow
// path holds the native bytes themselves (platform/base/strings/FileNames.h), so
// that every name on disc opens; only a person sees it converted.
std::string NativePath(LPCWSTR path);
std::string NativePath(LPCSTR narrowPath);
std::string NarrowFromNative(const std::string& path);
WString WideFromNative(const std::string& path);
