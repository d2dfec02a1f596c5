/*
 * Checks printf-style formatting into UTF-16 with Windows meanings: in a wide format %s and %c
 * take wide arguments, %S and %C narrow ones.
 */
#include "platform/base/strings/WideFormat.h"

#include <gtest/gtest.h>

namespace {

WString Fmt(const WCHAR* format, auto... args) {
  WString out;
  // A negative result marks a failed format; the check doesn't end the test, so the text is
  // compared as well.
  EXPECT_GE(FormatWide(out, format, args...), 0);
  return out;
}

}  // namespace

TEST(WideFormat, WideAndNarrowStringsFollowTheWindowsConventions) {
  EXPECT_EQ(Fmt(u"%s\\%s", u"SOFTWARE", u"Ondix"), u"SOFTWARE\\Ondix");
  EXPECT_EQ(Fmt(u"%S|%hs|%ls", "narrow", "h", u"wide"), u"narrow|h|wide");
  EXPECT_EQ(Fmt(u"[%-5s][%5s][%.2s]", u"ab", u"cd", u"xyz"), u"[ab   ][   cd][xy]");
  EXPECT_EQ(Fmt(u"%c%C", u'\u00E9', 'x'), u"\u00E9x");
}

TEST(WideFormat, NumbersTakeFlagsWidthAndLengths) {
  EXPECT_EQ(Fmt(u"%02X%04d|%u|%ld", 0xA, 42, 4000000000u, -7L), u"0A0042|4000000000|-7");
  // %hu keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(Fmt(u"%I64d %lld %hu", static_cast<long long>(-1) << 40, 5LL, 70000), u"-1099511627776 5 4464");
  // The star takes the width, 4, from the arguments ahead of the number 7.
  EXPECT_EQ(Fmt(u"%*d|%.3f|%%", 4, 7, 1.5), u"   7|1.500|%");
}

TEST(WideFormat, AnIncompleteConversionIsAnError) {
  WString out;
  EXPECT_EQ(FormatWide(out, u"abc%"), -1);
  EXPECT_EQ(FormatWide(out, u"%q", 1), -1);
}
