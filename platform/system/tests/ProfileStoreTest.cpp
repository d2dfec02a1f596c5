/*
 * Checks that a CProfileStore keeps its values in the user's registry hive once a registry key is
 * set, and in an ini file when it has only a path as its profile name. Values are written through
 * the store and read back through it, and in places through the registry calls themselves, which
 * show the key, the type and the time of the last write. The fixture's store works under one test
 * key that is deleted before and after each test, so no test may count on another's values.
 */
#include "platform/system/files/ProfileStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"

namespace {

class ProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Also deleted up front, since a run that broke off before TearDown would have left its values
    // behind.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ONDIX-Test");
    // The two names together place a section at Software\ONDIX-Test\Kavelo\<section>, the path the
    // tests open directly.
    m_profile.SetRegistryKey("ONDIX-Test");
    m_profile.SetProfileName("Kavelo");
  }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ONDIX-Test"); }

  CProfileStore m_profile;
};

TEST_F(ProfileStoreTest, ValuesLiveInTheUserHiveUnderCompanyAndProfile) {
  ASSERT_TRUE(m_profile.WriteProfileInt("Printings", "Bore", 41));
  ASSERT_TRUE(m_profile.WriteProfileString("Settings", "FigPenWidth", "1.5"));

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ONDIX-Test\\Kavelo\\Printings", 0, KEY_READ, &key), 0);
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = 4;
  ASSERT_EQ(RegQueryValueExA(key, "Bore", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), 0);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 41u);
  RegCloseKey(key);

  EXPECT_EQ(m_profile.GetProfileInt("printings", "BORE", 43), 41u);
  EXPECT_EQ(m_profile.GetProfileInt("Printings", "External", 116), 116u);
  // The default comes back as an unsigned number, so -1 is compared as 4294967295.
  EXPECT_EQ(m_profile.GetProfileInt("Missing", "External", -1), static_cast<UINT>(-1));
  EXPECT_EQ(m_profile.GetProfileString("Settings", "figpenwidth", "0"), "1.5");
  EXPECT_EQ(m_profile.GetProfileString("Settings", "Missing", "38.0"), "38.0");
  EXPECT_EQ(m_profile.GetProfileString("Settings", "Missing"), "");
  // A value of another kind gives the default.
  EXPECT_EQ(m_profile.GetProfileInt("Settings", "FigPenWidth", 9), 9u);
  // The number is not turned into text: the answer is the default, not "41".
  EXPECT_EQ(m_profile.GetProfileString("Printings", "Bore", "none"), "none");
}

TEST_F(ProfileStoreTest, CaseOfValueNamesDoesNotSplitValues) {
  m_profile.WriteProfileInt("Settings", "FigGradColortbl0", 1);
  m_profile.WriteProfileInt("Settings", "FigGradColorTbl0", 2);
  // The second write, spelled differently, replaced the first value instead of adding one beside
  // it, so a third spelling finds 2.
  EXPECT_EQ(m_profile.GetProfileInt("Settings", "FIGGRADCOLORTBL0", 0), 2u);
}

// The time the section's key was last written.
uint64_t LastWritten(const char* path) {
  HKEY key = nullptr;
  // Zero stands for a key that cannot be opened; the caller checks for it before comparing times.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  FILETIME written{};
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   &written);
  RegCloseKey(key);
  // Joins the two halves of the time into one number: a high part of 1 and a low part of 5 give
  // 4294967296 + 5.
  return (uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
}

