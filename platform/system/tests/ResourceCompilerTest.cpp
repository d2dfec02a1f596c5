#include "platform/system/rc/RcCompiler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/system/resources/ResourceBundle.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/system/rc/RcError.h"
#include "testing/ScopedEnvironment.h"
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
      // A line's own mistake is told before what its macros come to.
      {"#define F(x) x\n1 RCDATA BEGIN F, 1 @ END", "test.rc:2: error: unexpected character '@'"},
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

namespace {

// Macros M0 ... M{levels} of which each expands to two of the next and the
// last to `last`: M0 comes to 2^levels copies of it.
std::string DoublingMacros(int levels, const std::string& last) {
  std::string text;
  for (int i = 0; i < levels; ++i) {
    const std::string next = "M" + std::to_string(i + 1);
    text += "#define M" + std::to_string(i) + " " + next + " " + next + "\n";
  }
  return text + "#define M" + std::to_string(levels) + " " + last + "\n";
}

// Macros M0 ... M{length} of which each expands to the next and the last
// to 1.
std::string MacroChain(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
  return text + "#define M" + std::to_string(length) + " 1\n";
}

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

// What a few lines could make boundless (macros or includes that double at
// every step, nesting that would overflow the stack, a header included
// until the text comes to more than the memory free can compile) is
// refused at the line that passes the bound, as is a file named in a script
// that is there but is no plain file, by what it is. The fixtures stay
// small even should a bound be lost: each passes its bound a few times
// over, not by powers.
TEST_F(ResourceCompiler, RefusesWhatWouldHaveNoBound) {
  // c0.h ... c10.h each include the next twice: 2047 inclusions, of which
  // the 1025th is c0.h's second line (c1.h and what it includes are 1023).
  for (int i = 0; i < 10; ++i) {
    const std::string next = "#include \"c" + std::to_string(i + 1) + ".h\"\n";
    Write("c" + std::to_string(i) + ".h", next + next);
  }
  Write("c10.h", "#define LEAF 1\n");
  Write("a.h", "#include \"b.h\"\n");
  Write("b.h", "#include \"a.h\"\n");
  ASSERT_EQ(mkfifo((m_folder / "pipe.h").c_str(), 0600), 0);
  std::filesystem::create_directory(m_folder / "sub");
  const std::string quotedLong = "\"" + std::string(60, 'x') + "\"";
  // A string of 1023 bytes with its quotes: each use puts in 1024.
  const std::string kibibyte = "\"" + std::string(1021, 'x') + "\"";
  Write("h.h", Repeated("// " + std::string(1020, 'x') + "\n", 16));  // 16 KiB
  // The memory free that a script's text of 64 KiB, or of 100 bytes, takes
  // to compile.
  const std::string for64KiB = std::to_string(64 * 65536);
  const std::string for100Bytes = std::to_string(64 * 100);

  struct Case {
    const char* name;
    std::string script;
    std::string says;                // after the folder's path and a slash
    const char* freeMemory = nullptr;  // the memory free lowered to this
  } cases[] = {
      {"macros that each expand to two of the next", DoublingMacros(18, quotedLong) + "1 RCDATA BEGIN M0 END\n",
       "test.rc:20: error: the script's macros expand past 1048576 bytes"},
      {"macros that expand to nothing, the work counted", DoublingMacros(18, "") + "1 RCDATA BEGIN M0 1 END\n",
       "test.rc:20: error: the script's macros expand past 1048576 bytes"},
      {"lines whose expansions add up",
       "#define KIB " + kibibyte + "\n1 RCDATA BEGIN\n" + Repeated("KIB\n", 1025) + "END\n",
       "test.rc:1027: error: the script's macros expand past 1048576 bytes"},
      {"a macro that names itself", "#define A A\n1 RCDATA BEGIN A END\n",
       "test.rc:2: error: unknown symbol 'A' (resource names and types must be numbers)"},
      {"macros that name each other", "#define A B\n#define B A\n1 RCDATA BEGIN A END\n",
       "test.rc:3: error: unknown symbol 'A' (resource names and types must be numbers)"},
      {"macros nested deeper than their bound", MacroChain(70) + "1 RCDATA BEGIN M0 END\n",
       "test.rc:72: error: macros nest too deeply"},
      {"files that each include the next twice", "#include \"c0.h\"\n",
       "c0.h:2: error: the script includes more than 1024 files"},
      {"a file that includes itself", "\n#include \"test.rc\"\n",
       "test.rc:2: error: #include nests more than 32 files deep"},
      {"files that include each other", "#include \"a.h\"\n", "b.h:1: error: #include nests more than 32 files deep"},
      {"an include of a device", "#include \"/dev/zero\"\n",
       "test.rc:1: error: cannot read /dev/zero: it is a device, not a file"},
      {"an include of a pipe", "#include \"pipe.h\"\n",
       "test.rc:1: error: cannot read " + m_folder.string() + "/pipe.h: it is a pipe, not a file"},
      {"an include of a folder", "#include \"sub\"\n",
       "test.rc:1: error: cannot read " + m_folder.string() + "/sub: Is a directory"},
      {"a bitmap of a device", "1 BITMAP \"/dev/zero\"\n",
       "test.rc:1: error: cannot read /dev/zero: it is a device, not a file"},
      {"data of a folder", "\n1 RCDATA \"sub\"\n",
       "test.rc:2: error: cannot read " + m_folder.string() + "/sub: Is a directory"},
      {"parentheses nested past their bound",
       "#if " + std::string(300, '(') + "1" + std::string(300, ')') + "\n#endif\n",
       "test.rc:1: error: the expression nests more than 256 levels deep"},
      {"unary operators nested past their bound", "1 RCDATA BEGIN " + std::string(300, '-') + "1 END\n",
       "test.rc:1: error: the expression nests more than 256 levels deep"},
      {"menus nested past their bound",
       "1 MENU " + Repeated("BEGIN POPUP \"p\" ", 100) + "BEGIN MENUITEM \"x\", 1 END" + Repeated(" END", 100) + "\n",
       "test.rc:1: error: menus nest more than 64 levels deep (at 'BEGIN')"},
      {"version blocks nested past their bound",
       "1 VERSIONINFO BEGIN " + Repeated("BLOCK \"b\" BEGIN ", 100) + Repeated("END ", 101) + "\n",
       "test.rc:1: error: version blocks nest more than 64 levels deep"},
      // 120 bytes of script and three inclusions come to 49272 bytes.
      {"a header included until the text passes what the memory free can compile",
       Repeated("#include \"h.h\"\n", 8),
       "test.rc:4: error: cannot read " + m_folder.string() +
           "/h.h: the text of the script and its includes comes to more than 65536 bytes, the most the memory free "
           "can compile",
       for64KiB.c_str()},
      {"a script longer than the memory free can compile", "1 RCDATA BEGIN " + Repeated("1,", 50) + "1 END\n",
       "test.rc:0: error: cannot read " + m_folder.string() +
           "/test.rc: the text of the script and its includes comes to more than 100 bytes, the most the memory free "
           "can compile",
       for100Bytes.c_str()},
  };
  for (const Case& c : cases) {
    std::optional<testing_support::ScopedEnvironment> lowered;
    if (c.freeMemory) lowered.emplace("KAVELO_FREE_MEMORY", c.freeMemory);
    EXPECT_EQ(ErrorOf(c.script), m_folder.string() + "/" + c.says) << c.name;
  }
}

// Within the bounds, a header may include itself (or another that includes
// it) as C's do: its guard ends the cycle.
TEST_F(ResourceCompiler, ReadsAHeaderThatIncludesItselfUnderAGuard) {
  Write("guarded.h", "#ifndef GUARDED\n#define GUARDED\n#include \"guarded.h\"\n#define ID 7\n#endif\n");
  const std::string text = "#include \"guarded.h\"\nID RCDATA BEGIN 1 END\n";
  const RcCompileResult result = CompileResourceScript(Write("guarded.rc", text), text, {});
  std::string error;
  auto bundle = CResourceBundle::FromBytes(result.bundle, &error);
  ASSERT_NE(bundle, nullptr) << error;
  EXPECT_NE(bundle->Find(RT_RCDATA.id, 7, 0), nullptr);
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
