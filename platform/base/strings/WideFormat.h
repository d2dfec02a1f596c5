#pragma once
// printf-style formatting of UTF-16 text with the conventions of the
// Windows wide formatters: in a wide format "%s" and "%c" take wide
// arguments (WCHAR* and WCHAR), "%S" and "%C" narrow ones (code page 1252
// or whatever the ANSI page is), and "%ls"/"%hs" say so explicitly.
// Numbers take the usual flags, width, precision ("*" included) and the
// length modifiers h, hh, l, ll, z, j, t, L and I64/I32.

#include <cstdarg>

#include "platform/base/strings/WideString.h"

// Appends the formatted text to out. Returns the number of characters
// appended, or -1 (out then holds what was formatted before the error)
// when the format holds an unknown or incomplete conversion.
int FormatWideV(WString& out, const WCHAR* format, va_list args);
int FormatWide(WString& out, const WCHAR* format, ...);