// The designer writes its folder on every document it opens: a value the
// profile holds already leaves the hive untouched, a changed one is written.
TEST_F(ProfileStoreTest, AValueItHoldsAlreadyIsNotWrittenAgain) {
  const char* const section = "Software\\ONDIX-Test\\Kavelo\\UseFolderList";
  ASSERT_TRUE(m_profile.WriteProfileString("UseFolderList", "DefFolder", "/home/a/labels"));
  ASSERT_TRUE(m_profile.WriteProfileInt("UseFolderList", "Count", 3));
  // Taken after both values are in the section, so one unchanged time below vouches for both
  // repeated writes.
  const uint64_t first = LastWritten(section);
  ASSERT_NE(first, 0u);
  // A write that is skipped because the value is already there still answers success.
  EXPECT_TRUE(m_profile.WriteProfileString("UseFolderList", "DefFolder", "/home/a/labels"));
  EXPECT_TRUE(m_profile.WriteProfileInt("UseFolderList", "Count", 3));
  EXPECT_EQ(LastWritten(section), first);
  EXPECT_TRUE(m_profile.WriteProfileString("UseFolderList", "DefFolder", "/home/a/labels/old"));
  EXPECT_NE(LastWritten(section), first);
  EXPECT_EQ(m_profile.GetProfileString("UseFolderList", "DefFolder"), "/home/a/labels/old");
  // The same bytes as another kind of value are a change.
  const BYTE three[] = {3, 0, 0, 0};
  // These bytes are the number 3 as a little-endian DWORD, exactly what Count holds, so a
  // comparison of bytes without the type would wrongly skip this write.
  EXPECT_TRUE(m_profile.WriteProfileBinary("UseFolderList", "Count", three, sizeof three));
  std::vector<BYTE> back;
  EXPECT_TRUE(m_profile.GetProfileBinary("UseFolderList", "Count", &back));
  EXPECT_EQ(back, std::vector<BYTE>(std::begin(three), std::end(three)));
}

TEST_F(ProfileStoreTest, DeletingValuesAndSections) {
  m_profile.WriteProfileString("Printings", "LblInfName00", "Mine");
  m_profile.WriteProfileInt("Printings", "RecentInfo", 1);
  // A null text deletes the value, even one written as a number, and leaves its neighbours in the
  // section alone.
  ASSERT_TRUE(m_profile.WriteProfileString("Printings", "RecentInfo", nullptr));
  EXPECT_EQ(m_profile.GetProfileInt("Printings", "RecentInfo", 0), 0u);
  EXPECT_EQ(m_profile.GetProfileString("Printings", "LblInfName00"), "Mine");
  // A null value name deletes the whole section with everything in it.
  ASSERT_TRUE(m_profile.WriteProfileString("Printings", nullptr, nullptr));
  EXPECT_EQ(m_profile.GetProfileString("Printings", "LblInfName00", "gone"), "gone");
}

TEST_F(ProfileStoreTest, BinariesInRegistryAndInIniProfiles) {
  const BYTE placement[] = {0x2C, 0, 0, 0, 0xFF, 0x10};
  ASSERT_TRUE(m_profile.WriteProfileBinary("Frame", "Placement", placement, sizeof(placement)));
  std::vector<BYTE> back;
  ASSERT_TRUE(m_profile.GetProfileBinary("Frame", "Placement", &back));
  EXPECT_EQ(back, std::vector<BYTE>(std::begin(placement), std::end(placement)));

  // This store is given no registry key, only a file path as its profile name, which sends its
  // values to that ini file.
  CProfileStore ini;
  const std::string path =
      (std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "ProfileStoreTest.ini").string();
  // A file left by an earlier run is removed; it is no error if there is none.
  std::filesystem::remove(path);
  ini.SetProfileName(path);
  ASSERT_TRUE(ini.WriteProfileBinary("Frame", "Placement", placement, sizeof(placement)));
  ASSERT_TRUE(ini.WriteProfileInt("Printings", "Bore", 40));
  // In the ini file each byte becomes two letters from A (0) to P (15), the low half first: 0x2C
  // gives M (12) then C (2), each zero byte AA, 0xFF PP, and 0x10 AB.
  EXPECT_EQ(ini.GetProfileString("Frame", "Placement"), "MCAAAAAAPPAB");
  ASSERT_TRUE(ini.GetProfileBinary("Frame", "Placement", &back));
  EXPECT_EQ(back, std::vector<BYTE>(std::begin(placement), std::end(placement)));
  // Section and value names ignore case in the ini file as they do in the registry.
  EXPECT_EQ(ini.GetProfileInt("printings", "bore", 0), 40u);
}

}  // namespace
