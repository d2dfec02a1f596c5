/*
 * Checks how a loader combines the base definition file named by the printer's driver with a
 * caller's file. The fixture sets up a test printer and binds an instance to it, then loads
 * through that instance and compares the return code and a flat text dump of the table. Start has
 * to run before Load unless a test passes its own owner. The last test builds its loaders
 * directly, without an instance.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "driver/ui/tvq/definitions/DefinitionFileLoader.h"
#include "driver/ui/tvq/instance/TvqInstance.h"
#include "driver/ui/tvq/tests/TvqTestPrinter.h"

namespace {

using namespace tvq;

// Shows the first value of a key only, and nothing after the equals sign for a key without values.
// Tests that care about further values must ask GetValues.
std::string Dump(const CDefinitionFile& file) {
  std::string out;
  for (const auto& [section, keys] : file.Sections()) {
    out += "[" + section + "]";
    for (const auto& [key, values] : keys) out += key + "=" + (values.empty() ? "" : values.front()) + ";";
  }
  return out;
}

// A bound instance of a printer whose driver names no base file, a base
// file that is missing, or one with the given content.
class LoaderTest : public ::testing::Test {
 protected:
  enum class Base { None, Missing, Written };
  void Start(Base base, const std::string& content = "") {
    // Missing and Written name the same base file; Written then creates presets.def in the
    // printer's folder, so the file is in place before the instance is bound.
    printer = std::make_unique<TvqTestPrinter>("discjet-d1", base == Base::None ? "" : "missing");
    if (base == Base::Written) std::ofstream(printer->Folder() / "presets.def") << content;
    instance = std::make_unique<CTvqInstance>(20000);
    TVQ_PRINTERTYPEW type{};
    ASSERT_EQ(instance->ApiPrinterSpecifiesW(&type, TvqTestPrinter::kName), kOk);
  }
  // Each call overwrites the same caller.def, so a test must load one content before it writes the
  // next.
  std::filesystem::path Caller(const std::string& content) {
    const auto path = TvqScratchFolder("loader") / "caller.def";
    std::ofstream(path) << content;
    return path;
  }
  // An empty path stands for no caller file. The table is dumped whatever the code is, and a null
  // owner means the fixture's instance.
  LONG Load(const std::filesystem::path& caller, std::string* table = nullptr, CTvqInstance* owner = nullptr) {
    const WString path = caller.empty() ? WString() : Utf8ToUtf16(caller.string());
    CDefinitionFileLoader loader(owner ? owner : instance.get(), path.c_str(), true);
    const LONG code = loader.LoadWithBase();
    if (table) *table = Dump(loader);
    return code;
  }
  std::unique_ptr<TvqTestPrinter> printer;
  std::unique_ptr<CTvqInstance> instance;
};

TEST_F(LoaderTest, WithoutABaseFileTheTableIsTheCallersFile) {
  Start(Base::None);
  std::string table;
  EXPECT_EQ(Load({}, &table), kOk);
  EXPECT_EQ(table, "");
  EXPECT_EQ(Load(Caller("[Header]\nV=1\n[S]\nk=1\n"), &table), kOk);
  // The caller's [Header] section is missing from the table here too, even with no base file to
  // merge with.
  EXPECT_EQ(table, "[S]k=1;");
}

TEST_F(LoaderTest, BaseAndCallerFilesMerge) {
  Start(Base::Written, "[Header]\nV=1\n[S]\na=1\n[B]\nb=2\n");
  std::string table;
  EXPECT_EQ(Load({}, &table), kOk);
  EXPECT_EQ(table, "[B]b=2;[Header]V=1;[S]a=1;");
  // The caller's header is set apart; a shared section takes both keys.
  const std::filesystem::path caller = Caller("[Header]\nV=2\n[S]\nc=3\n[C]\nd=4\n");
  {
    const WString path = Utf8ToUtf16(caller.string());
    CDefinitionFileLoader loader(instance.get(), path.c_str(), true);
    ASSERT_EQ(loader.LoadWithBase(), kOk);
    EXPECT_EQ(Dump(loader), "[B]b=2;[C]d=4;[Header]V=1;[S]a=1;c=3;");
    EXPECT_EQ(Dump(loader.HeaderStore()), "[Header]V=2;");
  }
  // The base written above stays in place for these cases, so key a of section S collides with the
  // base's a=1.
  const struct {
    const char* name;
    std::string caller;
    LONG code;
  } failures[] = {
      {"a key of both files", "[S]\na=9\n", kUtil7},
      {"an empty file", "", kInvalidArgument},
      {"a syntax error", "[S\n", kNoItemModel},
      {"a directive error", "#else\n", kUtil7},
  };
  for (const auto& f : failures) EXPECT_EQ(Load(Caller(f.caller)), f.code) << f.name;
  EXPECT_EQ(Load(TvqScratchFolder("loader") / "none.def"), kUtil5);
}

// The missing base fails the load with kUtil5 both without a caller file and with a valid one.
TEST_F(LoaderTest, ANamedBaseFileMustBeThere) {
  Start(Base::Missing);
  EXPECT_EQ(Load({}), kUtil5);
  EXPECT_EQ(Load(Caller("[S]\nk=1\n")), kUtil5);
}

TEST_F(LoaderTest, ACallersFileNeedsAnInstance) {
  // With neither an instance nor a caller path there is nothing to load, and that counts as
  // success.
  CDefinitionFileLoader withoutBase(nullptr, u"", true);
  EXPECT_EQ(withoutBase.LoadWithBase(), kOk);
  const WString path = Utf8ToUtf16(TvqFixture("conditional.def").string());
  CDefinitionFileLoader caller(nullptr, path.c_str(), true);
  // The file exists, so the code comes from the null instance; the same loader object then reads
  // it through Load.
  EXPECT_EQ(caller.LoadWithBase(), kNoItemModel);
  // Read as an application file on its own, the fixture keeps its Windows branch.
  ASSERT_EQ(caller.Load(true, false), kOk);
  EXPECT_EQ(Dump(caller), "[Header]Version=1;[Shared]Empty=;Path=C:\\Program Files\\Kavelo;Trailing=1;");
  CDefinitionFile::ValueList values;
  bool found = false;
  // Path has three values, of which the dump above shows the first. The quoted one keeps its inner
  // quotes and its semicolon.
  ASSERT_EQ(caller.GetValues("Shared", "Path", &values, &found), 0);
  EXPECT_EQ(values, (CDefinitionFile::ValueList{"C:\\Program Files\\Kavelo", "a \"quoted\" value;", "plain"}));
}

}  // namespace
