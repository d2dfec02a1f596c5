#include "platform/base/strings/UserLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/types/WinError.h"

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

TEST(UserLanguage, NumbersAreWrittenWithTheNumericLocalesCharacters) {
  auto text = [](LCTYPE type) {
    WCHAR buffer[16] = {};
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 16);
    return n > 0 ? std::u16string(buffer, static_cast<size_t>(n - 1)) : std::u16string(u"<failed>");
  };
  unsetenv("LC_ALL");
  for (const char* numeric : {"C", "C.UTF-8", "POSIX", "zz_QQ.UTF-8"}) {
    // The C locales and one that is not installed read as US English.
    setenv("LC_NUMERIC", numeric, 1);
    EXPECT_EQ(text(LOCALE_STHOUSAND), u",") << numeric;
  }
  unsetenv("LC_NUMERIC");
  EXPECT_EQ(text(LOCALE_SNATIVEDIGITS), u"0123456789");
  EXPECT_EQ(text(LOCALE_SNEGATIVESIGN), u"-");
  EXPECT_EQ(text(LOCALE_SPOSITIVESIGN), u"");
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNATIVEDIGITS, nullptr, 0), 11);
  WCHAR small[4];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNATIVEDIGITS, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
