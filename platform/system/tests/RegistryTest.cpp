#include "platform/system/registry/Registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"
#include "platform/system/registry/RegistryHive.h"
#include "platform/system/registry/RegistryKeySnapshot.h"
#include "platform/system/registry/RegistryValueBytes.h"
#include "platform/system/tests/ForkedChild.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"
#include "testing/FileSizeLimit.h"
#include "testing/ProcView.h"
#include "testing/TestOutput.h"

namespace {

// Every test works under its own key of both hives and removes it after.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = Utf8ToUtf16(std::string("Software\\KaveloTests\\") + info->name());
    RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_root.c_str());
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_root.c_str());
  }
  HKEY Create(HKEY root, WStringView sub = {}, REGSAM access = KEY_ALL_ACCESS) {
    WString path = m_root;
    if (!sub.empty()) path += u"\\" + WString(sub);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr), ERROR_SUCCESS);
    return key;
  }
  WString Path(WStringView sub) const { return m_root + u"\\" + WString(sub); }

  WString m_root;
};

std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (int v : values) bytes.push_back(static_cast<BYTE>(v));
  return bytes;
}

struct TypedValue {
  const char16_t* name;
  DWORD type;
  std::vector<BYTE> data;
};

TEST_F(RegistryTest, ValuesReadBackWithTheirTypeAndBytes) {
  HKEY key = Create(HKEY_CURRENT_USER);
  const std::vector<TypedValue> values = {
      {u"Text", REG_SZ, WideToRegBytes(u"caf\u00e9", true)},
      {u"Expand", REG_EXPAND_SZ, WideToRegBytes(u"%HOME%/x", true)},
      {u"Multi", REG_MULTI_SZ, WideToRegBytes(WString(u"one\0two\0\0", 9), false)},
      {u"Number", REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12})},
      {u"Blob", REG_BINARY, Bytes({0, 1, 2, 0xFF, 0})},
      {u"Empty", REG_BINARY, {}},
      {u"Nothing", REG_NONE, Bytes({9})},
      {u"Big", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {u"", REG_SZ, WideToRegBytes(u"default", true)},
  };
  for (const auto& v : values) {
    ASSERT_EQ(RegSetValueExW(key, v.name, 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size())), ERROR_SUCCESS);
  }
  RegCloseKey(key);
  RegistryCloseHives();  // read back from the database, not from memory

  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, m_root.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const auto& v : values) {
    DWORD type = 99;
    BYTE buffer[64] = {};
    DWORD size = sizeof(buffer);
    ASSERT_EQ(RegQueryValueExW(key, v.name, nullptr, &type, buffer, &size), ERROR_SUCCESS) << Utf16ToUtf8(v.name);
    EXPECT_EQ(type, v.type);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), v.data) << Utf16ToUtf8(v.name);
  }
  // The default value is reached by a null name as well as an empty one.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 16u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, SizeQueriesAndShortBuffers) {
  HKEY key = Create(HKEY_CURRENT_USER);
  const auto text = WideToRegBytes(u"abcdef", true);
  ASSERT_EQ(RegSetValueExW(key, u"Text", 0, REG_SZ, text.data(), static_cast<DWORD>(text.size())), ERROR_SUCCESS);

  DWORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 14u);
  EXPECT_EQ(type, REG_SZ);

  BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  size = sizeof(small);
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 14u);
  EXPECT_EQ(small[0], 0xEE);  // nothing written on a short buffer

  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, small, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  // Enumeration: a name buffer without room for the terminator, a short data buffer.
  WCHAR name[5];
  DWORD nameChars = 4;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &nameChars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  nameChars = 5;
  size = 2;
  BYTE data[2];
  EXPECT_EQ(RegEnumValueW(key, 0, name, &nameChars, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 14u);
  nameChars = 5;
  EXPECT_EQ(RegEnumValueW(key, 1, name, &nameChars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Config");
  const DWORD one = 1, two = 2;
  ASSERT_EQ(RegSetValueExW(key, u"FigGradColortbl0", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), 0);
  ASSERT_EQ(RegSetValueExW(key, u"FIGGRADCOLORTBL0", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), 0);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 1u);
  WCHAR name[32];
  DWORD nameChars = 32;
  DWORD value = 0;
  DWORD size = 4;
  ASSERT_EQ(RegEnumValueW(key, 0, name, &nameChars, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), 0);
  EXPECT_EQ(WString(name), u"FigGradColortbl0");
  EXPECT_EQ(value, 2u);
  RegCloseKey(key);

  HKEY again = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Path(u"CONFIG").c_str(), 0, KEY_READ, &again), ERROR_SUCCESS);
  RegCloseKey(again);
}

