/*
 * Checks conversions between byte strings and UTF-16, both through helpers that return whole
 * strings and through Win32-style calls that report counts and a last error. The cases with CP_ACP
 * expect Windows-1252 to be the current page already. The Shift-JIS test changes that page, so it
 * holds a scope object that puts the old one back.
 */
#include "platform/base/strings/CodePage.h"

#include <gtest/gtest.h>

#include "platform/base/types/WinError.h"

namespace {
// Restores the page on every way out of the test, including the early return of a failed ASSERT.
struct AcpScope {
  UINT saved = GetACP();
  ~AcpScope() { SetACP(saved); }
};
}  // namespace

TEST(CodePage, Windows1252RoundTripsEveryByte) {
  std::string all;
  // Byte 0 is left out, so byte b lands at index b - 1.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const WString wide = AnsiToWide(all, CP_1252);
  ASSERT_EQ(wide.size(), 255u);
  EXPECT_EQ(wide[0x80 - 1], u'\u20AC');
  // Windows-1252 assigns no character to 0x81; it must pass through as U+0081 or the way back
  // would lose it.
  EXPECT_EQ(wide[0x81 - 1], u'\u0081');
  EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
  EXPECT_EQ(WideToAnsi(wide, CP_1252), all);
}

TEST(CodePage, SizeQueryTerminatorAndShortBuffer) {
  const char* text = "caf\xE9";
  // A length of -1 counts the terminator too: 4 characters + 1 = 5.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 5);
  WCHAR buf[5];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, buf, 5), 5);
  EXPECT_EQ(WString(buf), u"caf\u00E9");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, buf, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  char out[8];
  BOOL usedDefault = TRUE;
  const WCHAR euro[] = u"\u20AC\u4E00";
  // The count of 3 is 0x80 for the euro, '?' for the character the page lacks, and the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, euro, -1, out, 8, nullptr, &usedDefault), 3);
  EXPECT_EQ(std::string(out), "\x80?");
  EXPECT_TRUE(usedDefault);
}

TEST(CodePage, Utf8HandlesSurrogatesAndMalformedBytes) {
  // The literal is split because "b" would otherwise be read as part of the hex escape. The four
  // bytes become a surrogate pair, hence 1 + 2 + 1 = 4 units.
  const std::string utf8 = "a\xF0\x9F\x98\x80" "b";
  const WString wide = Utf8ToUtf16(utf8);
  ASSERT_EQ(wide.size(), 4u);
  EXPECT_EQ(wide[1], 0xD83D);
  EXPECT_EQ(Utf16ToUtf8(wide), utf8);
  EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3", 1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, ShiftJisLeadBytesAndConversion) {
  AcpScope scope;
  ASSERT_TRUE(SetACP(932));
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_TRUE(IsDBCSLeadByte(0xE0));
  EXPECT_FALSE(IsDBCSLeadByte(0xA0));
  EXPECT_TRUE(_ismbbtrail(0x40));
  EXPECT_FALSE(_ismbbtrail(0x7F));
  const std::string sjis = "\x82\xA0" "A";  // HIRAGANA LETTER A, then 'A'
  EXPECT_EQ(AnsiToWide(sjis), u"\u3042A");
  EXPECT_EQ(WideToAnsi(u"\u3042A"), sjis);
  SetACP(1252);
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  // A refused page must leave the current one, 1252, in place.
  EXPECT_FALSE(SetACP(99999));
  EXPECT_EQ(GetACP(), 1252u);
}
