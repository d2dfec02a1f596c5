#include "platform/system/rc/RcCompiler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/system/resources/ResourceBundle.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/system/rc/RcError.h"
#include "testing/TestOutput.h"

namespace {

class ResourceCompiler : public ::testing::Test {
 protected:

  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // The compiler's error for a script, or "" when it compiled.
  std::string ErrorOf(const std::string& script) {
    try {
      CompileResourceScript(Write("test.rc", script), script, {});
    } catch (const CRcError& error) {
      return error.what();
    }
    return std::string();
  }

  testing_support::ScratchFolder m_scratch{"rc"};
  const std::filesystem::path m_folder = m_scratch.Path();
};

}  // namespace

TEST_F(ResourceCompiler, ReportsMistakesWithTheirPlace) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"STRINGTABLE BEGIN IDS_UNKNOWN \"x\" END", "test.rc:1: error: unknown symbol 'IDS_UNKNOWN'"},
      {"STRINGTABLE BEGIN 1 \"a\"\n 1 \"b\" END", "test.rc:2: error: string 1 is defined twice"},
      {"1 RCDATA BEGIN 1 END\n1 RCDATA BEGIN 2 END", "resource 1 of type 10 is defined twice"},
      {"#include \"missing.h\"", "cannot find the included file"},
      {"#if 1\n", "#if without #endif"},
      {"#else\n", "#else without #if"},
      {"#error stop here", "#error stop here"},
      {"#define F(x) x\n1 RCDATA BEGIN F(1) END", "function-like macro 'F'"},
      {"MYDIALOG DIALOGEX 0, 0, 10, 10 BEGIN END", "unknown symbol 'MYDIALOG'"},
      {"1 \"PNG\" \"file.png\"", "resource types must be numbers"},
      {"70000 RCDATA BEGIN 1 END", "a resource id must be 1 to 65535"},
      {"1 DIALOGEX 0, 0, 10, 10 BEGIN WIDGET \"x\", 1, 0, 0, 1, 1 END", "unknown control statement 'WIDGET'"},
      {"STRINGTABLE BEGIN 1 \"open END", "a string is not closed"},
      {"1 BITMAP \"nothing.bmp\"", "cannot find the file \"nothing.bmp\""},
      {"1 ACCELERATORS BEGIN \"a\", 5, SHIFT END", "SHIFT or CONTROL needs VIRTKEY"},
      {"1 MENU BEGIN END", "a menu level needs at least one item"},
      {"1 RCDATA BEGIN 1 / 0 END", "division by zero"},
      {"1 DIALOG 0, 0, 70000, 10 BEGIN END", "a coordinate must fit 16 bits"},
      // A number past 32 bits is refused, never cut to the id of its low
      // bits (0 and 1 here).
      {"STRINGTABLE BEGIN 4294967296 \"x\" END", "test.rc:1: error: the number 4294967296 is larger than 32 bits hold"},
      {"STRINGTABLE BEGIN\n 4294967297, \"x\" END", "test.rc:2: error: the number 4294967297 is larger than 32 bits hold"},
      {"0x100000001 RCDATA BEGIN 1 END", "the number 0x100000001 is larger than 32 bits hold"},
      {"1 RCDATA BEGIN 99999999999999999999 END", "the number 99999999999999999999 is larger than 32 bits hold"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.script);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.script << "\n -> " << error;
  }
}

TEST_F(ResourceCompiler, PreprocessesLikeC) {
  Write("ids.h", "#define BASE 10\n#define NEXT (BASE + 1) /* a comment */\n#undef GONE\n");
  const std::string text =
      "#include \"ids.h\"\n"
      "#include <nonexistent_platform_header.h>\n"
      "#define GONE 1\n#undef GONE\n"
      "#ifdef GONE\n#error not skipped\n#elif NEXT == 11\n"
      "NEXT RCDATA BEGIN BASE, \\\n 2 END\n"
      "#else\n#error wrong branch\n#endif\n"
      "// 99 RCDATA BEGIN 1 END\n/* 98 RCDATA\n BEGIN 1 END */\n";
  const RcCompileResult result = CompileResourceScript(Write("ok.rc", text), text, {});
  std::string error;
  auto bundle = CResourceBundle::FromBytes(result.bundle, &error);
  ASSERT_NE(bundle, nullptr) << error;
  const ResourceBundleEntry* entry = bundle->Find(RT_RCDATA.id, 11, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->size, 4u);
  EXPECT_EQ(bundle->Data(*entry)[0], 10);
  EXPECT_EQ(bundle->Find(RT_RCDATA.id, 99, 0), nullptr);
  EXPECT_EQ(result.dependencies.size(), 2u);
}

TEST(ResourceBundleReader, RefusesDamagedFiles) {
  const std::vector<std::uint8_t> good = WriteResourceBundle({{RT_RCDATA.id, 1, 0, {1, 2, 3}}, {RT_RCDATA.id, 2, 0, {4}}});
  std::string error;
  ASSERT_NE(CResourceBundle::FromBytes(good, &error), nullptr);
  struct Case {
    const char* what;
    std::size_t at;  // byte to change (or the new size when shortening)
    std::uint8_t value;
    bool shorten;
  } cases[] = {
      {"the file is shorter than a bundle header", 10, 0, true},
      {"the file is not a resource bundle", 0, 'X', false},
      {"the bundle has an unknown version", 4, 9, false},
      {"the bundle's directory lies outside the file", 8, 0xFF, false},
      {"a resource lies outside the file", good.size() - 16 - 4, 0xFF, false},  // the first entry's size
      {"the bundle's directory is not sorted", good.size() - 16 + 2, 0, false},  // the second entry's id
      {"the bundle's directory lies outside the file", good.size() - 1, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    if (c.shorten) bad.resize(c.at);
    else bad[c.at] = c.value;
    error.clear();
    EXPECT_EQ(CResourceBundle::FromBytes(bad, &error), nullptr) << c.what;
    EXPECT_EQ(error, c.what);
  }
}