TEST_F(RegistryTest, KeysCreateOpenEnumerateAndDelete) {
  HKEY parent = Create(HKEY_LOCAL_MACHINE);
  DWORD disposition = 0;
  HKEY child = nullptr;
  ASSERT_EQ(RegCreateKeyExW(parent, u"b\\deep\\er\\", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(child);
  ASSERT_EQ(RegCreateKeyExW(parent, u"B\\Deep", 0, nullptr, 0, KEY_READ, nullptr, &child, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(child);
  ASSERT_EQ(RegCreateKeyExW(parent, u"a", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr), ERROR_SUCCESS);
  RegCloseKey(child);

  WCHAR name[8];
  std::vector<WString> names;
  for (DWORD i = 0;; ++i) {
    DWORD chars = 8;
    const LSTATUS status = RegEnumKeyExW(parent, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    names.emplace_back(name, chars);
  }
  EXPECT_EQ(names, (std::vector<WString>{u"a", u"b"}));

  EXPECT_EQ(RegOpenKeyExW(parent, u"missing", 0, KEY_READ, &child), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(RegOpenKeyExW(parent, u"a\\\\b", 0, KEY_READ, &child), ERROR_BAD_PATHNAME);
  // A key with sub-keys is refused; a leaf goes.
  EXPECT_EQ(RegDeleteKeyW(parent, u"b"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(parent, u"b\\deep\\er"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u"b\\deep\\er"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTreeW(parent, u"b"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExW(parent, u"b", 0, KEY_READ, &child), ERROR_FILE_NOT_FOUND);
  RegCloseKey(parent);
}

TEST_F(RegistryTest, HandlesEnforceTheirAccessAndNoticeDeletedKeys) {
  HKEY writable = Create(HKEY_CURRENT_USER, u"k");
  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Path(u"k").c_str(), 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  const DWORD v = 5;
  EXPECT_EQ(RegSetValueExW(readOnly, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExW(readOnly, u"new", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, Path(u"k").c_str()), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(writable, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(writable), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(writable), ERROR_INVALID_HANDLE);
  RegCloseKey(readOnly);
}

TEST_F(RegistryTest, ThirtyTwoBitViewLivesUnderWow6432Node) {
  const WString path = u"Software\\KaveloTests\\ThirtyTwoBitViewLivesUnderWow6432Node\\View";
  const WString redirected = u"Software\\WOW6432Node\\KaveloTests\\ThirtyTwoBitViewLivesUnderWow6432Node\\View";
  HKEY key32 = nullptr;
  HKEY key64 = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                            &key32, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr,
                            &key64, nullptr),
            ERROR_SUCCESS);
  const DWORD a = 32, b = 64;
  RegSetValueExW(key32, u"Bits", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&a), 4);
  RegSetValueExW(key64, u"Bits", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&b), 4);
  RegCloseKey(key32);
  RegCloseKey(key64);

  HKEY plain = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, redirected.c_str(), 0, KEY_READ, &plain), ERROR_SUCCESS);
  DWORD bits = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(plain, u"Bits", nullptr, nullptr, reinterpret_cast<BYTE*>(&bits), &size), 0);
  EXPECT_EQ(bits, 32u);
  RegCloseKey(plain);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &plain), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(plain, u"Bits", nullptr, nullptr, reinterpret_cast<BYTE*>(&bits), &size), 0);
  EXPECT_EQ(bits, 64u);
  RegCloseKey(plain);

  // A key opened in the 32-bit view keeps the view for relative opens.
  HKEY software32 = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ | KEY_WOW64_32KEY, &software32), 0);
  ASSERT_EQ(RegOpenKeyExW(software32, u"KaveloTests\\ThirtyTwoBitViewLivesUnderWow6432Node\\View", 0, KEY_READ, &plain),
            ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(plain, u"Bits", nullptr, nullptr, reinterpret_cast<BYTE*>(&bits), &size), 0);
  EXPECT_EQ(bits, 32u);
  RegCloseKey(plain);
  RegCloseKey(software32);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\WOW6432Node\\KaveloTests");
}

