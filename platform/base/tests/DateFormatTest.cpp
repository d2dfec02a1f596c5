// Dates and times in the time locale of the environment.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/strings/DateFormat.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"

TEST(DateFormat, DatesAndTimesOfTheTimeLocale) {
  // LC_ALL outranks the other locale variables, so the expected texts don't depend on the
  // machine's settings.
  setenv("LC_ALL", "C", 1);
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 12;
  // Days count from Sunday as 0, so 1 is Monday, which 14 December 2026 is.
  t.wDayOfWeek = 1;
  t.wDay = 14;
  t.wHour = 9;
  t.wMinute = 5;
  t.wSecond = 7;
  struct {
    bool date;
    DWORD flags;
    const char* text;
  } cases[] = {
      {true, 0, "12/14/26"},
      {true, DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE, "12/14/26"},
      {true, DATE_LONGDATE | LOCALE_NOUSEROVERRIDE, "Monday, 14 December 2026"},
      {false, LOCALE_NOUSEROVERRIDE, "09:05:07"},
      {false, TIME_NOSECONDS, "09:05"},
  };
  for (const auto& c : cases) {
    // One call shape for both functions, so that dates and times go through the same size, fit and
    // short-buffer checks.
    auto call = [&](LPWSTR out, int chars) {
      return c.date ? GetDateFormatW(LOCALE_USER_DEFAULT, c.flags, &t, nullptr, out, chars)
                    : GetTimeFormatW(LOCALE_USER_DEFAULT, c.flags, &t, nullptr, out, chars);
    };
    const int needed = call(nullptr, 0);
    // The size query counts the terminator: "12/14/26" has 8 characters and needs 9.
    EXPECT_EQ(needed, static_cast<int>(std::string(c.text).size()) + 1) << c.text;
    WCHAR text[64] = {};
    EXPECT_EQ(call(text, 64), needed);
    EXPECT_EQ(Utf16ToUtf8(text), c.text);
    // Cleared so that the check below can't pass on an error left by an earlier round.
    SetLastError(0);
    // One unit short leaves no room for the terminator, and the call must fail rather than cut the
    // text.
    EXPECT_EQ(call(text, needed - 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  }
  WCHAR text[64];
  // A picture string of the caller's own is refused, even with room enough in the buffer.
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &t, u"yyyy", text, 64), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  unsetenv("LC_ALL");
}
