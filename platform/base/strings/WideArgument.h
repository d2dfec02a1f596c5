#pragma once
// The wide form of a narrow string argument, for the "A" entry points that
// convert and forward to their "W" twins. A null pointer stays null and an
// integer resource id (MAKEINTRESOURCEA) passes through unchanged.

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class CWideArgument {
 public:
  explicit CWideArgument(LPCSTR text)
      : m_passThrough(!text || IS_INTRESOURCE(text)), m_raw(text), m_wide(m_passThrough ? WString() : AnsiToWide(text)) {}

  LPCWSTR Get() const { return m_passThrough ? reinterpret_cast<LPCWSTR>(m_raw) : m_wide.c_str(); }

 private:
  bool m_passThrough;
  LPCSTR m_raw;
  WString m_wide;
};