TEST_F(RegistryTest, NarrowCallsConvertThroughTheAnsiCodePage) {
  HKEY key = Create(HKEY_CURRENT_USER);
  const char text[] = "Caf\xE9";  // Windows-1252
  ASSERT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)), ERROR_SUCCESS);
  // Stored as UTF-16LE with its terminator.
  BYTE wide[16];
  DWORD size = sizeof(wide);
  ASSERT_EQ(RegQueryValueExW(key, u"name", nullptr, nullptr, wide, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::vector<BYTE>(wide, wide + size), WideToRegBytes(u"Caf\u00e9", true));

  DWORD type = 0;
  size = 0;
  ASSERT_EQ(RegQueryValueExA(key, "NAME", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  char narrow[5];
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size), ERROR_MORE_DATA);
  size = 5;
  ASSERT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size), ERROR_SUCCESS);
  EXPECT_STREQ(narrow, text);

  char name[8];
  DWORD nameChars = 8;
  size = 5;
  ASSERT_EQ(RegEnumValueA(key, 0, name, &nameChars, nullptr, &type, reinterpret_cast<BYTE*>(narrow), &size), 0);
  EXPECT_STREQ(name, "Name");
  EXPECT_STREQ(narrow, text);

  HKEY sub = nullptr;
  ASSERT_EQ(RegCreateKeyExA(key, "Sub\xE9", 0, const_cast<LPSTR>("Cl\xE4ss"), 0, KEY_READ, nullptr, &sub, nullptr), 0);
  RegCloseKey(sub);
  char keyClass[8];
  DWORD classChars = 8;
  nameChars = 8;
  ASSERT_EQ(RegEnumKeyExA(key, 0, name, &nameChars, nullptr, keyClass, &classChars, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Sub\xE9");
  EXPECT_STREQ(keyClass, "Cl\xE4ss");
  EXPECT_EQ(RegCreateKeyExA(key, std::string(256, 'k').c_str(), 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

// Two processes write many values into one key at the same time, each in
// its own transactions: every value of both arrives.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Shared");
  RegCloseKey(key);
  constexpr int kValues = 150;
  const WString path = Path(u"Shared");
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      HKEY own = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &own) != ERROR_SUCCESS) _exit(1);
      for (int i = 0; i < kValues; ++i) {
        const WString name = Utf8ToUtf16("p" + std::to_string(c) + "_" + std::to_string(i));
        const DWORD value = static_cast<DWORD>(c * 1000 + i);
        if (RegSetValueExW(own, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) != 0) _exit(2);
      }
      RegCloseKey(own);
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD count = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 2u * kValues);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kValues; i += 37) {
      const WString name = Utf8ToUtf16("p" + std::to_string(c) + "_" + std::to_string(i));
      DWORD value = 0, size = 4;
      ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), 0);
      EXPECT_EQ(value, static_cast<DWORD>(c * 1000 + i));
    }
  }
  RegCloseKey(key);
}

