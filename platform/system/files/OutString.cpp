/*
 * Converts paths between wide UTF-16 and native bytes; narrow paths pass unchanged, and a null
 * path becomes an empty string.
 */
#include "platform/system/files/OutString.h"


std::string NativePath(LPCWSTR path) { return path ? Utf16ToUtf8(path) : std::string(); }

std::string NativePath(LPCSTR narrowPath) { return narrowPath ? std::string(narrowPath) : std::string(); }

std::string NarrowFromNative(const std::string& path) { return path; }

WString WideFromNative(const std::string& path) { return Utf8ToUtf16(path); }
