/*
 * Feeds definition text from memory to CDefinitionFile and checks both the return code and the
 * table it leaves behind. Parse passes the bytes in and Dump flattens the sections to one string,
 * so a parameterized case is only a text, a code and a string. Separate tests cover double-byte
 * text, a second parse on the same object, and lookup with key enumeration. The conditional cases
 * expect WIN32 branches to be read and MAC and MACOSX branches to be skipped.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/ui/tvq/definitions/DefinitionFile.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "platform/base/strings/CodePage.h"

namespace {

// The whole table as text: "[section]key=value|value;" per key.
std::string Dump(const CDefinitionFile& file) {
  std::string out;
  for (const auto& [section, keys] : file.Sections()) {
    out += "[" + section + "]";
    for (const auto& [key, values] : keys) {
      out += key + "=";
      // Nothing is escaped, and an empty list prints like a list of one empty value: both give
      // "k=;". The values "1" and "" give "k=1|;".
      for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "|" : "") + values[i];
      out += ";";
    }
  }
  return out;
}

// The length travels with the bytes, so a NUL inside the text or a lead byte at its very end
// reaches the parser as written.
LONG Parse(CDefinitionFile* file, const std::string& text) {
  return file->Parse(reinterpret_cast<const BYTE*>(text.data()), static_cast<LONG>(text.size()));
}

struct ParseCase {
  const char* name;
  // A std::string, because NulHidesTheRest carries a NUL byte and needs its explicit length of 11.
  std::string text;
  LONG code;
  const char* table;
};

class DefinitionFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DefinitionFileTest, ParsesAsTheFileSays) {
  const ParseCase& c = GetParam();
  CDefinitionFile file;
  // A non-fatal check, so the table is compared after an error code too.
  EXPECT_EQ(Parse(&file, c.text), c.code);
  EXPECT_EQ(Dump(file), c.table);
}

// The expected table counts for failures as well: RepeatedKey answers kDirective, yet the first
// k=1 stays. Near-identical texts can differ on purpose: "k=1," gives a second, empty value, while
// "k=1, ;x" gives one value only.
const ParseCase kCases[] = {
    // Line ends and the end-of-file byte.
    {"CrLf", "[S]\r\nk=1\r\n", 0, "[S]k=1;"},
    {"NoLastLineEnd", "[S]\r\nk=1", 0, "[S]k=1;"},
    {"EndOfFileByteAfterLastLine", "[S]\r\nk=1\r\n\x1A", 0, "[S]k=1;"},
    {"EndOfFileByteInPlaceOfLineEnd", "[S]\r\nk=1\x1A", 0, "[S]k=1;"},
    {"LoneCrAndLf", "[S]\rk=1\nj=2", 0, "[S]j=2;k=1;"},
    // Conditional blocks.
    {"NestedIf", "#if WIN32\n#if WIN32\n", odutil::kDirective, ""},
    {"ElseFirst", "#else\n", odutil::kDirective, ""},
    {"UnknownSymbol", "#if LINUX\n", odutil::kDirective, ""},
    {"UnknownWord", "#ifdef WIN32\n", odutil::kDirective, ""},
    {"WordRunTogether", "#ifWIN32\n", odutil::kDirective, ""},
    {"BlanksAfterHash", "#  if WIN32 ; comment\n[S]\nk=1\n#endif\n", 0, "[S]k=1;"},
    {"EndifAfterElse", "#if MAC\n#else\n#endif\n", 0, ""},
    {"ElseTakesOtherPlatforms", "#if MAC\n[A]\n#else\n[B]\nk=1\n#endif\n", 0, "[B]k=1;"},
    {"WindowsBranchOnly", "[S]\n#if WIN32\na=1\n#else\nb=1\n#endif\n", 0, "[S]a=1;"},
    {"ElifKeepsItsOwnSymbol", "[S]\n#if WIN32\na=1\n#elif WIN32\nb=2\n#endif\n", 0, "[S]a=1;b=2;"},
    {"ElifAfterOtherPlatform", "[S]\n#if MACOSX\na=1\n#elif WIN32\nb=2\n#else\nc=3\n#endif\n", 0, "[S]b=2;"},
    {"OpenBlockAtEnd", "[S]\n#if WIN32\nk=1\n", 0, "[S]k=1;"},
    {"BadLineInInactiveBlock", "#if MAC\nno equals sign\n[unclosed\n#endif\n", 0, ""},
    // Values.
    {"QuotedAndPlain", "[S]\nk = \"a \"\"b\"\";c\" , plain ; comment\n", 0, "[S]k=a \"b\";c|plain;"},
    {"QuoteWithoutEnd", "[S]\nk=\"a, b\n", 0, "[S]k=a, b;"},
    {"QuoteInsidePlainValue", "[S]\nk=a\"b\n", 0, "[S]k=a\"b;"},
    {"TrailingComma", "[S]\nk=1,\n", 0, "[S]k=1|;"},
    {"TwoCommas", "[S]\nk=1,,2\n", 0, "[S]k=1||2;"},
    {"CommaBeforeComment", "[S]\nk=1, ;x\n", 0, "[S]k=1;"},
    {"TwoWordsGiveTheFirst", "[S]\nk = a b\n", 0, "[S]k=a;"},
    {"NothingBehindEquals", "[S]\nk =\nj = ; only a comment\n", 0, "[S]j=;k=;"},
    {"NulHidesTheRest", std::string("[S]\nk=1\0,2\n", 11), 0, "[S]k=1;"},
    // Keys and sections.
    {"KeyWithoutEquals", "[S]\nk 1\n", odutil::kSyntax, ""},
    {"KeyThenComment", "[S]\nk ;=1\n", odutil::kSyntax, ""},
    {"EmptyKeyIgnored", "[S]\n=1\nk=2\n", 0, "[S]k=2;"},
    {"CommentAndEmptyLines", "; comment\n\n   \n[S]\n  ; indented comment\nk=1\n", 0, "[S]k=1;"},
    {"HeaderWithoutBracket", "[S\nk=1\n", odutil::kSyntax, ""},
    {"HeaderKeepsBlanksAndComment", "[ a ;b ] tail\nk=1\n", 0, "[ a ;b ]k=1;"},
    {"EmptyBrackets", "[]\nk=1\n", 0, "[]k=1;"},
    {"KeysBeforeAnyHeader", "k=1\n[S]\nj=2\n", 0, "[]k=1;[S]j=2;"},
    {"SectionOpenedTwice", "[S]\na=1\n[T]\nb=2\n[S]\nc=3\n", 0, "[S]a=1;c=3;[T]b=2;"},
    {"RepeatedKey", "[S]\nk=1\nk=2\n", odutil::kDirective, "[S]k=1;"},
    {"RepeatedKeyAcrossBlocks", "#if WIN32\n[S]\nk=1\n#endif\n#if WIN32\n[S]\nk=2\n#endif\n", odutil::kDirective,
     "[S]k=1;"},
    {"SameKeyInTwoSections", "[S]\nk=1\n[T]\nk=2\n", 0, "[S]k=1;[T]k=2;"},
    {"ByteOrderOfKeys", "[L]\n2=b\n10=x\n1=a\nB=u\na=l\n", 0, "[L]1=a;10=x;2=b;B=u;a=l;"},
    {"Empty", "", odutil::kBadArgument, ""},
};

// The case names become test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DefinitionFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Double-byte files: a lead byte and the byte behind it are one character,
// whatever the second byte is.
class DoubleByteDefinitionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the switch, since TearDown runs even when the assertion below fails and then
    // needs the old code page.
    m_previous = GetACP();
    ASSERT_TRUE(SetACP(932));
  }
  void TearDown() override { SetACP(m_previous); }
  UINT m_previous = 0;
};

TEST_F(DoubleByteDefinitionFileTest, TrailBytesNeverEndATokenOrALine) {
  CDefinitionFile file;
  // In code page 932, 0x81 is a lead byte and takes the next byte with it. The second line thus
  // splits at its second "=": the key is "k\x81=x" and the values are "1", "\x81," and "2". The
  // value of n runs across a line feed and 0x1A until the final, unpaired line feed.
  const std::string text =
      "[S\x81]]\n"           // "]" as a trail byte inside the name
      "k\x81=x=1,\x81,,2\n"  // "=" and "," as trail bytes
      "q=\"a\x81\"b\"\n"     // a double quote as a trail byte
      "n=\x81\n\x81\x1A\n";  // line feed and 0x1A as trail bytes
  ASSERT_EQ(Parse(&file, text), 0);
  EXPECT_EQ(Dump(file), "[S\x81]]k\x81=x=1|\x81,|2;n=\x81\n\x81\x1A;q=a\x81\"b;");
}

// No byte follows the lead byte within the length given, so it has to be kept as a single byte of
// the value, not dropped or paired with what lies beyond.
TEST_F(DoubleByteDefinitionFileTest, LeadByteAtTheEndStandsAlone) {
  CDefinitionFile file;
  ASSERT_EQ(Parse(&file, "[S]\nk=a\x81"), 0);
  EXPECT_EQ(Dump(file), "[S]k=a\x81;");
}

TEST(DefinitionFileState, SecondParseStartsWithNoSection) {
  CDefinitionFile file;
  ASSERT_EQ(Parse(&file, "[A]\nk=1\n"), 0);
  ASSERT_EQ(Parse(&file, "j=2\n"), 0);
  // Both the old table and the old current section must be gone; a section left over from the
  // first text would put j under [A].
  EXPECT_EQ(Dump(file), "[]j=2;");
}

TEST(DefinitionFileState, SecondParseStartsOutsideAnyBlock) {
  CDefinitionFile file;
  // A block still open at the end is no error, so this leaves the object inside a skipped branch.
  // If that state survived, the next #if would count as nested or its lines would be skipped.
  ASSERT_EQ(Parse(&file, "#if MAC\n"), 0);
  ASSERT_EQ(Parse(&file, "#if WIN32\n[S]\nk=1\n#endif\n"), 0);
  EXPECT_EQ(Dump(file), "[S]k=1;");
}

TEST(DefinitionFileLookup, ValuesAndKeysInOrder) {
  CDefinitionFile file;
  ASSERT_EQ(Parse(&file, "[L]\n2=b\n10=x\n1=a\n[Empty]\n"), 0);
  CDefinitionFile::ValueList values{"untouched"};
  // Starts as true, so a lookup that forgets to write the flag is noticed.
  bool found = true;
  // A missing section and a missing key both answer 0; only the flag tells them from a hit, and
  // the value list stays as it was.
  EXPECT_EQ(file.GetValues("Missing", "1", &values, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(file.GetValues("L", "3", &values, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(values, CDefinitionFile::ValueList{"untouched"});
  EXPECT_EQ(file.GetValues("L", "10", &values, &found), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(values, CDefinitionFile::ValueList{"x"});

  EXPECT_EQ(file.FirstKey("Empty", &found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(file.FirstKey("Missing", &found), 0);
  EXPECT_FALSE(found);

  ASSERT_EQ(file.FirstKey("L", &found), 0);
  ASSERT_TRUE(found);
  // The enumeration works on a snapshot: a later parse does not disturb it.
  ASSERT_EQ(Parse(&file, "[Other]\nz=1\n"), 0);
  std::string keys;
  bool last = false;
  // The flag arrives together with the last key, not after it, so each round appends its key
  // before the flag is tested.
  while (!last) {
    std::string key;
    ASSERT_EQ(file.NextKey(&key, &values, &last), 0);
    keys += key + ",";
  }
  EXPECT_EQ(keys, "1,10,2,");
  std::string key;
  // Once the last key is delivered, a further call must fail; the exact code is left open.
  EXPECT_NE(file.NextKey(&key, &values, &last), 0);
}

}  // namespace
