/*
 * Checks loading modules under Windows names, finding their exports and reporting what went wrong.
 * The fixture keeps one load of a real test module for the length of a test, and its tests compare
 * further loads and lookups with that handle. Tests outside the fixture cover files that cannot be
 * loaded, the file names tried for a Windows name, and names registered as modules of the process
 * itself. Loads are counted, so a test that loads again has to free again.
 */
#include "platform/system/modules/ModuleLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleSearch.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TestOutput.h"

namespace {

using AddFunction = int (*)(int, int);
using TwiceFunction = int (*)(int);

const std::string kModuleDir = KAVELO_TEST_MODULE_DIR;
const std::string kModulePath = kModuleDir + "/" + KAVELO_TEST_MODULE_FILE;

// Holds one load of the test module, made by full path, so that m_module is the handle other
// spellings must lead to.
class ModuleLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The missing folder comes first, so a search by bare name has to get past it to reach the
    // real one.
    setenv("KAVELO_MODULE_PATH", ("/nonexistent:" + kModuleDir).c_str(), 1);
    m_module = LoadLibraryA(kModulePath.c_str());
    ASSERT_NE(m_module, nullptr);
  }
  void TearDown() override { FreeLibrary(m_module); }
  HMODULE m_module = nullptr;
};

}  // namespace

TEST_F(ModuleLoader, BindsByNameAndByOrdinal) {
  auto add = reinterpret_cast<AddFunction>(GetProcAddress(m_module, "TestModuleAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  // The ordinal travels as the pointer's value, not as text, and must lead to the same address as
  // the name.
  auto byOrdinal = reinterpret_cast<AddFunction>(GetProcAddress(m_module, MAKEINTRESOURCEA(1)));
  EXPECT_EQ(byOrdinal, add);
  auto twice = reinterpret_cast<TwiceFunction>(GetProcAddress(m_module, MAKEINTRESOURCEA(7)));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice(21), 42);
  // This export is data: the address found is itself the first character of the text, not a
  // pointer to it.
  auto name = reinterpret_cast<const char*>(GetProcAddress(m_module, "TestModuleName"));
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "kavelo test module");
}

TEST_F(ModuleLoader, AMissingExportAnswersNullWithAnError) {
  const LPCSTR missing[] = {
      MAKEINTRESOURCEA(2),   // not in the table
      MAKEINTRESOURCEA(9),   // in the table, naming no export
      MAKEINTRESOURCEA(0),   // the end marker is no ordinal
      "TestModuleMissing",
      "printf",              // exported by a library the module uses, not by the module
  };
  for (LPCSTR proc : missing) {
    // Cleared on each round, so that the code left by the previous failure cannot pass for this
    // one's.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(m_module, proc), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  SetLastError(0);
  // A handle that is no module gives a different error from a missing export, even though the name
  // asked for exists elsewhere.
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x7000), "TestModuleAdd"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ModuleLoader, ABareWindowsNameFindsOurModuleAndCountsLoads) {
  std::string file = KAVELO_TEST_MODULE_FILE;  // lib<stem>.so
  // Drops the three characters of "lib" and the three of ".so", six in all: "libabc.so" has 9, so
  // 3 are kept from position 3, "abc".
  const std::string stem = file.substr(3, file.size() - 6);
  std::string windowsPath = kModuleDir + "/" + stem + ".DLL";
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  // With and without an extension, as the real file name, and as a backslash path ending in
  // ".DLL": all four must give the handle already held.
  for (const std::string& name : {stem + ".dll", stem, file, windowsPath}) {
    HMODULE again = LoadLibraryA(name.c_str());
    EXPECT_EQ(again, m_module) << name;
    if (again) FreeLibrary(again);
  }
  // Looking up a handle adds no load, so nothing is freed here.
  EXPECT_EQ(GetModuleHandleA((stem + ".dll").c_str()), m_module);
  EXPECT_EQ(GetModuleHandleW(Utf8ToUtf16(file).c_str()), m_module);

  HMODULE second = LoadLibraryA(kModulePath.c_str());
  EXPECT_TRUE(FreeLibrary(second));  // one load left: still bound
  EXPECT_NE(GetProcAddress(m_module, "TestModuleAdd"), nullptr);
}

