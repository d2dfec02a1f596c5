#pragma once
// Bounded copy, append, length and format over fixed-size character
// buffers, with the rules of the Windows strsafe functions: capacities are
// counted in characters, the destination is always left terminated when it
// has a capacity, an overflow truncates and reports failure. Results are 1
// for success and 0 for failure; every failure goes through the failure
// hook (StringFailureHook.h).

#include <cstdarg>
#include <cstddef>

#include "platform/base/types/WinTypes.h"

// Largest capacity or count the functions accept, in characters.
constexpr std::size_t kSafeStrMaxChars = 0x7FFFFFFF;

BOOL SafeStrCopyA(char* dst, std::size_t capacity, const char* src);
BOOL SafeStrCopyW(WCHAR* dst, std::size_t capacity, const WCHAR* src);
BOOL SafeStrCopyNA(char* dst, std::size_t capacity, const char* src, std::size_t count);
BOOL SafeStrCopyNW(WCHAR* dst, std::size_t capacity, const WCHAR* src, std::size_t count);
BOOL SafeStrCatA(char* dst, std::size_t capacity, const char* src);
BOOL SafeStrCatW(WCHAR* dst, std::size_t capacity, const WCHAR* src);

// The number of characters before the terminator; 0 (and a failure) when
// the text is null or has no terminator within capacity characters.
std::size_t SafeStrLenA(const char* text, std::size_t capacity);
std::size_t SafeStrLenW(const WCHAR* text, std::size_t capacity);

BOOL SafeStrPrintfW(WCHAR* dst, std::size_t capacity, const WCHAR* format, ...);
BOOL SafeStrVPrintfW(WCHAR* dst, std::size_t capacity, const WCHAR* format, va_list args);
