/*
 * Checks what GetLocaleInfoW reads from the user's environment: measurement system, paper size and
 * number characters. For each, LC_ALL comes before the category's own variable, and LANG comes
 * last where it is tested. The tests therefore set or clear these variables before each lookup.
 * The returned counts include the terminator, and a short buffer gives 0 with
 * ERROR_INSUFFICIENT_BUFFER.
 */
#include "platform/base/strings/UserLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/types/WinError.h"
#include "testing/PaperLocale.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TestOutput.h"

namespace {

TEST(UserLanguage, TheMeasurementSystemFollowsTheMeasurementLocale) {
  struct Case {
    const char* all;
    const char* measurement;
    const char* lang;
    char16_t measure;
  };
  // '0' is metric and '1' is US. The second case shows that LC_MEASUREMENT outranks LANG.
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
      // Null removes the variable, which is not the same as setting it to an empty text.
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    set("LC_ALL", c.all);
    set("LC_MEASUREMENT", c.measurement);
    set("LANG", c.lang);
    WCHAR text[4] = {};
    // One digit and the terminator make 2.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, text, 4), 2);
    EXPECT_EQ(text[0], c.measure) << (c.measurement ? c.measurement : "-");
    EXPECT_EQ(text[1], 0);
  }
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, nullptr, 0), 2);
  WCHAR one[1];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, one, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The unsupported type is reported as such, although the buffer is also too short for any digit.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x1001, one, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

// The paper comes from the paper locale's data, not from its name: the
// locales made here say the opposite of what their regions would.
TEST(UserLanguage, ThePaperSizeIsThePaperLocalesPaper) {
  using testing_support::ScopedEnvironment;
  // Declared first and so destroyed last: the folder outlives the LOCPATH setting that points into
  // it.
  const testing_support::ScratchFolder locales("paper-locales");
  // Sizes are in millimetres: 216 x 279 is Letter, read as '1'; 210 x 297 is A4, '9'; 216 x 356 is
  // Legal, '5'.
  ASSERT_TRUE(testing_support::MakePaperLocale(locales.Path(), "de_DE@kvletter", 216, 279));
  ASSERT_TRUE(testing_support::MakePaperLocale(locales.Path(), "en_US@kva4", 210, 297));
  ASSERT_TRUE(testing_support::MakePaperLocale(locales.Path(), "fr_CA@kvlegal", 216, 356));
  const ScopedEnvironment path("LOCPATH", locales.Path().c_str());
  const ScopedEnvironment all("LC_ALL", nullptr);
  const ScopedEnvironment lang("LANG", nullptr);
  // A failed lookup gives '?', which matches no expected paper.
  auto paper = [] {
    WCHAR text[4] = {};
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, text, 4) == 2 ? text[0] : u'?';
  };
  struct Case {
    const char* locale;
    char16_t paper;
  };
  const Case cases[] = {
      {"de_DE@kvletter", u'1'},
      {"en_US@kva4", u'9'},
      {"fr_CA@kvlegal", u'5'},
      {"C", u'9'},
      {"POSIX", u'9'},
      // Not installed anywhere: the region decides.
      {"en_US.kvmissing", u'1'},
      {"es_MX.kvmissing", u'1'},
      {"en_GB.kvmissing", u'9'},
      {"ja_JP.kvmissing", u'9'},
      {"xx.kvmissing", u'9'},
  };
  for (const Case& c : cases) {
    // Lives for one pass only, so each case starts from the same environment.
    const ScopedEnvironment named("LC_PAPER", c.locale);
    EXPECT_EQ(paper(), c.paper) << c.locale;
  }
  // LC_ALL comes first, then LC_PAPER, then LANG.
  const ScopedEnvironment named("LC_PAPER", "en_US@kva4");
  {
    const ScopedEnvironment first("LC_ALL", "de_DE@kvletter");
    EXPECT_EQ(paper(), u'1');
  }
  // LC_PAPER still names the A4 locale at this point and would hide LANG; with it removed, the
  // answer changes from '9' to '1'.
  const ScopedEnvironment none("LC_PAPER", nullptr);
  const ScopedEnvironment last("LANG", "de_DE@kvletter");
  EXPECT_EQ(paper(), u'1');
}

TEST(UserLanguage, NumbersAreWrittenWithTheNumericLocalesCharacters) {
  // The count n includes the terminator, so an empty text gives n = 1. Failure gets a text of its
  // own because the positive sign is rightly empty.
  auto text = [](LCTYPE type) {
    WCHAR buffer[16] = {};
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 16);
    return n > 0 ? std::u16string(buffer, static_cast<size_t>(n - 1)) : std::u16string(u"<failed>");
  };
  // A value left in LC_ALL would override the LC_NUMERIC set below.
  unsetenv("LC_ALL");
  for (const char* numeric : {"C", "C.UTF-8", "POSIX", "zz_QQ.UTF-8"}) {
    // The C locales and one that is not installed read as US English.
    setenv("LC_NUMERIC", numeric, 1);
    // The C locale itself defines no thousands separator, so this comma comes from the US English
    // fallback.
    EXPECT_EQ(text(LOCALE_STHOUSAND), u",") << numeric;
  }
  unsetenv("LC_NUMERIC");
  EXPECT_EQ(text(LOCALE_SNATIVEDIGITS), u"0123456789");
  EXPECT_EQ(text(LOCALE_SNEGATIVESIGN), u"-");
  EXPECT_EQ(text(LOCALE_SPOSITIVESIGN), u"");
  // Ten digits and the terminator make 11.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNATIVEDIGITS, nullptr, 0), 11);
  WCHAR small[4];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNATIVEDIGITS, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