TEST_F(ModuleLoader, TellsEachModulesFileAndFindsAModuleByAnAddressInIt) {
  WCHAR path[512];
  const DWORD length = GetModuleFileNameW(m_module, path, 512);
  EXPECT_EQ(Utf16ToUtf8(WString(path, length)), kModulePath);
  char shortBuffer[5];
  // Five places hold four characters and the terminator. The answer is then the buffer size, not
  // the text length, and the error tells that the path was cut.
  EXPECT_EQ(GetModuleFileNameA(m_module, shortBuffer, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_STREQ(shortBuffer, kModulePath.substr(0, 4).c_str());
  char exe[512];
  GetModuleFileNameA(nullptr, exe, 512);
  EXPECT_EQ(std::string(exe), ExecutablePath());
  EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleA(nullptr));

  HMODULE owner = nullptr;
  auto add = GetProcAddress(m_module, "TestModuleAdd");
  // With the from-address flag the name argument is an address inside the module. The
  // unchanged-refcount flag means that the handle found must not be freed.
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(add), &owner));
  EXPECT_EQ(owner, m_module);
  // kModuleDir is a variable of the test program, so its address belongs to the program's own
  // module.
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&kModuleDir), &owner));
  EXPECT_EQ(owner, GetModuleHandleW(nullptr));
}

// A module that cannot be loaded is refused with the reason, and the
// last error's place names it and says where it was looked for, or which
// file of it could not be loaded.
TEST(ModuleLoaderErrors, MissingAndForeignFilesAreRefused) {
  const testing_support::ScopedEnvironment modulePath("KAVELO_MODULE_PATH", "/nowhere/a:/nowhere/b");
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("KaveloNoSuchModule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // The place lists the folders in search order: the program's own, those of KAVELO_MODULE_PATH,
  // then the built-in one.
  EXPECT_EQ(GetLastErrorPlace(), "KaveloNoSuchModule.dll: not found in " + ExecutableFolder() +
                                     ", /nowhere/a, /nowhere/b or " KAVELO_MODULE_DIR);
  const std::string notAModule = testing_support::TestOutputPath("kavelo_not_a_module.so");
  // The unnamed stream closes at the end of this statement, so the text is in the file before the
  // load reads it.
  std::ofstream(notAModule) << "plain text";
  EXPECT_EQ(LoadLibraryA(notAModule.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  // Names the module as it was asked for, then the resolved path of the file that was refused.
  EXPECT_EQ(GetLastErrorPlace(),
            notAModule + ": " + std::filesystem::canonical(notAModule).string() + " is not a module");
  std::remove(notAModule.c_str());
  EXPECT_EQ(GetModuleHandleA("KaveloNoSuchModule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x7000)));
}

TEST(ModuleSearch, TriesOurFileNamesForWindowsNames) {
  // After the name as given come ".so" in place of ".DLL", the same with "lib" before it, and both
  // again in lower case.
  EXPECT_EQ(ModuleFileNameCandidates("USP10.DLL", false),
            (std::vector<std::string>{"USP10.DLL", "USP10.so", "libUSP10.so", "usp10.so", "libusp10.so"}));
  // A name already in lower case gets no second pair; with true as the second argument the list
  // also ends in a ".res" name.
  EXPECT_EQ(ModuleFileNameCandidates("pravjc", true),
            (std::vector<std::string>{"pravjc", "pravjc.so", "libpravjc.so", "pravjc.res"}));
}

TEST(ModuleLoaderInProcess, ANameALayerStandsInForLoadsAsAModuleOfTheProcess) {
  RegisterInProcessModule("KAVELOSTANDIN.DLL");
  // Differs only in case, so it must not make a second module; the first spelling is the one
  // reported as the file name below.
  RegisterInProcessModule("kavelostandin.dll");  // the same name again
  HMODULE first = LoadLibraryA("KaveloStandIn.dll");
  ASSERT_NE(first, nullptr);
  for (const char* name : {"kavelostandin", "KAVELOSTANDIN.DLL"}) {
    HMODULE again = LoadLibraryA(name);
    EXPECT_EQ(again, first) << name;
    FreeLibrary(again);
  }
  EXPECT_EQ(GetModuleHandleA("kavelostandin.dll"), first);
  char file[64] = {};
  // The 17 characters of "KAVELOSTANDIN.DLL", the terminator not counted.
  EXPECT_EQ(GetModuleFileNameA(first, file, sizeof file), 17u);
  EXPECT_STREQ(file, "KAVELOSTANDIN.DLL");
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(first, "DllGetVersion"), nullptr) << "no exports of its own";
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("/nowhere/KaveloStandIn.dll"), nullptr) << "a path names a file";
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // The loads made in the loop were freed there, so this frees the last one and the name no longer
  // has a handle.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("kavelostandin.dll"), nullptr) << "the last load freed";
}
