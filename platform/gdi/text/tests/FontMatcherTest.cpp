#include "platform/gdi/text/fonts/FontMatcher.h"

#include <gtest/gtest.h>

#include "platform/base/runtime/LeakChecker.h"
#include "platform/gdi/text/fonts/FontAliasTable.h"
#include "platform/gdi/text/tests/TestFonts.h"

namespace {

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

struct MatchCase {
  const char16_t* face;
  LONG weight;
  BYTE italic;
  BYTE pitchAndFamily;
  const char* file;      // the font file that must be chosen
  const char16_t* name;  // what the font reports as its face
};

class FontMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FontMatching, ResolvesToAnInstalledFace) {
  const auto& c = GetParam();
  LOGFONTW lf = TestLogFont(c.face, -20, c.weight);
  lf.lfItalic = c.italic;
  lf.lfPitchAndFamily = c.pitchAndFamily;
  const auto match = FontMatcher::Match(lf);
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(FileName(match->file), c.file);
  EXPECT_EQ(match->faceName, WString(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    PinnedSet, FontMatching,
    ::testing::Values(
        // Installed families match themselves, with weight and slant.
        MatchCase{u"DejaVu Sans", FW_NORMAL, 0, 0, "DejaVuSans.ttf", u"DejaVu Sans"},
        MatchCase{u"dejavu sans", FW_BOLD, 0, 0, "DejaVuSans-Bold.ttf", u"dejavu sans"},
        MatchCase{u"DejaVu Serif", FW_NORMAL, 1, 0, "DejaVuSerif-Italic.ttf", u"DejaVu Serif"},
        MatchCase{u"FreeSerif", FW_NORMAL, 0, 0, "FreeSerif.ttf", u"FreeSerif"},
        // Metric aliases keep their own name; substitutes report the family.
        MatchCase{u"Arial", FW_NORMAL, 0, 0, "LiberationSans-Regular.ttf", u"Arial"},
        MatchCase{u"Times New Roman", FW_BOLD, 0, 0, "LiberationSerif-Bold.ttf", u"Times New Roman"},
        MatchCase{u"Courier New", FW_NORMAL, 0, 0, "LiberationMono-Regular.ttf", u"Courier New"},
        MatchCase{u"Tahoma", FW_NORMAL, 0, 0, "DejaVuSans.ttf", u"DejaVu Sans"},
        MatchCase{u"MS Gothic", FW_NORMAL, 0, 0, "ipag.ttf", u"IPAGothic"},
        // Faces nobody knows fall to the default of their pitch and family.
        MatchCase{u"No Such Face", FW_NORMAL, 0, 0, "DejaVuSans.ttf", u"DejaVu Sans"},
        MatchCase{u"No Such Face", FW_NORMAL, 0, FF_ROMAN, "DejaVuSerif.ttf", u"DejaVu Serif"},
        MatchCase{u"No Such Face", FW_NORMAL, 0, FIXED_PITCH, "DejaVuSansMono.ttf", u"DejaVu Sans Mono"},
        MatchCase{u"", FW_NORMAL, 0, 0, "DejaVuSans.ttf", u"DejaVu Sans"}));

TEST(FontMatching, VerticalFaceIsMarkedAndResolvedWithoutItsAtSign) {
  const auto match = FontMatcher::Match(TestLogFont(u"@Arial", -20));
  ASSERT_TRUE(match.has_value());
  EXPECT_TRUE(match->vertical);
  EXPECT_EQ(FileName(match->file), "LiberationSans-Regular.ttf");
}

TEST(FontMatching, AnyFaceHasAnswersFromTheUnionOfInstalledFaces) {
  EXPECT_TRUE(FontMatcher::AnyFaceHas(U'A'));
  EXPECT_TRUE(FontMatcher::AnyFaceHas(U'\u3042'));  // hiragana, only in the Japanese face
  EXPECT_FALSE(FontMatcher::AnyFaceHas(U'\U0010FFFD'));  // private use, in no face
  EXPECT_FALSE(FontMatcher::AnyFaceHas(char32_t{0x110000}));  // past Unicode
#ifdef KAVELO_LEAK_CHECKED
  // What the answer is kept in stays visible to the leak checker, so a fuzz
  // input that first reaches it is not reported as leaking.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST(FontAliasTable, ParsesSectionsAndIgnoresNoise) {
  const auto table = FontAliasTable::Parse(
      "# comment\n"
      "default = A Sans, B Sans\n"
      "monospace = M\n"
      "[metric]\n"
      "Arial = Liberation Sans\n"
      "not a line\n"
      "[substitute]\n"
      "  MS Gothic =  X , Y,,  \r\n"
      "Empty =\n");
  ASSERT_EQ(table.Aliases().size(), 2u);
  const FontAlias* arial = table.Find(u"ARIAL");
  ASSERT_NE(arial, nullptr);
  EXPECT_TRUE(arial->metric);
  const FontAlias* gothic = table.Find(u"ms gothic");
  ASSERT_NE(gothic, nullptr);
  EXPECT_FALSE(gothic->metric);
  EXPECT_EQ(gothic->families, (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(table.Generic(GenericFamily::Sans), (std::vector<std::string>{"A Sans", "B Sans"}));
  EXPECT_EQ(table.Generic(GenericFamily::Monospace), (std::vector<std::string>{"M"}));
  EXPECT_TRUE(table.Generic(GenericFamily::Serif).empty());
  EXPECT_EQ(table.Find(u"Empty"), nullptr);
}

TEST(FontAliasTable, InstalledTableNamesTheCommonWindowsFaces) {
  const auto& table = FontAliasTable::Installed();
  for (const char16_t* face : {u"Arial", u"Times New Roman", u"Courier New", u"MS Gothic", u"MS Mincho",
                               u"MS PGothic", u"Tahoma", u"Verdana", u"MS Sans Serif"}) {
    EXPECT_NE(table.Find(face), nullptr) << Utf16ToUtf8(face);
  }
}

}  // namespace
