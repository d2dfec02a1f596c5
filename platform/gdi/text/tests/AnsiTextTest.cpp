/*
 * Checks how AnsiText maps bytes to UTF-16 units and carries distances, counts and extents between
 * the two, on a double-byte and a single-byte code page.
 */
#include "platform/gdi/text/output/AnsiText.h"

#include <gtest/gtest.h>

#include "platform/base/strings/CodePage.h"

namespace {

// Switches the ANSI code page for one test.
class CodePageScope {
 public:
  // The old page is read before SetACP replaces it, so the destructor can put it back.
  explicit CodePageScope(UINT page) : m_previous(GetACP()) { m_switched = SetACP(page); }
  ~CodePageScope() { SetACP(m_previous); }
  bool Switched() const { return m_switched; }

 private:
  UINT m_previous;
  bool m_switched;
};

TEST(AnsiText, DoubleByteCharactersMapTheirTwoBytesToOneUnit) {
  const CodePageScope japanese(932);
  if (!japanese.Switched()) GTEST_SKIP() << "code page 932 is not available";
  const AnsiText text("\x82\xa0" "a\x83\x41", -1);  // HIRAGANA A, 'a', KATAKANA A
  EXPECT_EQ(text.Wide(), u"\u3042a\u30a2");
  const int byteDx[] = {10, 20, 5, 7, 8};
  // The byte distances add up per character: 10 + 20, 5, and 7 + 8.
  EXPECT_EQ(text.WideDistances(byteDx), (std::vector<int>{30, 5, 15}));
  EXPECT_EQ(text.BytesOf(2), 3);
  EXPECT_EQ(text.ByteValues({30, 35, 50}), (std::vector<int>{30, 30, 35, 50, 50}));
  EXPECT_EQ(AnsiText::CharOf(0x82a0), u'\u3042');
}

TEST(AnsiText, SingleBytePageMapsEveryByte) {
  const CodePageScope western(1252);
  const AnsiText text("\x80x\xe9", 3);
  EXPECT_EQ(text.Wide(), u"\u20acx\u00e9");
  EXPECT_EQ(text.BytesOf(3), 3);
  EXPECT_EQ(AnsiText::CharOf(0x96), u'\u2013');
  // A lead byte at the very end stands alone.
  const CodePageScope japanese(932);
  // Two scopes are alive here; they end in reverse order, which brings back the page the test
  // began with.
  if (japanese.Switched()) {
    EXPECT_EQ(AnsiText("a\x82", 2).Wide().size(), 2u);
  }
}

}  // namespace
