/*
 * Checks wide string comparison without regard to case, beyond ASCII too, and copying into a fixed
 * buffer.
 */
#include "platform/base/strings/WideString.h"

#include <gtest/gtest.h>

TEST(WideString, CaseInsensitiveComparisonFoldsLatinAndCyrillic) {
  EXPECT_EQ(lstrcmpiW(u"Software", u"SOFTWARE"), 0);
  EXPECT_EQ(lstrcmpiW(u"\u00C9t\u00E9", u"\u00E9T\u00C9"), 0);
  EXPECT_EQ(lstrcmpiW(u"\u0416", u"\u0436"), 0);
  EXPECT_LT(lstrcmpiW(u"abc", u"ABD"), 0);
  EXPECT_GT(lstrcmpiW(u"abcd", u"ABC"), 0);
  EXPECT_TRUE(WStrEqualI(u"Key", u"kEY"));
}

TEST(WideString, BoundedCopyAlwaysTerminates) {
  // Filled with 'x' so that a terminator can only come from the copy.
  WCHAR buf[4] = {u'x', u'x', u'x', u'x'};
  lstrcpynW(buf, u"abcdef", 4);
  EXPECT_EQ(WString(buf), u"abc");
  lstrcpynW(buf, u"ab", 4);
  EXPECT_EQ(lstrlenW(buf), 2);
  // An exact fit: 2 + 1 characters and the terminator fill all 4 units.
  lstrcatW(buf, u"c");
  EXPECT_EQ(WString(buf), u"abc");
}
