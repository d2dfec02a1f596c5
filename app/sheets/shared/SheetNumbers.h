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
// as 1.2 and "-" as 0. A value a person typed is taken whole or not at all
// (ParseReal, ParseInteger): this reads texts the pages wrote or checked,
// and the text a spin button's arrow steps from or a slider follows.
double ReadNumber(const CString& text);

// Whether a text is an integer or what typing one passes through: digits
// after an optional leading '-', the empty text and a lone '-' included.
bool IsIntegerText(const CString& text);