// A snapshot holds what the value-by-value calls would read, in one go:
// names without regard to case, the readers' fallbacks, the sub-keys in
// RegEnumKeyEx's order, and RegOpenKeyEx's answer for a key that is not there.
TEST_F(RegistryTest, ASnapshotReadsWhatTheSingleCallsRead) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Record");
  const auto text = WideToRegBytes(u"Ondix", true);
  const auto list = WideToRegBytes(WString(u"a\0bc\0\0", 6), false);
  const DWORD number = 0x01020304;
  ASSERT_EQ(RegSetValueExW(key, u"Name", 0, REG_SZ, text.data(), static_cast<DWORD>(text.size())), 0);
  ASSERT_EQ(RegSetValueExW(key, u"Files", 0, REG_MULTI_SZ, list.data(), static_cast<DWORD>(list.size())), 0);
  ASSERT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), 0);
  ASSERT_EQ(RegSetValueExW(key, u"Short", 0, REG_DWORD, text.data(), 2), 0);
  HKEY child = nullptr;
  for (const char16_t* name : {u"zeta", u"Alpha"}) {
    ASSERT_EQ(RegCreateKeyExW(key, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr), 0);
    RegCloseKey(child);
  }

  CRegistryKeySnapshot snapshot;
  ASSERT_EQ(snapshot.Read(HKEY_LOCAL_MACHINE, Path(u"RECORD").c_str(), true), ERROR_SUCCESS);
  EXPECT_EQ(snapshot.Name(), u"Record");
  EXPECT_EQ(snapshot.String(u"name"), u"Ondix");
  EXPECT_EQ(snapshot.Strings(u"FILES"), (std::vector<WString>{u"a", u"bc"}));
  EXPECT_EQ(snapshot.Number(u"Count", 7), number);
  EXPECT_EQ(snapshot.Number(u"Short", 7), 7u);
  EXPECT_EQ(snapshot.Number(u"Name", 7), 7u);
  EXPECT_EQ(snapshot.String(u"Count"), u"");
  EXPECT_EQ(snapshot.Number(u"Missing", 9), 9u);
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_EQ(snapshot.Raw(u"Files", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_MULTI_SZ);
  EXPECT_EQ(data, list);
  EXPECT_EQ(snapshot.Raw(u"Missing", &type, &data), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(snapshot.SubKeys(), (std::vector<WString>{u"Alpha", u"zeta"}));

  // Relative to an open handle, and the key itself without a sub-key name.
  CRegistryKeySnapshot own;
  ASSERT_EQ(own.Read(key, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(own.String(u"Name"), u"Ondix");
  EXPECT_TRUE(own.SubKeys().empty());
  RegCloseKey(key);

  CRegistryKeySnapshot missing;
  EXPECT_EQ(missing.Read(HKEY_LOCAL_MACHINE, Path(u"Record\\Nothing").c_str()), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing.Read(HKEY_LOCAL_MACHINE, Path(u"Record\\\\x").c_str()), ERROR_BAD_PATHNAME);
  EXPECT_EQ(missing.String(u"Name"), u"");
}

// Each read is a transaction of its own: a value another process writes
// between two reads in this one is what the second read answers, through a
// handle held open across the write and through a fresh snapshot alike.
TEST_F(RegistryTest, AWriteByAnotherProcessIsSeenByTheNextRead) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Shared");
  const auto write = [&](const char16_t* text) {
    const auto bytes = WideToRegBytes(text, true);
    return RegSetValueExW(key, u"Port", 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
  };
  const auto query = [&] {
    WCHAR text[16] = {};
    DWORD bytes = sizeof text;
    RegQueryValueExW(key, u"Port", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
    return WString(text);
  };
  const auto snapshot = [&] {
    CRegistryKeySnapshot read;
    read.Read(HKEY_LOCAL_MACHINE, Path(u"Shared").c_str());
    return read.String(u"Port");
  };
  ASSERT_EQ(write(u"first"), ERROR_SUCCESS);
  EXPECT_EQ(query(), u"first");
  EXPECT_EQ(snapshot(), u"first");
  for (const char16_t* next : {u"second", u"third"}) {
    ASSERT_EQ(RunInChild([&] { return static_cast<int>(write(next)); }), 0);
    EXPECT_EQ(query(), next);
    EXPECT_EQ(snapshot(), next);
  }
  RegCloseKey(key);
}

// A read that the database fails (an I/O error here) is told as the hive's
// failure, never as a key that is gone: the key of a handle that could not
// be looked up was taken for a deleted one, and the hive's failure
// forgotten, so that a printer whose record could not be read was taken
// for one that is not installed.
TEST_F(RegistryTest, AKeyThatCannotBeReadIsNoDeletedKey) {
  HKEY many = Create(HKEY_LOCAL_MACHINE, u"Many");
  // Enough keys that the last lies on a page of the database that a
  // process which only opened it has not read.
  const WString padding(100, u'k');
  WString last;
  for (int i = 0; i < 400; ++i) {
    HKEY key = nullptr;
    last = Utf8ToUtf16(std::to_string(i)) + padding;
    ASSERT_EQ(RegCreateKeyExW(many, last.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    RegCloseKey(key);
  }
  RegCloseKey(many);
  const WString path = Path(u"Many\\") + last;
  const int outcome = RunInChild([&] {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    if (!testing_support::FailCalls(SYS_pread64, EIO)) return 2;
    DWORD size = 0;
    const LSTATUS read = RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size);
    if (read == ERROR_KEY_DELETED) return 3;
    if (read == ERROR_SUCCESS) return 4;
    std::string reason;
    if (RegistryHiveFailure(HKEY_LOCAL_MACHINE, nullptr, nullptr, &reason) != static_cast<DWORD>(read)) return 5;
    return reason == "Input/output error" ? 0 : 6;
  });
  if (outcome == 2) GTEST_SKIP() << "no seccomp filter";
  EXPECT_EQ(outcome, 0) << "1: the key did not open; 3: taken for a deleted key; 4: read all the same; "
                           "5: the hive's failure was not kept; 6: the system's reason was lost";
}

TEST_F(RegistryTest, ClassesRootIsMachineSoftwareClasses) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u".kvtest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
  const auto progId = WideToRegBytes(u"Kavelo.Document", true);
  RegSetValueExW(key, nullptr, 0, REG_SZ, progId.data(), static_cast<DWORD>(progId.size()));
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.KVTEST", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u".kvtest"), ERROR_SUCCESS);
}

// A store that cannot be made whole (a full disk, here a size limit on the
// files this process writes) leaves no file that the next start would read
// as a whole, empty store; one made with room opens again as it was.
TEST(RegistryHive, AStoreThatCannotBeMadeWholeLeavesNoFile) {
  const testing_support::ScratchFolder folder("hive");
  const std::string path = (folder.Path() / "user.db").string();
  DWORD error = ERROR_SUCCESS;
  {
    const testing_support::FileSizeLimit full(0);
    EXPECT_EQ(CRegistryHive::Open(path, 0600, 0700, &error), nullptr);
  }
  EXPECT_NE(error, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "a store cut short is left as if whole";
  ASSERT_NE(CRegistryHive::Open(path, 0600, 0700, &error), nullptr) << error;
  const auto again = CRegistryHive::Open(path, 0600, 0700, &error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(again->Read([&] { return again->FindKey(CRegistryHive::kRootKey); }), static_cast<DWORD>(ERROR_SUCCESS));
}

// The byte of a hive's log index that every process with the hive open
// holds shared, and that the first to open it holds alone while it empties
// the index to rebuild it (SQLite's lock layout of the "-shm" file).
constexpr off_t kIndexInUseByte = 128;

// The index of the log of a hive made at `path`, with the key `key`, by a
// process that ended without closing it, as programs end (the log and its
// index stay beside it): held as in use by this process and emptied, as
// the first process to open a hive after all that had it open have ended
// holds and empties it to rebuild it. Its file number, or -1 (with errno)
// where it cannot be had.
int EmptiedIndexOfAHiveLeftOpen(const std::string& path, WStringView key) {
  const int made = RunInChild([&] {
    DWORD error = ERROR_SUCCESS;
    auto hive = CRegistryHive::Open(path, 0644, 0755, &error);
    CRegistryHive::KeyId id = 0;
    const auto make = [&] { return hive->CreateChild(CRegistryHive::kRootKey, key, {}, &id); };
    const bool written = hive && hive->Write(make) == ERROR_SUCCESS;
    static_cast<void>(hive.release());
    return written ? 0 : 1;
  });
  const int index = made == 0 ? open((path + "-shm").c_str(), O_RDWR | O_CLOEXEC) : -1;
  struct flock inUse {};
  inUse.l_type = F_RDLCK;
  inUse.l_whence = SEEK_SET;
  inUse.l_start = kIndexInUseByte;
  inUse.l_len = 1;
  if (index >= 0 && (fcntl(index, F_SETLK, &inUse) != 0 || ftruncate(index, 3) != 0)) {
    close(index);
    return -1;
  }
  return index;
}

// A process of root's keeps to the modes of its own files as any owner
// does: without the right to write what is not writable.
bool KeepToFileModes() {
  if (geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct rights[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, rights) != 0) return false;
  rights[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
  return syscall(SYS_capset, &header, rights) == 0;
}

// A process that may only read a hive reads it while another process that
// has begun to open it has emptied the index of its log and not yet
// rebuilt it (the first to open a hive after all that had it open have
// ended does so): the read waits for the index as a writer waits for a
// lock, where it failed at once, the hive taken for one that this process
// may not read ("Permission denied") and a printer's settings of a user who
// may only read them failing to open now and then as another user's
// program started.
TEST(RegistryHive, AReaderThatMayNotWriteWaitsForTheIndexAnotherProcessRebuilds) {
  const testing_support::ScratchFolder folder("hive-index");
  const std::string path = (folder.Path() / "machine.db").string();
  const int index = EmptiedIndexOfAHiveLeftOpen(path, u"Printers");
  ASSERT_GE(index, 0) << std::strerror(errno);
  const auto setModes = [&](mode_t mode) {
    for (const char* suffix : {"", "-wal", "-shm"}) ASSERT_EQ(chmod((path + suffix).c_str(), mode), 0) << suffix;
  };
  setModes(0444);
  const testing_support::TestProcess reader = testing_support::StartProcess(
      [&] {
        if (!KeepToFileModes()) return 3;
        DWORD error = ERROR_SUCCESS;
        const auto hive = CRegistryHive::Open(path, 0644, 0755, &error);
        if (!hive) return 1;
        if (hive->IsWritable()) return 4;
        CRegistryHive::KeyId key = 0;
        return hive->Read([&] { return hive->FindChild(CRegistryHive::kRootKey, u"Printers", &key); }) == ERROR_SUCCESS
                   ? 0
                   : 2;
      },
      false);
  ASSERT_GT(reader.pid, 0);
  // Once the reader holds the index as in use too, or has ended, the other
  // process goes on opening the hive and rebuilds the index.
  const auto readerHoldsIndex = [&] {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kIndexInUseByte;
    probe.l_len = 1;
    return fcntl(index, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid == reader.pid;
  };
  const auto readerEnded = [&] {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(reader.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
  };
  while (!readerHoldsIndex() && !readerEnded()) usleep(1000);
  setModes(0644);
  close(index);
  DWORD error = ERROR_SUCCESS;
  const auto rebuilder = CRegistryHive::Open(path, 0644, 0755, &error);
  ASSERT_NE(rebuilder, nullptr) << error;
  EXPECT_EQ(testing_support::WaitForProcess(reader), 0)
      << "1: the reader did not open the hive; 2: it could not read it; 3: root kept its right to write; "
         "4: it may write";
}

// A process that may only read a hive, in a folder it may not write,
// whose index another process that has begun to open the hive has emptied
// and does not rebuild within the wait, finds the hive locked by that
// process and says so, not that it may not read it ("Permission denied",
// for the folder it may not write, where it would make the index were it
// the first). The reader is the user nobody's process; the wait is the
// hive's own, as long as a writer waits for a lock.
TEST(RegistryHive, AReaderThatMayNotWriteFindsTheHiveLockedWhileAnotherProcessRebuildsTheIndex) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  constexpr uid_t kNobody = 65534;
  const testing_support::ScratchFolder root("hive-locked");
  const std::filesystem::path folder = root.Path() / "registry";
  const std::string path = (folder / "machine.db").string();
  for (std::filesystem::path up = root.Path(); up != testing_support::TestOutputFolder().parent_path();
       up = up.parent_path()) {
    std::filesystem::permissions(up, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  }
  // (Its files are readable by every user.)
  const int index = EmptiedIndexOfAHiveLeftOpen(path, u"Software");
  ASSERT_GE(index, 0) << std::strerror(errno);
  const std::string told = testing_support::OutputOfChild([&] {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return std::string("cannot become the user nobody");
    if (access(folder.c_str(), W_OK) == 0) return std::string("the folder may be written");
    setenv("KAVELO_ROOT", root.Path().c_str(), 1);
    RegistryCloseHives();
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key);
    return std::to_string(opened) + ": " + RegistryHiveFailureInWords(HKEY_LOCAL_MACHINE, "the printer settings");
  });
  close(index);
  EXPECT_EQ(told, "2: cannot read the printer settings in " + path + ": it is locked by another process");
}

}  // namespace

namespace {

// A machine hive that cannot be used says why and where (its file), beside
// the "not found" and "access denied" its callers expect; a key that is
// simply not there is no failure of the hive.
TEST(RegistryHiveFailure, AHiveThatCannotBeUsedSaysWhyAndWhere) {
  const std::string oldRoot = std::getenv("KAVELO_ROOT") ? std::getenv("KAVELO_ROOT") : "";
  const testing_support::ScratchFolder root("machine");
  const std::filesystem::path folder = root.Path() / "registry";
  const struct {
    const char* name;
    std::function<void()> make;
    DWORD error;
    const char* reason;  // the system's, which the error alone may not tell
  } cases[] = {
      // A hive whose file lies on a full disk.
      {"a full disk",
       [&] {
         std::filesystem::create_directories(folder);
         std::filesystem::create_symlink("/dev/full", folder / "machine.db");
       },
       ERROR_DISK_FULL, "No space left on device"},
      {"a file for its folder", [&] { std::ofstream(folder) << "x"; }, ERROR_PATH_NOT_FOUND, "Not a directory"},
  };
  setenv("KAVELO_ROOT", root.Path().c_str(), 1);
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder);
    c.make();
    RegistryCloseHives();
    HKEY key = nullptr;
    std::string place, reason;
    bool write = true;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Ondix", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << c.name;
    EXPECT_EQ(RegistryHiveFailure(HKEY_LOCAL_MACHINE, &place, &write, &reason), c.error) << c.name;
    EXPECT_EQ(place, (folder / "machine.db").string()) << c.name;
    EXPECT_FALSE(write) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Ondix", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_ACCESS_DENIED)
        << c.name;
    EXPECT_EQ(RegistryHiveFailure(HKEY_LOCAL_MACHINE, &place, &write), c.error) << c.name;
    EXPECT_TRUE(write) << c.name;
    // The user hive has nothing to do with it.
    EXPECT_EQ(RegistryHiveFailure(HKEY_CURRENT_USER, nullptr, nullptr), ERROR_SUCCESS) << c.name;
  }
  // A hive that works answers a missing key as missing, and forgets the
  // failure before.
  std::filesystem::remove_all(folder);
  RegistryCloseHives();
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\NoSuchKey", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegistryHiveFailure(HKEY_LOCAL_MACHINE, nullptr, nullptr), ERROR_SUCCESS);
  if (oldRoot.empty()) {
    unsetenv("KAVELO_ROOT");
  } else {
    setenv("KAVELO_ROOT", oldRoot.c_str(), 1);
  }
  RegistryCloseHives();
}

// A machine hive that the system fails otherwise than by a right this
// process lacks, or whose file is damaged, says why in the system's words
// or the database's, beside the "not found" and "access denied" its callers
// expect: no file number left as a hive that is there is opened for
// writing, by this layer or by the database (taken for one this process
// may only read, whose writes failed with "Permission denied"), a damaged
// file and an input/output error as a
// value is written (told without a reason). Each in a process of its own,
// whose calls of the system fail so for good.
TEST(RegistryHiveFailure, AHiveTheSystemFailsSaysWhyInItsWords) {
  const testing_support::ScratchFolder root("machine-why");
  const std::filesystem::path folder = root.Path() / "registry";
  const std::string file = (folder / "machine.db").string();
  const auto fail = [](long call, int error, int argument = -1, std::uint64_t value = 0) {
    return [=] { return testing_support::FailCalls(call, error, argument, value); };
  };
  const auto makeHive = [&] {
    DWORD error = ERROR_SUCCESS;
    ASSERT_NE(CRegistryHive::Open(file, 0644, 0755, &error), nullptr) << error;
  };
  const struct {
    const char* name;
    std::function<void()> make;
    bool openedFirst;               // the hive is open before the calls fail
    std::function<bool()> failing;  // false: no seccomp filter
    bool write;                     // the call that fails writes a key
    std::string told;
  } cases[] = {
      {"no file number as it is opened for writing", makeHive, false,
       fail(SYS_openat, EMFILE, 2, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC), true,
       "write: 5; error 4 of a write in " + file + ": Too many open files"},
      // (Which the database opens for reading alone, where it cannot for
      // writing.)
      {"no file number as the database opens it for writing", makeHive, false,
       fail(SYS_openat, EMFILE, 2, O_RDWR | O_NOFOLLOW | O_CLOEXEC), true,
       "write: 5; error 4 of a write in " + file + ": Too many open files"},
      // (Which the database opens for reading alone, where it cannot for
      // writing, and then refuses to write into.)
      {"no file number as the database opens its log for writing",
       [&] {
         makeHive();
         std::ofstream(file + "-wal");
         std::ofstream(file + "-shm");
       },
       false,
       fail(SYS_openat, EMFILE, 2, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC), true,
       "write: 5; error 4 of a write in " + file + ": Too many open files"},
      {"a damaged file", [&] { std::ofstream(file, std::ios::binary) << std::string(8192, '\x5A'); }, false,
       [] { return true; }, false, "read: 13; error 13 of a read in " + file + ": it is damaged"},
      {"an input/output error as a value is written", [] {}, true, fail(SYS_pwrite64, EIO), true,
       "write: 29; error 29 of a write in " + file + ": Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    c.make();
    const std::string told = testing_support::OutputOfChild([&] {
      setenv("KAVELO_ROOT", root.Path().c_str(), 1);
      RegistryCloseHives();
      HKEY key = nullptr;
      if (c.openedFirst && RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key) != ERROR_FILE_NOT_FOUND) {
        return std::string("not opened");
      }
      if (!c.failing()) return std::string("skip");
      const LSTATUS result =
          c.write ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Ondix", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key, nullptr)
                  : RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Ondix", 0, KEY_READ, &key);
      std::string place, reason;
      bool write = false;
      const DWORD error = RegistryHiveFailure(HKEY_LOCAL_MACHINE, &place, &write, &reason);
      return std::string(c.write ? "write: " : "read: ") + std::to_string(result) + "; error " +
             std::to_string(error) + " of a " + (write ? "write" : "read") + " in " + place + ": " + reason;
    });
    if (told == "skip") GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(told, c.told);
  }
}

}  // namespace
