/*
 * Converts paths between ANSI, UTF-16 and UTF-8, with UTF-16 as the middle step; a null pointer
 * gives an empty string.
 */
#include "platform/system/OutString.h"

#include "platform/base/CodePage.h"

std::string NativePath(LPCWSTR path) { return path ? Utf16ToUtf8(path) : std::string(); }

std::string NativePath(LPCSTR ansiPath) { return ansiPath ? Utf16ToUtf8(AnsiToWide(ansiPath)) : std::string(); }

std::string AnsiFromNative(const std::string& path) { return WideToAnsi(Utf8ToUtf16(path)); }

WString WideFromNative(const std::string& path) { return Utf8ToUtf16(path); }
