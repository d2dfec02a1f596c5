/*
 * Checks the path helpers against tables of paths and expected answers. The cases cover
 * recognising a label document by its extension, adding or removing a trailing separator, and
 * finding the first or last separator. The separator test also switches the code page, because
 * bytes of a double-byte character must not be taken for separators.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/application/DocumentPaths.h"
#include "platform/base/strings/CodePage.h"
#include "testing/TestOutput.h"

namespace {

TEST(DocumentPaths, LabelDocumentsAreKnownByTheirExtension) {
  struct Case {
    const char* path;
    BOOL listed;
  };
  const Case cases[] = {
      {"a.kv4", TRUE},      {"A.KV4", TRUE},     {"/x/old.Kv1", TRUE}, {"b.kv2", TRUE},   {"c.kv3", TRUE},
      {"a.kv5", FALSE},     {"label", FALSE},    {"a.", FALSE},        {"dir.kv4/x", FALSE},
      {"dir.kv4\\x", FALSE}, {"a.kv#4", FALSE},  {"a.png", FALSE},     {"", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLabelDocumentFile(c.path), c.listed) << c.path;
  // A folder named like a document is no document.
  const testing_support::ScratchFolder folder("label-folder");
  const std::string named = folder.File("dir.kv4");
  // The folder has to exist here: the table above accepts paths by name alone, so only a real
  // directory can turn the answer to FALSE.
  std::filesystem::create_directory(named);
  EXPECT_FALSE(IsLabelDocumentFile(named.c_str()));
}

TEST(DocumentPaths, TrailingSeparatorsAreAddedOrRemovedOnce) {
  struct Case {
    const char* path;
    BOOL add;
    const char* result;
  };
  // The root keeps its separator even when removal is asked for, and an empty path gains one.
  const Case cases[] = {
      {"/home/a", TRUE, "/home/a/"},  {"/home/a/", TRUE, "/home/a/"}, {"/home/a/", FALSE, "/home/a"},
      {"/home/a", FALSE, "/home/a"},  {"/", TRUE, "/"},               {"/", FALSE, "/"},
      {"", TRUE, "/"},                {"ab", FALSE, "ab"},
  };
  for (const Case& c : cases) {
    // Both sides become CString so that the texts are compared, not the addresses.
    EXPECT_EQ(CString(SetTrailingSeparator(c.path, c.add)), CString(c.result)) << c.path << " " << c.add;
  }
}

TEST(DocumentPaths, SeparatorsAreFoundOutsideDoubleByteCharacters) {
  // FALSE asks for the last separator and TRUE for the first, here at 2 and 0.
  EXPECT_EQ(FindPathSeparator("/a/b", FALSE), 2);
  EXPECT_EQ(FindPathSeparator("/a/b", TRUE), 0);
  EXPECT_EQ(FindPathSeparator("a/b/c", TRUE), 1);
  EXPECT_EQ(FindPathSeparator("abc", FALSE), -1);
  EXPECT_EQ(FindPathSeparator("", TRUE), -1);
  // In code page 932 a lead byte takes the next byte with it only when that
  // is a trail byte, which '/' never is.
  const UINT previous = GetACP();
  ASSERT_TRUE(SetACP(932));
  // Bytes 2 and 3 form one character whose trail byte has the code of a backslash; the last
  // separator is at 4.
  const char pair[] = {'/', 'a', static_cast<char>(0x95), 0x5C, '/', 'b', 0};
  EXPECT_EQ(FindPathSeparator(pair, FALSE), 4);
  const char lone[] = {'a', static_cast<char>(0x95), '/', 'b', 0};
  EXPECT_EQ(FindPathSeparator(lone, TRUE), 2);
  SetACP(previous);
}

}  // namespace
