#pragma once
// The narrow string of the application: bytes in the process-wide ANSI code
// page (Windows-1252 unless another page is selected), possibly double-byte.
// Lengths and indices count bytes, as the code written against it expects.
//
// Format takes printf-style arguments; CString arguments are passed as their
// text, so `s.Format("%s", other)` works without a cast.

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(LPCSTR lpsz);  // NOLINT: implicit like the code expects; nullptr gives ""
  CString(LPCSTR lpch, int nLength);
  explicit CString(char ch, int nRepeat = 1);
  explicit CString(std::string_view text) : m_str(text) {}
  // UTF-16 text converted to the ANSI code page.
  explicit CString(LPCWSTR lpsz);

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCSTR lpsz);
  CString& operator=(char ch);

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  char GetAt(int nIndex) const;
  void SetAt(int nIndex, char ch);
  char operator[](int nIndex) const { return GetAt(nIndex); }
  operator LPCSTR() const { return m_str.c_str(); }  // NOLINT: implicit on purpose
  LPCSTR GetString() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }

  CString& operator+=(const CString& s);
  CString& operator+=(LPCSTR lpsz);
  CString& operator+=(char ch);
  void Append(LPCSTR lpch, int nLength);

  // Byte-wise comparison (<0, 0, >0); the NoCase form folds letters of the
  // ANSI code page first.
  int Compare(LPCSTR lpsz) const;
  int CompareNoCase(LPCSTR lpsz) const;

  // Out-of-range positions and counts are clamped, never an error.
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCSTR lpszCharSet) const;
  CString SpanExcluding(LPCSTR lpszCharSet) const;

  // Letters of the ANSI code page change case; the trail bytes of
  // double-byte characters are left alone.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  CString& TrimLeft();
  CString& TrimLeft(char chTarget);
  CString& TrimLeft(LPCSTR lpszTargets);
  CString& TrimRight();
  CString& TrimRight(char chTarget);
  CString& TrimRight(LPCSTR lpszTargets);
  CString& Trim() { return TrimRight().TrimLeft(); }

  // -1 when not found.
  int Find(char ch, int nStart = 0) const;
  int Find(LPCSTR lpszSub, int nStart = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR lpszCharSet) const;

  int Replace(char chOld, char chNew);
  int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
  int Remove(char ch);
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, LPCSTR lpsz);
  int Delete(int nIndex, int nCount = 1);

  template <typename... Args>
  void Format(LPCSTR lpszFormat, const Args&... args) {
    FormatImpl(FALSE, lpszFormat, FormatArg(args)...);
  }
  template <typename... Args>
  void Format(UINT nFormatID, const Args&... args) {
    CString format;
    if (format.LoadString(nFormatID)) FormatImpl(FALSE, format, FormatArg(args)...);
  }
  template <typename... Args>
  void AppendFormat(LPCSTR lpszFormat, const Args&... args) {
    FormatImpl(TRUE, lpszFormat, FormatArg(args)...);
  }
  void FormatV(LPCSTR lpszFormat, va_list args);

  // Loads a string resource through the loader the resource layer installs;
  // FALSE (and the string unchanged) without a loader or without the string.
  BOOL LoadString(UINT nID);
  using StringLoader = BOOL (*)(UINT nID, CString& text);
  static void SetStringLoader(StringLoader loader);

  // A writable buffer of at least nMinBufLength bytes (plus a terminator);
  // ReleaseBuffer ends the edit, taking the length up to the first NUL when
  // nNewLength is -1.
  LPSTR GetBuffer(int nMinBufLength);
  LPSTR GetBuffer() { return GetBuffer(0); }
  LPSTR GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
  friend bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
  friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
  friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
  friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

 private:
  template <typename T>
  static auto FormatArg(const T& value) {
    if constexpr (std::is_base_of_v<CString, T>) {
      return value.GetString();
    } else {
      return value;
    }
  }
  void FormatImpl(BOOL bAppend, LPCSTR lpszFormat, ...);

  std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);
