#pragma once
// Numbers as the attribute pages show and read them: formatted with
// printf patterns ("%.1f" millimetres, "%d" percentages), read with "." as
// the decimal point whatever the locale.

#include "platform/framework/types/String.h"

template <class... Args>
CString Formatted(LPCSTR format, const Args&... args) {
  CString text;
  text.Format(format, args...);
  return text;
}

// The number at the start of a text, 0 where there is none; "1.2.3" reads
// as 1.2 and "-" as 0.
double ReadNumber(const CString& text);
