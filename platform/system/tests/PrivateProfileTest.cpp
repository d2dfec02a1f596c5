#include "platform/system/files/PrivateProfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Works on a fresh copy of the fixture in a private folder.
class PrivateProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = fs::path(std::getenv("XDG_CONFIG_HOME")) / "ini-tests" / info->name();
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    m_path = (m_folder / "behaviour.ini").string();
    fs::copy_file(fs::path(std::getenv("KAVELO_TEST_DATA")) / "behaviour.ini", m_path);
    m_file = Utf8ToUtf16(m_path);
  }
  WString Get(const char16_t* section, const char16_t* key, const char16_t* fallback = u"<default>") {
    WCHAR buffer[64];
    const DWORD count = GetPrivateProfileStringW(section, key, fallback, buffer, 64, m_file.c_str());
    EXPECT_EQ(count, WStrLen(buffer));
    return buffer;
  }

  fs::path m_folder;
  std::string m_path;
  WString m_file;
};

struct ReadCase {
  const char16_t* section;
  const char16_t* key;
  const char16_t* expected;
};

TEST_F(PrivateProfileTest, ReadsFollowTheWindowsRules) {
  const ReadCase cases[] = {
      {u"Main", u"Name", u"Quoted Value"},           // blanks, then one pair of quotes, go
      {u"MAIN", u"name", u"Quoted Value"},           // sections and keys ignore case
      {u"Main", u"Single", u"single"},               // single quotes too
      {u"Main", u"Mixed", u"\"not'"},                // quotes that do not match stay
      {u"Main", u"Plain", u"spaced text"},           // inner blanks stay
      {u"Main", u"DUP", u"first"},                   // the first of two keys counts
      {u"Main", u"Empty", u""},                      // present but empty: not the default
      {u"Main", u"Hidden", u"<default>"},            // only the first of two sections counts
      {u"Main", u"Missing", u"<default>"},           // missing key
      {u"Nowhere", u"Key", u"<default>"},            // missing section
      {u"Other", u"Key", u"other"},
      {u"Main", u"; settings written by hand", u"<default>"},  // comments hold no key
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(Get(c.section, c.key), c.expected) << Utf16ToUtf8(c.section) << "/" << Utf16ToUtf8(c.key);
  }
  // The default loses trailing blanks; a null default is empty.
  EXPECT_EQ(Get(u"Main", u"Missing", u"dflt  "), u"dflt");
  EXPECT_EQ(Get(u"Main", u"Missing", nullptr), u"");

  WCHAR missingFile[16];
  EXPECT_EQ(GetPrivateProfileStringW(u"Main", u"Name", u"gone", missingFile, 16, u"/nonexistent/none.ini"), 4u);
  EXPECT_EQ(WString(missingFile), u"gone");
}

TEST_F(PrivateProfileTest, IntegersAndShortBuffers) {
  EXPECT_EQ(GetPrivateProfileIntW(u"Last", u"A", 7, m_file.c_str()), 1u);
  EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Number", 7, m_file.c_str()), static_cast<UINT>(-42));
  EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Word", 7, m_file.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Empty", 7, m_file.c_str()), 7u);
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Missing", -3, m_path.c_str()), static_cast<UINT>(-3));

  WCHAR small[5];
  EXPECT_EQ(GetPrivateProfileStringW(u"Main", u"Name", u"", small, 5, m_file.c_str()), 4u);
  EXPECT_EQ(WString(small), u"Quot");

  // Lists: terminated strings and an empty one; a list that does not fit
  // is cut and answers size - 2.
  WCHAR names[64];
  const DWORD count = GetPrivateProfileSectionNamesW(names, 64, m_file.c_str());
  EXPECT_EQ(WString(names, count), WString(u"Main\0Other\0Last\0", 16));
  EXPECT_EQ(names[count], u'\0');
  WCHAR cut[8];
  EXPECT_EQ(GetPrivateProfileSectionNamesW(cut, 8, m_file.c_str()), 6u);
  EXPECT_EQ(WString(cut, 8), WString(u"Main\0O\0\0", 8));

  WCHAR keys[128];
  const DWORD keyCount = GetPrivateProfileStringW(u"Other", nullptr, u"", keys, 128, m_file.c_str());
  EXPECT_EQ(WString(keys, keyCount), WString(u"Key\0", 4));
  WCHAR lines[128];
  const DWORD lineCount = GetPrivateProfileSectionW(u"Last", lines, 128, m_file.c_str());
  EXPECT_EQ(WString(lines, lineCount), WString(u"A=1\0", 4));

  char narrow[16];
  EXPECT_EQ(GetPrivateProfileStringA("main", "plain", "", narrow, 16, m_path.c_str()), 11u);
  EXPECT_STREQ(narrow, "spaced text");
}

