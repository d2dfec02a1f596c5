/*
 * Checks the string class on searching, cutting, editing, case mapping, formatting and buffer
 * access. The code page and the string loader are shared state, so tests that change them put them
 * back before they end.
 */
#include <gtest/gtest.h>

#include "platform/base/strings/CodePage.h"
#include "platform/framework/types/String.h"

TEST(String, Pieces) {
  const CString s("Hello, World");
  EXPECT_EQ(s.GetLength(), 12);
  EXPECT_EQ(s.Left(5), "Hello");
  EXPECT_EQ(s.Mid(7), "World");
  EXPECT_EQ(s.Mid(7, 2), "Wo");
  EXPECT_EQ(s.Right(5), "World");
  EXPECT_EQ(s.Left(99), s);
  // A negative start is clamped to 0 and the count stays 2.
  EXPECT_EQ(s.Mid(-3, 2), "He");
  EXPECT_EQ(s.Right(-1), "");
  EXPECT_EQ(s.Find('o'), 4);
  EXPECT_EQ(s.Find('o', 5), 8);
  EXPECT_EQ(s.Find("World"), 7);
  EXPECT_EQ(s.Find("x"), -1);
  EXPECT_EQ(s.Find('o', 99), -1);
  EXPECT_EQ(s.ReverseFind('o'), 8);
  EXPECT_EQ(s.FindOneOf(",W"), 5);
  EXPECT_EQ(s.SpanExcluding(","), "Hello");
  EXPECT_EQ(s.GetAt(0), 'H');
  EXPECT_EQ(s[1], 'e');
}

TEST(String, EditsAndComparisons) {
  CString s("  padded\t\n");
  s.TrimLeft();
  EXPECT_EQ(s, "padded\t\n");
  s.TrimRight();
  EXPECT_EQ(s, "padded");
  s.TrimRight('d');
  EXPECT_EQ(s, "padde");
  // The argument is a set of characters, not a prefix.
  s.TrimLeft("pa");
  EXPECT_EQ(s, "dde");
  EXPECT_EQ(s.Replace("d", "xy"), 2);
  EXPECT_EQ(s, "xyxye");
  // "xyxye" becomes "yye", then "a-yye" after the insert and "ayye" after the delete.
  EXPECT_EQ(s.Remove('x'), 2);
  s.Insert(0, "a-");
  s.Delete(1);
  EXPECT_EQ(s, "ayye");
  EXPECT_EQ(CString("a") + "b" + CString("c") + 'd', "abcd");
  EXPECT_LT(CString("abc").Compare("abd"), 0);
  EXPECT_GT(CString("\xE9").Compare("z"), 0);  // bytes compare unsigned
  EXPECT_EQ(CString("MiXeD").CompareNoCase("mixed"), 0);
}

TEST(String, CaseFollowsTheCodePage) {
  ASSERT_EQ(GetACP(), 1252u);
  CString s("caf\xE9 \x9C");
  EXPECT_EQ(s.MakeUpper(), "CAF\xC9 \x8C");
  EXPECT_EQ(s.MakeLower(), "caf\xE9 \x9C");
  EXPECT_EQ(CString("\xC9").CompareNoCase("\xE9"), 0);

  ASSERT_TRUE(SetACP(932));
  // A double-byte character whose trail byte is a lower-case letter keeps it.
  CString dbcs("\x82\x61x");
  dbcs.MakeUpper();
  // Restored at once, since other tests require 1252.
  SetACP(1252);
  EXPECT_EQ(dbcs, "\x82\x61X");
}

TEST(String, FormatTakesStringsDirectly) {
  CString name("disc");
  CString s;
  // 2.25 lies exactly halfway between two results and rounds to the even digit, 2.2.
  s.Format("%s-%03d-%.1f", name, 7, 2.25);
  EXPECT_EQ(s, "disc-007-2.2");
  s.AppendFormat("/%c", 'z');
  EXPECT_EQ(s, "disc-007-2.2/z");
  s.Format("%s", std::string(5000, 'q').c_str());
  EXPECT_EQ(s.GetLength(), 5000);
}

TEST(String, BufferEditingAndResourceStrings) {
  CString s;
  char* buffer = s.GetBuffer(16);
  // 17 counts the terminator that follows the 16 requested characters.
  std::snprintf(buffer, 17, "%s", "written");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "written");
  s.GetBuffer(0)[0] = 'W';
  // An explicit length cuts "Written" to its first three characters.
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, "Wri");

  EXPECT_FALSE(s.LoadString(100));
  CString::SetStringLoader([](UINT id, CString& text) -> BOOL {
    if (id != 100) return FALSE;
    text = "Value %d";
    return TRUE;
  });
  EXPECT_TRUE(s.LoadString(100));
  EXPECT_EQ(s, "Value %d");
  // The unsigned argument selects the overload that loads its format text by id.
  s.Format(100u, 42);
  EXPECT_EQ(s, "Value 42");
  CString::SetStringLoader(nullptr);
}

TEST(String, FromUtf16) {
  ASSERT_EQ(GetACP(), 1252u);
  EXPECT_EQ(CString(u"Caf\u00e9"), "Caf\xE9");
}
