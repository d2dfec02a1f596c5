/*
 * Implements an ANSI string class over a std::string member, with int lengths and indexes and -1
 * for "not found". Cutting methods funnel into Mid, which clamps its arguments, so out-of-range
 * requests give shorter or empty results. Comparison without case and the case changes share
 * MapCase, which follows the current ANSI code page. Formatting goes through FormatV, and direct
 * writing needs GetBuffer followed by ReleaseBuffer to settle the length. String resources come
 * from one loader callback shared by all strings.
 */
#include "platform/framework/types/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/strings/CodePage.h"

namespace {

// While this is null, LoadString returns FALSE.
CString::StringLoader g_stringLoader = nullptr;

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Case mapping of one single-byte character of the ANSI code page. ASCII
// letters always map; on Windows-1252 the accented Latin letters map too.
unsigned char UpperAnsi(unsigned char c, bool latin1252) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (!latin1252) return c;
  // 0xF7 is the division sign in Windows-1252 and has no other case; the letters around it sit 32
  // above their capitals.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  // These pairs do not follow the distance of 32 and are mapped one by one.
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

// The inverse of UpperAnsi for every pair it maps; 0xD7, the multiplication sign, is left alone.
unsigned char LowerAnsi(unsigned char c, bool latin1252) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (!latin1252) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

template <typename Map>
void MapCase(std::string& s, Map map) {
  const bool latin1252 = GetACP() == 1252;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // A lead byte that ends the string has no trail byte to skip and goes through the map as a
    // single character.
    if (IsDBCSLeadByte(c) && i + 1 < s.size()) {
      ++i;  // the trail byte of a double-byte character is not a letter
      continue;
    }
    s[i] = static_cast<char>(map(c, latin1252));
  }
}

// Takes its argument by value, so the caller's string keeps its case.
std::string Folded(std::string s) {
  MapCase(s, LowerAnsi);
  return s;
}

