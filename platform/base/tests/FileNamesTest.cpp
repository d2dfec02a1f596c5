/*
 * Checks how file names, kept as the file system's bytes, turn into UTF-16 and into the ANSI code
 * page for display. The wide form must lead back to the same bytes, while the ANSI form may lose
 * letters. Since the ANSI results depend on the current page, each test sets it under a scope
 * object that restores it.
 */
#include "platform/base/strings/FileNames.h"

#include <gtest/gtest.h>

#include "platform/base/strings/CodePage.h"

namespace {

// Taken before SetACP, so that the page saved is the one the next test expects.
struct AcpScope {
  UINT saved = GetACP();
  ~AcpScope() { SetACP(saved); }
};

}  // namespace

TEST(FileNames, NamesOnDiscShowAndComeBackUnchanged) {
  AcpScope scope;
  SetACP(CP_1252);
  struct Case {
    const char* name;
    std::string onDisc;  // the file system's bytes
    WString shown;
    std::string ansi;  // as a title or message in the ANSI code page shows it
  };
  const Case cases[] = {
      {"plain", "label.kv4", u"label.kv4", "label.kv4"},
      {"accents", "Mon \xC3\xA9tiquette \xC3\xA9t\xC3\xA9 2.kv4", u"Mon \u00E9tiquette \u00E9t\u00E9 2.kv4",
       "Mon \xE9tiquette \xE9t\xE9 2.kv4"},
      {"a capital whose UTF-8 holds a byte Windows-1252 leaves undefined", "\xC3\x81rbol.kv4", u"\u00C1rbol.kv4",
       "\xC1rbol.kv4"},
      {"letters the ANSI page lacks", "\xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB.kv4", u"\u30E9\u30D9\u30EB.kv4", "???.kv4"},
      {"a path", "/home/\xC3\xA9t\xC3\xA9/a.kv4", u"/home/\u00E9t\u00E9/a.kv4", "/home/\xE9t\xE9/a.kv4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileNameToWide(c.onDisc), c.shown);
    EXPECT_EQ(WideToFileName(c.shown), c.onDisc);
    EXPECT_EQ(FileNameToAnsi(c.onDisc), c.ansi);
  }
}

TEST(FileNames, ANameThatIsNotUtf8ShowsThroughTheAnsiPage) {
  AcpScope scope;
  SetACP(CP_1252);
  // 0xE9 would open a three-byte UTF-8 sequence, but '.' can't continue one, so the name is read
  // by the ANSI page instead.
  EXPECT_EQ(FileNameToWide("caf\xE9.kv4"), u"caf\u00E9.kv4");
  EXPECT_EQ(FileNameToAnsi("caf\xE9.kv4"), "caf\xE9.kv4");
}

TEST(FileNames, AJapaneseNameShowsInTheJapanesePage) {
  AcpScope scope;
  ASSERT_TRUE(SetACP(932));
  const std::string ansi = FileNameToAnsi("\xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB.kv4");
  // Converted back before comparing, which shows that no kana was replaced by '?'.
  EXPECT_EQ(AnsiToWide(ansi), u"\u30E9\u30D9\u30EB.kv4");
}
