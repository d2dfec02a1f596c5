#pragma once
// Dates and times as text in the user's locale: the date and time formats
// of the time locale of the environment (LC_ALL, then LC_TIME, then LANG;
// "C" when that locale is not installed). The short date is the locale's
// date format, the long date its weekday, day, month name and year, the
// time its time format. Format pictures are not supported: a non-null
// picture fails with ERROR_INVALID_PARAMETER.
//
// Like GetLocaleInfoW, the result is the number of characters written with
// the terminator (the size needed when chars is 0), or 0 with
// ERROR_INSUFFICIENT_BUFFER when the buffer is too small. A null time
// formats the current local time.

#include "platform/base/strings/UserLanguage.h"
#include "platform/base/types/WinTypes.h"

constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr DWORD DATE_SHORTDATE = 0x00000001;
constexpr DWORD DATE_LONGDATE = 0x00000002;
constexpr DWORD TIME_NOSECONDS = 0x00000002;

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR text, int chars);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR text, int chars);
