/*
 * Checks the bounded string functions and CDrvWString at the edges of their buffers. One table
 * drives copy, counted copy, append and formatting through exact fits and overflows of one
 * character, on a Guarded buffer whose tail shows any write past the capacity. The rule checked
 * throughout is that a capacity counts the terminator, and that text too long is cut to what fits,
 * stays terminated and is reported with FALSE. Plain tests add the bad arguments, unterminated
 * buffers and narrow forms.
 */
#include "driver/ui/config/strings/SafeString.h"

#include <gtest/gtest.h>

#include <vector>

#include "driver/ui/config/strings/DrvWString.h"
#include "platform/base/strings/WideString.h"

namespace {

constexpr WCHAR kGuard = u'#';

// A destination of the given capacity followed by guard characters, so a
// write past the capacity shows.
struct Guarded {
  // The start text is cut at the capacity and gets a terminator only if there is room, so a start
  // text as long as the capacity leaves the buffer unterminated.
  explicit Guarded(std::size_t capacity, const WCHAR* start = u"") : cap(capacity), buf(capacity + 4, kGuard) {
    std::size_t i = 0;
    for (; start[i] && i < capacity; ++i) buf[i] = start[i];
    if (i < capacity) buf[i] = 0;
  }
  // Reads up to the first zero, so the buffer must be terminated; the guard characters do not end
  // the text.
  WString Text() const { return WString(buf.data()); }
  bool GuardsIntact() const {
    for (std::size_t i = cap; i < buf.size(); ++i)
      if (buf[i] != kGuard) return false;
    return true;
  }
  std::size_t cap;
  std::vector<WCHAR> buf;
};

enum class Op { Copy, CopyN, Cat, Printf };

struct Case {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  Op op;
  std::size_t capacity;
  const WCHAR* initial;
  const WCHAR* src;
  // Used by CopyN alone; the other operations ignore it.
  std::size_t count;
  const WCHAR* expected;
  BOOL result;
};

class BoundedStrings : public testing::TestWithParam<Case> {};

TEST_P(BoundedStrings, StayInsideTheBufferAndReportTruncation) {
  const Case& c = GetParam();
  Guarded g(c.capacity, c.initial);
  BOOL r = FALSE;
  switch (c.op) {
    case Op::Copy: r = SafeStrCopyW(g.buf.data(), c.capacity, c.src); break;
    case Op::CopyN: r = SafeStrCopyNW(g.buf.data(), c.capacity, c.src, c.count); break;
    case Op::Cat: r = SafeStrCatW(g.buf.data(), c.capacity, c.src); break;
    // The source "abc" becomes "abc-7", five characters and a terminator: capacity 6 takes it
    // whole, capacity 5 leaves "abc-".
    case Op::Printf: r = SafeStrPrintfW(g.buf.data(), c.capacity, u"%s-%d", c.src, 7); break;
  }
  EXPECT_EQ(r, c.result);
  EXPECT_TRUE(g.GuardsIntact());
  EXPECT_EQ(g.Text(), WString(c.expected));
}

// "abc" needs a capacity of 4; with 3 it is cut to "ab" and reported. For CopyN the smaller of
// count and source length decides: count 10 of "ab" fits in 4, but count 4 of "abcdef" needs 5.
INSTANTIATE_TEST_SUITE_P(
    AtTheLimits, BoundedStrings,
    testing::Values(Case{"CopyFitsExactly", Op::Copy, 4, u"", u"abc", 0, u"abc", TRUE},
                    Case{"CopyOneTooLong", Op::Copy, 3, u"", u"abc", 0, u"ab", FALSE},
                    Case{"CopyIntoOneChar", Op::Copy, 1, u"", u"a", 0, u"", FALSE},
                    Case{"CopyEmpty", Op::Copy, 1, u"x", u"", 0, u"", TRUE},
                    Case{"CopyNCountFits", Op::CopyN, 4, u"", u"abcdef", 3, u"abc", TRUE},
                    Case{"CopyNCountOneTooMany", Op::CopyN, 4, u"", u"abcdef", 4, u"abc", FALSE},
                    Case{"CopyNSourceShorterThanCount", Op::CopyN, 4, u"", u"ab", 10, u"ab", TRUE},
                    Case{"CatFitsExactly", Op::Cat, 5, u"ab", u"cd", 0, u"abcd", TRUE},
                    Case{"CatTruncates", Op::Cat, 4, u"ab", u"cd", 0, u"abc", FALSE},
                    Case{"CatOntoFullBuffer", Op::Cat, 3, u"ab", u"c", 0, u"ab", FALSE},
                    Case{"PrintfFitsExactly", Op::Printf, 6, u"", u"abc", 0, u"abc-7", TRUE},
                    Case{"PrintfOneTooLong", Op::Printf, 5, u"", u"abc", 0, u"abc-", FALSE}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(BoundedStrings, AppendToAnUnterminatedBufferLeavesItUnchanged) {
  WCHAR buf[6] = {u'w', u'x', u'y', u'z', kGuard, kGuard};
  // None of the first four characters is a terminator, so there is no end to append to. The
  // comparison by length covers the two guards as well.
  EXPECT_EQ(SafeStrCatW(buf, 4, u"a"), FALSE);
  EXPECT_EQ(WString(buf, 6), WString(u"wxyz##"));
}

TEST(BoundedStrings, InvalidArgumentsFailWithoutWriting) {
  WCHAR buf[2] = {kGuard, kGuard};
  EXPECT_EQ(SafeStrCopyW(buf, 0, u"a"), FALSE);
  // With a capacity of 0 not even a terminator may be written.
  EXPECT_EQ(buf[0], kGuard);
  EXPECT_EQ(SafeStrCopyW(nullptr, 2, u"a"), FALSE);
  EXPECT_EQ(SafeStrCopyW(buf, kSafeStrMaxChars + 1, u"a"), FALSE);
  EXPECT_EQ(SafeStrCopyW(buf, 2, nullptr), FALSE);
  EXPECT_EQ(buf[0], 0);  // a valid destination is left terminated
  // A count above the limit is refused even though the source itself would fit.
  EXPECT_EQ(SafeStrCopyNW(buf, 2, u"a", kSafeStrMaxChars + 1), FALSE);
}

TEST(BoundedStrings, LengthNeedsATerminatorWithinTheCapacity) {
  EXPECT_EQ(SafeStrLenW(u"", 1), 0u);
  EXPECT_EQ(SafeStrLenW(u"abc", 4), 3u);
  // The terminator is at index 3, outside a capacity of 3. The answer 0 is the same as for an
  // empty string, so it does not tell the two apart.
  EXPECT_EQ(SafeStrLenW(u"abc", 3), 0u);
  EXPECT_EQ(SafeStrLenW(nullptr, 3), 0u);
  EXPECT_EQ(SafeStrLenA("abcd", 5), 4u);
  EXPECT_EQ(SafeStrLenA("abcd", 4), 0u);
}

TEST(BoundedStrings, NarrowFormsFollowTheSameRules) {
  char buf[4];
  EXPECT_EQ(SafeStrCopyA(buf, 4, "abc"), TRUE);
  EXPECT_EQ(SafeStrCatA(buf, 4, "d"), FALSE);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(SafeStrCopyNA(buf, 4, "xyz", 2), TRUE);
  EXPECT_STREQ(buf, "xy");
}

TEST(DrvWString, WorksOnlyWithABufferAndStaysBounded) {
  // A capacity of 0 allocates nothing, and every writing call then fails instead of using the null
  // buffer.
  CDrvWString none(0);
  EXPECT_EQ(none.GetBuffer(), nullptr);
  EXPECT_EQ(none.Assign(u"a"), FALSE);
  EXPECT_EQ(none.Append(u"a"), FALSE);
  EXPECT_EQ(none.Format(u"a"), FALSE);

  CDrvWString s(5);
  EXPECT_EQ(s.GetCapacity(), 5u);
  EXPECT_EQ(s.GetSizeInBytes(), 10u);
  EXPECT_EQ(s.Assign(u"ab"), TRUE);
  EXPECT_EQ(s.Append(u"cd"), TRUE);
  // "abcd" and its terminator already fill the five characters, so nothing of "e" is added.
  EXPECT_EQ(s.Append(u"e"), FALSE);
  EXPECT_EQ(WString(s.GetBuffer()), u"abcd");
  // "12xyz" would need six characters and is cut to "12xy".
  EXPECT_EQ(s.Format(u"%d%s", 12, u"xyz"), FALSE);
  EXPECT_EQ(WString(s.GetBuffer()), u"12xy");
  EXPECT_EQ(s.Assign(nullptr), FALSE);
  s.Free();
  EXPECT_EQ(s.GetCapacity(), 0u);
}

}  // namespace
