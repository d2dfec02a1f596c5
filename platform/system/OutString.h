#pragma once
// Hands a text to a caller's buffer by the rule most Win32 path calls
// share: when it fits (with its terminator) it is copied and its length is
// the answer; otherwise nothing is copied and the answer is the size needed,
// terminator included.

#include <algorithm>
#include <string>

#include "platform/base/WideString.h"
#include "platform/base/WinTypes.h"

template <class Ch>
DWORD CopyOutOrNeeded(const std::basic_string<Ch>& text, Ch* buffer, DWORD size) {
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

// Narrow texts of the system calls are in the ANSI code page, native paths
// are UTF-8: these convert between the three.
std::string NativePath(LPCWSTR path);
std::string NativePath(LPCSTR ansiPath);
std::string AnsiFromNative(const std::string& path);
WString WideFromNative(const std::string& path);