TEST_F(PrivateProfileTest, WritesChangeOnlyTheirLine) {
  const std::string before = ReadAll(m_path);
  // A new key in an existing section goes at the end of that section.
  ASSERT_TRUE(WritePrivateProfileStringW(u"other", u"Added", u"new value", m_file.c_str()));
  // An existing key keeps its place and spelling.
  ASSERT_TRUE(WritePrivateProfileStringW(u"MAIN", u"dup", u"changed", m_file.c_str()));
  std::string expected = before;
  expected.replace(expected.find("Key=other\r\n") + 11, 0, "Added=new value\r\n");
  expected.replace(expected.find("Dup=first"), 9, "Dup=changed");
  EXPECT_EQ(ReadAll(m_path), expected);
  EXPECT_EQ(Get(u"Main", u"Dup"), u"changed");

  // A new section is appended.
  ASSERT_TRUE(WritePrivateProfileStringA("Fresh", "K", "v", m_path.c_str()));
  EXPECT_EQ(ReadAll(m_path), expected + "[Fresh]\r\nK=v\r\n");

  // A null value deletes the key; a null key deletes the section.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Dup", nullptr, m_file.c_str()));
  EXPECT_EQ(Get(u"Main", u"Dup"), u"second");
  ASSERT_TRUE(WritePrivateProfileStringW(u"other", nullptr, nullptr, m_file.c_str()));
  EXPECT_EQ(Get(u"Other", u"Key"), u"<default>");
  EXPECT_EQ(Get(u"Last", u"A"), u"1");
  EXPECT_EQ(ReadAll(m_path).find("Added"), std::string::npos);
}

TEST_F(PrivateProfileTest, MissingFilesAndEncodings) {
  const std::string fresh = (m_folder / "fresh.ini").string();
  // Deleting from a file that does not exist makes no file.
  EXPECT_TRUE(WritePrivateProfileStringA("S", "K", nullptr, fresh.c_str()));
  EXPECT_FALSE(fs::exists(fresh));
  // Writing makes it, in the ANSI code page, readable by owner and others only.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"caf\u00e9", Utf8ToUtf16(fresh).c_str()));
  EXPECT_EQ(ReadAll(fresh), "[S]\r\nK=caf\xE9\r\n");
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::others_write, fs::perms::none);
  // A folder that does not exist fails.
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"v", u"/nonexistent-folder/x.ini"));

  // A UTF-16 file stays UTF-16, LF line ends stay LF.
  const std::string wide = (m_folder / "wide.ini").string();
  std::ofstream(wide, std::ios::binary) << std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0\x3A\x04\n\0", 16);
  EXPECT_EQ(GetPrivateProfileIntW(u"s", u"k", 5, Utf8ToUtf16(wide).c_str()), 0u);
  WCHAR value[8];
  GetPrivateProfileStringW(u"S", u"K", u"", value, 8, Utf8ToUtf16(wide).c_str());
  EXPECT_EQ(WString(value), u"\u043A");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"J", u"x", Utf8ToUtf16(wide).c_str()));
  EXPECT_EQ(ReadAll(wide), std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0\x3A\x04\n\0J\0=\0x\0\n\0", 24));
}

// A file that is there but cannot be read gives the default, as one that
// is not there does, and says which and why as the thread's last error,
// where it was told by nothing (a caller took a driver data file it could
// not read for one without the key); one that is not there leaves the last
// error as it was. Each in a process of its own, whose calls of the system
// fail so for good.
TEST_F(PrivateProfileTest, AFileThatCannotBeReadGivesTheDefaultAndSaysWhy) {
  const std::string missing = (m_folder / "missing.ini").string();
  const struct {
    const char* name;
    std::string path;
    long call;  // that fails with `error`; -1: none
    int error;
    std::string told;  // the value, the last error and its place
  } cases[] = {
      {"no file number left", m_path, SYS_openat, EMFILE,
       "<default> 1208 cannot read " + m_path + ": Too many open files"},
      {"an input/output error", m_path, SYS_read, EIO, "<default> 1208 cannot read " + m_path + ": Input/output error"},
      {"a file not there", missing, -1, 0, "<default> 6 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string told = testing_support::OutputOfChild([&] {
      SetLastError(ERROR_INVALID_HANDLE);
      if (c.call >= 0 && !testing_support::FailCalls(c.call, c.error)) return std::string("skip");
      WCHAR value[64] = {};
      GetPrivateProfileStringW(u"Main", u"Plain", u"<default>", value, 64, Utf8ToUtf16(c.path).c_str());
      return Utf16ToUtf8(value) + " " + std::to_string(GetLastError()) + " " + GetLastErrorPlace();
    });
    if (told == "skip") GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(told, c.told);
  }
}

TEST_F(PrivateProfileTest, BareNamesAndWinIniLiveInTheSettingsFolders) {
  ASSERT_TRUE(WritePrivateProfileStringA("Sec", "Key", "bare", "BareNameTest.ini"));
  EXPECT_TRUE(fs::exists(fs::path(std::getenv("XDG_CONFIG_HOME")) / "kavelo" / "BareNameTest.ini"));
  char buffer[16];
  GetPrivateProfileStringA("Sec", "Key", "", buffer, 16, "BareNameTest.ini");
  EXPECT_STREQ(buffer, "bare");

  // win.ini: the user's file first, then the machine's.
  const std::string machine = MachineWinIniPath();
  fs::create_directories(fs::path(machine).parent_path());
  std::ofstream(machine) << "[windows]\ndevice=Machine Printer,winspool,FILE:\n[Machine]\nOnly=here\n";
  WCHAR device[64];
  GetProfileStringW(u"windows", u"device", u",,,", device, 64);
  EXPECT_EQ(WString(device), u"Machine Printer,winspool,FILE:");
  ASSERT_TRUE(WriteProfileStringW(u"windows", u"device", u"Mine,winspool,LPT1:"));
  GetProfileStringW(u"windows", u"device", u",,,", device, 64);
  EXPECT_EQ(WString(device), u"Mine,winspool,LPT1:");
  EXPECT_EQ(GetProfileStringA("Machine", "Only", "", buffer, 16), 4u);
  WriteProfileStringW(u"windows", nullptr, nullptr);
  fs::remove(machine);
}

}  // namespace
