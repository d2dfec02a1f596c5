/*
 * Turns a count of seconds into local calendar fields and back through the C library, and stores
 * that count in archives. The getters, GetAsSystemTime and Format each run Local again on the
 * stored count, so no broken-down time is kept between calls. When Local fails they return 0,
 * FALSE or an empty string.
 */
#include "platform/framework/types/Time.h"

#include <ctime>

#include "platform/framework/archive/Archive.h"

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  // tm counts years from 1900 and months from 0, so 2024 and 3 become 124 and 2. mktime also
  // carries fields beyond their range: 32 January becomes 1 February.
  struct tm parts {};
  parts.tm_year = nYear - 1900;
  parts.tm_mon = nMonth - 1;
  parts.tm_mday = nDay;
  parts.tm_hour = nHour;
  parts.tm_min = nMin;
  parts.tm_sec = nSec;
  parts.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
  m_time = static_cast<LONGLONG>(std::mktime(&parts));
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

CTime CTime::GetCurrentTime() { return CTime(static_cast<LONGLONG>(std::time(nullptr))); }

bool CTime::Local(struct tm& out) const {
  const std::time_t t = static_cast<std::time_t>(m_time);
  return localtime_r(&t, &out) != nullptr;
}

int CTime::GetYear() const {
  struct tm parts {};
  return Local(parts) ? parts.tm_year + 1900 : 0;
}

int CTime::GetMonth() const {
  struct tm parts {};
  return Local(parts) ? parts.tm_mon + 1 : 0;
}

int CTime::GetDay() const {
  struct tm parts {};
  return Local(parts) ? parts.tm_mday : 0;
}

int CTime::GetHour() const {
  struct tm parts {};
  return Local(parts) ? parts.tm_hour : 0;
}

int CTime::GetMinute() const {
  struct tm parts {};
  return Local(parts) ? parts.tm_min : 0;
}

int CTime::GetSecond() const {
  struct tm parts {};
  return Local(parts) ? parts.tm_sec : 0;
}

int CTime::GetDayOfWeek() const {
  struct tm parts {};
  // tm_wday is 0 for Sunday; adding one leaves 0 free to mean failure.
  return Local(parts) ? parts.tm_wday + 1 : 0;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm parts {};
  // These are the years a SYSTEMTIME can hold; outside them st is left untouched.
  if (!Local(parts) || parts.tm_year + 1900 < 1601 || parts.tm_year + 1900 > 30827) return FALSE;
  st.wYear = static_cast<WORD>(parts.tm_year + 1900);
  st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  st.wDay = static_cast<WORD>(parts.tm_mday);
  st.wHour = static_cast<WORD>(parts.tm_hour);
  st.wMinute = static_cast<WORD>(parts.tm_min);
  st.wSecond = static_cast<WORD>(parts.tm_sec);
  st.wMilliseconds = 0;
  return TRUE;
}

CString CTime::Format(LPCSTR lpszFormat) const {
  struct tm parts {};
  if (lpszFormat == nullptr || !Local(parts)) return CString();
  char text[256];
  // strftime returns 0 when the text and its terminator need more than 256 bytes, so an overlong
  // result comes out empty.
  const std::size_t n = std::strftime(text, sizeof text, lpszFormat, &parts);
  return CString(text, static_cast<int>(n));
}

CArchive& operator<<(CArchive& ar, CTime time) {
  return ar << CTime::kArchiveMarker << time.GetTime();
}

CArchive& operator>>(CArchive& ar, CTime& time) {
  DWORD first = 0;
  ar >> first;
  // An old record is these 4 bytes alone, so reading on would eat the next item's data. A value
  // such as 3000000000 widens unsigned and stays positive.
  if (first != CTime::kArchiveMarker) {
    time = CTime(static_cast<LONGLONG>(first));
    return ar;
  }
  LONGLONG seconds = 0;
  ar >> seconds;
  time = CTime(seconds);
  return ar;
}
