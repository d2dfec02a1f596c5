/*
 * Checks how SplitFields cuts a line of text into a list of fields, covering quoting, empty
 * fields, line breaks, the length limit and double-byte characters. The tests go through Split,
 * which copies the list into a vector for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/sheetdefinitions/FieldSplitter.h"
#include "platform/base/strings/CodePage.h"
#include "platform/framework/collections/StringList.h"

namespace {

std::vector<std::string> Split(const std::string& text, const char* separators = ",") {
  CStringList list;
  const int count = SplitFields(&list, text.c_str(), separators);
  std::vector<std::string> fields;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) fields.emplace_back(list.GetNext(pos).GetString());
  // Every case thus also checks that the returned count matches the list.
  EXPECT_EQ(count, static_cast<int>(fields.size()));
  return fields;
}

using Fields = std::vector<std::string>;

}  // namespace

TEST(FieldSplitter, SplitsAtTheSeparatorWithQuotedFields) {
  struct Case {
    const char* text;
    Fields fields;
  };
  // An empty field counts between separators but not after the last one, so "a,," would differ
  // from "a,".
  const Case cases[] = {
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},
      {"", {}},
      {"\"x,y\",z", {"x,y", "z"}},
      {"\"say \"\"hi\"\"\",n", {"say \"hi\"", "n"}},
      {"\"ab\"cd,e", {"abcd", "e"}},
      {" a , b ", {" a ", " b "}},
      {"a,b\r\nc", {"a", "b"}},
      {"\"open\nrest", {"open", "rest"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Split(c.text), c.fields);
  }
  EXPECT_EQ(Split("a;b,c", ";"), (Fields{"a", "b,c"}));
}

TEST(FieldSplitter, CutsAFieldAt254Bytes) {
  // The 255th byte, X, is dropped, and the rest starts a new field without any separator.
  const std::string text = std::string(254, 'a') + "X" + "bc";
  EXPECT_EQ(Split(text), (Fields{std::string(254, 'a'), "bc"}));
}

TEST(FieldSplitter, KeepsDoubleByteCharactersWhole) {
  const UINT saved = GetACP();
  ASSERT_TRUE(SetACP(932));
  // 0x83 0x7C is one character whose trail byte has the code of '|'.
  const std::string text = "\x83\x7C" "a|b";
  // The literal is broken before "a" because a hex escape would take that letter as another digit.
  EXPECT_EQ(Split(text, "|"), (Fields{"\x83\x7C" "a", "b"}));
  SetACP(saved);
}
