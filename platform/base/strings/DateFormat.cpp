/*
 * Writes a date or time in the manner of the environment's time locale. Format turns the
 * SYSTEMTIME, or the current local time when there is none, into a tm and runs strftime_l with a
 * fixed pattern or the locale's own; Answer then converts the text to UTF-16 and applies the Win32
 * size rules. The LCID is ignored, and a caller's picture string is refused.
 */
#include "platform/base/strings/DateFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/base/runtime/Time.h"
#include "platform/base/strings/HeldLocale.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"

namespace {

const char* TimeLocaleName() {
  // The POSIX order: LC_ALL overrides LC_TIME, which overrides LANG, and an empty value counts as
  // unset.
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

std::string Format(const SYSTEMTIME* time, const char* pattern, bool dateItem, bool timeItem) {
  SYSTEMTIME now{};
  if (!time) {
    GetLocalTime(&now);
    time = &now;
  }
  std::tm tm{};
  tm.tm_year = time->wYear - 1900;
  tm.tm_mon = time->wMonth - 1;
  tm.tm_mday = time->wDay;
  tm.tm_wday = time->wDayOfWeek;
  tm.tm_hour = time->wHour;
  tm.tm_min = time->wMinute;
  tm.tm_sec = time->wSecond;
  locale_t locale = HeldLocale(LC_TIME_MASK, TimeLocaleName());
  // The calls below need a valid locale, so C stands in when the named one cannot be had.
  if (!locale) locale = HeldLocale(LC_TIME_MASK, "C");
  std::string format = pattern ? pattern : "";
  // The locale's own format replaces the pattern, which is why callers that ask for it pass null.
  if (dateItem) format = nl_langinfo_l(D_FMT, locale);
  if (timeItem) format = nl_langinfo_l(T_FMT, locale);
  char out[256] = {};
  const size_t n = strftime_l(out, sizeof out, format.c_str(), &tm, locale);
  return std::string(out, n);
}

int Answer(const std::string& text, LPWSTR out, int chars) {
  const WString wide = Utf8ToUtf16(text);
  // Counts the terminator, so "14:05" needs 6, both in the size query and in the copy.
  const int needed = static_cast<int>(wide.size()) + 1;
  if (chars == 0) return needed;
  if (!out || chars < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, wide.c_str(), sizeof(WCHAR) * static_cast<size_t>(needed));
  return needed;
}

}  // namespace

int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR text, int chars) {
  if (picture || chars < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool longDate = (flags & DATE_LONGDATE) != 0;
  return Answer(longDate ? Format(time, "%A, %-d %B %Y", false, false) : Format(time, nullptr, true, false), text,
                chars);
}

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR text, int chars) {
  if (picture || chars < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Answer((flags & TIME_NOSECONDS) ? Format(time, "%H:%M", false, false) : Format(time, nullptr, false, true),
                text, chars);
}