int CompareBytes(std::string_view a, std::string_view b) {
  const int r = a.compare(b);  // char_traits<char> compares as unsigned char
  // Reduces the result to -1, 0 or 1, since compare promises only the sign.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

CString::CString(LPCSTR lpsz) : m_str(lpsz ? lpsz : "") {}

CString::CString(LPCSTR lpch, int nLength) {
  // Takes exactly nLength bytes, zero bytes included; a null pointer or a length of 0 or less
  // leaves the string empty.
  if (lpch != nullptr && nLength > 0) m_str.assign(lpch, static_cast<std::size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<std::size_t>(nRepeat), ch);
}

CString::CString(LPCWSTR lpsz) {
  if (lpsz != nullptr) m_str = WideToAnsi(WStringView(lpsz));
}

CString& CString::operator=(LPCSTR lpsz) {
  m_str = lpsz ? lpsz : "";
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

char CString::GetAt(int nIndex) const {
  // An index out of range, including the one just past the last character, reads as a zero
  // character.
  if (nIndex < 0 || nIndex >= GetLength()) return '\0';
  return m_str[static_cast<std::size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch) {
  if (nIndex >= 0 && nIndex < GetLength()) m_str[static_cast<std::size_t>(nIndex)] = ch;
}

CString& CString::operator+=(const CString& s) {
  m_str += s.m_str;
  return *this;
}

CString& CString::operator+=(LPCSTR lpsz) {
  if (lpsz != nullptr) m_str += lpsz;
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str += ch;
  return *this;
}

void CString::Append(LPCSTR lpch, int nLength) {
  if (lpch != nullptr && nLength > 0) m_str.append(lpch, static_cast<std::size_t>(nLength));
}

int CString::Compare(LPCSTR lpsz) const { return CompareBytes(m_str, lpsz ? lpsz : ""); }

int CString::CompareNoCase(LPCSTR lpsz) const { return CompareBytes(Folded(m_str), Folded(lpsz ? lpsz : "")); }

// The whole length is more than enough as a count; the other overload cuts it to what remains
// after nFirst.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
  // The start is clamped first because the count's limit depends on it. For a length of 12, Mid(7,
  // 99) keeps 5 characters, and Mid(20, 3) starts at 12 and gives an empty string.
  nFirst = std::clamp(nFirst, 0, GetLength());
  nCount = std::clamp(nCount, 0, GetLength() - nFirst);
  return CString(std::string_view(m_str).substr(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount)));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
  // Without this clamp a count above the length would give Mid a negative start, and a negative
  // count a start past the end.
  nCount = std::clamp(nCount, 0, GetLength());
  return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const {
  return Left(static_cast<int>(std::strspn(m_str.c_str(), lpszCharSet)));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const {
  return Left(static_cast<int>(std::strcspn(m_str.c_str(), lpszCharSet)));
}

CString& CString::MakeUpper() {
  MapCase(m_str, UpperAnsi);
  return *this;
}

CString& CString::MakeLower() {
  MapCase(m_str, LowerAnsi);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

CString& CString::TrimLeft() {
  // When nothing but white space is left, find_if returns the end and the whole string is erased.
  auto it = std::find_if(m_str.begin(), m_str.end(), [](char c) { return !IsSpace(c); });
  m_str.erase(m_str.begin(), it);
  return *this;
}

CString& CString::TrimLeft(char chTarget) {
  // If every character matches, the search returns npos, and erasing npos characters from 0
  // empties the string.
  m_str.erase(0, m_str.find_first_not_of(chTarget));
  return *this;
}

CString& CString::TrimLeft(LPCSTR lpszTargets) {
  m_str.erase(0, m_str.find_first_not_of(lpszTargets ? lpszTargets : ""));
  return *this;
}

CString& CString::TrimRight() {
  auto it = std::find_if(m_str.rbegin(), m_str.rend(), [](char c) { return !IsSpace(c); });
  // base() of the reverse iterator points just after the last character to keep, so the erase
  // begins there.
  m_str.erase(it.base(), m_str.end());
  return *this;
}

CString& CString::TrimRight(char chTarget) {
  const std::size_t keep = m_str.find_last_not_of(chTarget);
  // npos means that no character is to be kept. It is tested by name, although npos + 1 would also
  // wrap to 0.
  m_str.erase(keep == std::string::npos ? 0 : keep + 1);
  return *this;
}

CString& CString::TrimRight(LPCSTR lpszTargets) {
  const std::size_t keep = m_str.find_last_not_of(lpszTargets ? lpszTargets : "");
  m_str.erase(keep == std::string::npos ? 0 : keep + 1);
  return *this;
}

int CString::Find(char ch, int nStart) const {
  if (nStart < 0 || nStart >= GetLength()) return -1;
  const std::size_t at = m_str.find(ch, static_cast<std::size_t>(nStart));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR lpszSub, int nStart) const {
  // A start equal to the length is allowed here, unlike in the single-character search, so an
  // empty substring can still be found at the end.
  if (lpszSub == nullptr || nStart < 0 || nStart > GetLength()) return -1;
  const std::size_t at = m_str.find(lpszSub, static_cast<std::size_t>(nStart));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  const std::size_t at = m_str.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCSTR lpszCharSet) const {
  const std::size_t at = m_str.find_first_of(lpszCharSet ? lpszCharSet : "");
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char chOld, char chNew) {
  int count = 0;
  for (char& c : m_str) {
    if (c == chOld) {
      c = chNew;
      ++count;
    }
  }
  return count;
}

// Replaces matches from left to right without overlap and never searches the inserted text: "aaa"
// with "aa" replaced by "b" gives "ba" and a count of 1.
int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew) {
  // An empty pattern would match at every position without moving start, and the loop would not
  // end.
  if (lpszOld == nullptr || *lpszOld == '\0') return 0;
  const std::string_view from(lpszOld);
  const std::string_view to(lpszNew ? lpszNew : "");
  int count = 0;
  std::string result;
  std::size_t start = 0;
  for (std::size_t at; (at = m_str.find(from, start)) != std::string::npos; start = at + from.size()) {
    result.append(m_str, start, at - start).append(to);
    ++count;
  }
  // The text after the last match is still to be copied; with no match the string is left
  // untouched.
  if (count > 0) {
    result.append(m_str, start);
    m_str = std::move(result);
  }
  return count;
}

int CString::Remove(char ch) {
  const auto oldLength = m_str.size();
  std::erase(m_str, ch);
  return static_cast<int>(oldLength - m_str.size());
}

int CString::Insert(int nIndex, char ch) {
  // A position outside the string is not refused: a negative one inserts at the front, one too
  // large appends.
  nIndex = std::clamp(nIndex, 0, GetLength());
  m_str.insert(static_cast<std::size_t>(nIndex), 1, ch);
  return GetLength();
}

int CString::Insert(int nIndex, LPCSTR lpsz) {
  nIndex = std::clamp(nIndex, 0, GetLength());
  m_str.insert(static_cast<std::size_t>(nIndex), lpsz ? lpsz : "");
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  if (nIndex >= 0 && nIndex < GetLength() && nCount > 0) {
    // erase stops at the end of the string, so nCount may exceed what remains.
    m_str.erase(static_cast<std::size_t>(nIndex), static_cast<std::size_t>(nCount));
  }
  return GetLength();
}

// Formats in two passes, first to measure and then to write. The result is built in a separate
// string, so an argument may point into this string's own text.
void CString::FormatV(LPCSTR lpszFormat, va_list args) {
  va_list sizing;
  // Measuring uses up an argument list, so it works on a copy and leaves args for the second pass.
  va_copy(sizing, args);
  const int needed = std::vsnprintf(nullptr, 0, lpszFormat, sizing);
  va_end(sizing);
  // A formatting error (negative) and an empty result both leave the string empty.
  if (needed <= 0) {
    m_str.clear();
    return;
  }
  std::string out(static_cast<std::size_t>(needed), '\0');
  // The extra 1 is for the terminator, which lands on the zero that std::string keeps after its
  // last character.
  std::vsnprintf(out.data(), out.size() + 1, lpszFormat, args);
  m_str = std::move(out);
}

void CString::FormatImpl(BOOL bAppend, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  if (bAppend) {
    // The tail is formatted apart because FormatV replaces the whole content of the string it is
    // called on.
    CString tail;
    tail.FormatV(lpszFormat, args);
    m_str += tail.m_str;
  } else {
    FormatV(lpszFormat, args);
  }
  va_end(args);
}

BOOL CString::LoadString(UINT nID) { return g_stringLoader != nullptr && g_stringLoader(nID, *this); }

void CString::SetStringLoader(StringLoader loader) { g_stringLoader = loader; }

LPSTR CString::GetBuffer(int nMinBufLength) {
  // Growing pads with zero bytes and raises the length at once, so until ReleaseBuffer is called
  // GetLength reports the enlarged buffer. The pointer lasts only until the string is next resized
  // or reassigned.
  if (nMinBufLength > GetLength()) m_str.resize(static_cast<std::size_t>(nMinBufLength));
  return m_str.data();
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
  m_str.resize(static_cast<std::size_t>(std::max(nNewLength, 0)));
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  // A negative length means "up to the first zero byte": 7 characters written into a buffer of 16
  // leave a length of 7.
  if (nNewLength < 0) {
    m_str.resize(std::strlen(m_str.c_str()));
  } else {
    // Capped at the current size, so this can shorten the string but not extend it.
    m_str.resize(std::min(static_cast<std::size_t>(nNewLength), m_str.size()));
  }
}

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}

// A null left operand counts as empty, because the constructor used here turns it into "".
CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
