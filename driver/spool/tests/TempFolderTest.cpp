// Where a job keeps its files: the first usable place, and inside it a
// folder of the printing user's own that nobody else can reach.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "driver/spool/driverdata/SplModuleKeys.h"
#include "driver/spool/pagefiles/SplTempFolder.h"
#include "driver/spool/tests/SpoolTestMachine.h"
#include "platform/system/registry/Registry.h"

namespace fs = std::filesystem;

namespace {

// Tests the choice of temp folder at two levels: SplUserTempFolder on a base folder in the test
// output, and SplChooseTempFolder on a printer's driver key whose path values SetPath has written.
// Private rebuilds the expected result from the base and the effective user id, so base "/t" and
// user id 1000 give "/t/kavelo-spool-1000". The last test checks only the program folder and needs
// KAVELO_ROOT set in the environment.
std::string Private(const std::string& base) { return base + "/kavelo-spool-" + std::to_string(geteuid()); }

void SetPath(const WString& key, const WCHAR* name, const std::string& path) {
  HKEY handle = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
  const WString value = Utf8ToUtf16(path);
  // The size is in bytes and takes in the terminator: a path of 10 UTF-16 units is stored as 22
  // bytes.
  RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * 2));
  RegCloseKey(handle);
}

TEST(TempFolder, TheUsersOwnFolderIsMadePrivateAndRefusedWhenOthersCouldReachIt) {
  const std::string base = TestOutputFolder("private");
  WString folder;
  ASSERT_TRUE(SplUserTempFolder(Utf8ToUtf16(base), &folder));
  EXPECT_EQ(Utf16ToUtf8(folder), Private(base));
  struct stat info {};
  ASSERT_EQ(stat(Private(base).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // The folder already exists from the first call, so this checks how an existing folder is
  // judged, not how a new one is made.
  chmod(Private(base).c_str(), 0755);
  EXPECT_FALSE(SplUserTempFolder(Utf8ToUtf16(base), &folder)) << "readable by others";
  fs::remove_all(Private(base));
  fs::create_directories(base + "/elsewhere");
  fs::create_directory_symlink(base + "/elsewhere", Private(base));
  EXPECT_FALSE(SplUserTempFolder(Utf8ToUtf16(base), &folder)) << "a link to another folder";
  // Removes only the link, leaving its target, so that a real folder can take the name next.
  fs::remove(Private(base));
  // Changing the owner needs root, so other users skip this case. The mode is 0700 again, which
  // leaves the owner as the only reason to refuse.
  if (geteuid() == 0) {
    fs::create_directory(Private(base));
    chmod(Private(base).c_str(), 0700);
    ASSERT_EQ(chown(Private(base).c_str(), 65534, 65534), 0);
    EXPECT_FALSE(SplUserTempFolder(Utf8ToUtf16(base), &folder)) << "another user's folder";
  }
}

TEST(TempFolder, AnUnusableRegistryFolderFallsThroughToTheNextPlace) {
  SpoolTestMachine machine;
  SplRegistry registry;
  ASSERT_TRUE(SplBindRegistry(&registry, Utf8ToUtf16(fs::path(Utf16ToUtf8(machine.DataFile())).parent_path().string() +
                                                     "/" + fs::path(SPOOL_PRAVREG).filename().string())));
  const std::string user = TestOutputFolder("user-temp");
  SetPath(machine.DriverKey(), u"TempFilePath", "/nonexistent/kavelo");
  SetPath(machine.DriverKey(), u"TempFilePathUser", user);
  WString folder;
  ASSERT_TRUE(SplChooseTempFolder(machine.DriverKey(), registry, &folder));
  EXPECT_EQ(Utf16ToUtf8(folder), Private(user));
  // With both registry paths unusable the choice must still succeed. Where it lands depends on the
  // system, so only the per-user part of the name is checked.
  SetPath(machine.DriverKey(), u"TempFilePathUser", "/nonexistent/either");
  ASSERT_TRUE(SplChooseTempFolder(machine.DriverKey(), registry, &folder));
  EXPECT_NE(Utf16ToUtf8(folder).find("/kavelo-spool-"), std::string::npos);
  SplUnbindRegistry(&registry);
}

TEST(TempFolder, TheProgramFolderStandsBesideTheMachinesOwnWhenTheRegistryNamesNone) {
  WString folder;
  ASSERT_TRUE(SplProgramFilesFolder(u"Test Driver", &folder));
  EXPECT_EQ(Utf16ToUtf8(folder), std::string(std::getenv("KAVELO_ROOT")) + "/Program Files/Ondix/Test Driver");
}

}  // namespace
