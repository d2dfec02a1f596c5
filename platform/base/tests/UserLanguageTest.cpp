#include "platform/base/UserLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/WinError.h"

namespace {

TEST(UserLanguage, TheMeasurementSystemFollowsTheMeasurementLocale) {
  struct Case {
    const char* all;
    const char* measurement;
    const char* lang;
    char16_t measure;
  };
  const Case cases[] = {
      {nullptr, "de_DE.UTF-8", nullptr, u'0'},
      {nullptr, "en_US.UTF-8", "de_DE.UTF-8", u'1'},
      {nullptr, "en_GB", nullptr, u'0'},
      {nullptr, "my_MM.UTF-8@calendar", nullptr, u'1'},
      {nullptr, nullptr, "fr_CA.UTF-8", u'0'},
      {"en_US.UTF-8", "de_DE.UTF-8", nullptr, u'1'},  // LC_ALL first
      {nullptr, "C.UTF-8", nullptr, u'1'},             // no region: as the language fallback
      {nullptr, nullptr, nullptr, u'1'},
  };
  for (const Case& c : cases) {
    auto set = [](const char* name, const char* value) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    set("LC_ALL", c.all);
    set("LC_MEASUREMENT", c.measurement);
    set("LANG", c.lang);
    WCHAR text[4] = {};
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, text, 4), 2);
    EXPECT_EQ(text[0], c.measure) << (c.measurement ? c.measurement : "-");
    EXPECT_EQ(text[1], 0);
  }
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, nullptr, 0), 2);
  WCHAR one[1];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, one, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x1001, one, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

}  // namespace
