#pragma once
// A moment as whole seconds since 1970-01-01 00:00:00 UTC, shown and built
// in local time.
//
// Archive form: DWORD 0x8000000A, then the seconds as a 64-bit value. On
// reading, a first DWORD other than the marker is an older record holding
// the seconds as an unsigned 32-bit value on its own.

#include "platform/base/types/WinTypes.h"
#include "platform/framework/types/String.h"

class CArchive;

class CTime {
 public:
  static constexpr DWORD kArchiveMarker = 0x8000000Au;

  CTime() = default;
  explicit CTime(LONGLONG time) : m_time(time) {}
  // Local date and time; nDST < 0 lets the time zone decide.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  explicit CTime(const SYSTEMTIME& st, int nDST = -1);

  static CTime GetCurrentTime();

  LONGLONG GetTime() const { return m_time; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  // 1 for Sunday to 7 for Saturday.
  int GetDayOfWeek() const;
  BOOL GetAsSystemTime(SYSTEMTIME& st) const;
  // strftime-style text of the local time.
  CString Format(LPCSTR lpszFormat) const;

  friend bool operator==(CTime a, CTime b) { return a.m_time == b.m_time; }
  friend auto operator<=>(CTime a, CTime b) { return a.m_time <=> b.m_time; }

 private:
  // The local broken-down time; false when the moment cannot be shown.
  bool Local(struct tm& out) const;

  LONGLONG m_time = 0;
};

CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& time);
