/*
 * Checks the registry module from outside, as the driver uses it: the fixture loads the built
 * library for each test, and every entry is fetched by ordinal and cast to a signature written out
 * in the test. The tests cover the ordinal table, a round trip through the wide entries, narrow
 * reads of wide data, and the locked root. They write to real keys under SOFTWARE\Ondix and do not
 * delete them, so each must also pass when its key exists already.
 */
#include <gtest/gtest.h>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/registry/Registry.h"

namespace {

class RegistryUtility : public testing::Test {
 protected:
  void SetUp() override {
    // The path comes from the build as a macro, so the library just built is the one loaded.
    module = LoadLibraryA(PRAVREG_MODULE_PATH);
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override { FreeLibrary(module); }
  // The cast is unchecked: Fn must match the entry's declaration in RegistryUtility.h exactly, or
  // the call passes its arguments wrongly.
  template <typename Fn>
  Fn Entry(WORD ordinal) {
    return reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
  }
  HMODULE module = nullptr;
};

TEST_F(RegistryUtility, EveryOrdinalTheDriverBindsIsThere) {
  // EXPECT rather than ASSERT lets the loop go on, so one run names every missing ordinal.
  for (WORD ordinal = 1; ordinal <= 20; ++ordinal)
    EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(21)), nullptr);
}

TEST_F(RegistryUtility, EntriesActLikeTheRegistryCalls) {
  using Create = LONG (*)(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, DWORD, const SECURITY_ATTRIBUTES*, HKEY*, DWORD*);
  using Set = LONG (*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
  using Query = LONG (*)(HKEY, LPCWSTR, DWORD*, DWORD*, BYTE*, DWORD*);
  using Close = LONG (*)(HKEY);
  using Open = LONG (*)(HKEY, LPCWSTR, DWORD, DWORD, HKEY*);
  HKEY key = nullptr;
  ASSERT_EQ(Entry<Create>(2)(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD v = 42;
  EXPECT_EQ(Entry<Set>(15)(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
  // Closed and opened again below, so that the value is read through a new handle and not the one
  // that wrote it.
  EXPECT_EQ(Entry<Close>(7)(key), ERROR_SUCCESS);
  HKEY missing = nullptr;
  EXPECT_EQ(Entry<Open>(4)(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\Absent", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(Entry<Open>(4)(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\Test", 0, KEY_READ, &key), ERROR_SUCCESS);
  // size goes in as the room in read, 4 bytes for a DWORD.
  DWORD read = 0, size = 4, type = 0;
  EXPECT_EQ(Entry<Query>(11)(key, u"V", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, 42u);
  EXPECT_EQ(type, REG_DWORD);
  Entry<Close>(7)(key);
}

// Stores one string through the wide entries, then reads it back as narrow text by name, and by
// index in both forms.
TEST_F(RegistryUtility, NarrowEntriesAndValueEnumerationReadWhatTheWideOnesWrote) {
  using Create = LONG (*)(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, DWORD, const SECURITY_ATTRIBUTES*, HKEY*, DWORD*);
  using SetW = LONG (*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
  using OpenA = LONG (*)(HKEY, LPCSTR, DWORD, DWORD, HKEY*);
  using QueryA = LONG (*)(HKEY, LPCSTR, DWORD*, DWORD*, BYTE*, DWORD*);
  using EnumW = LONG (*)(HKEY, DWORD, LPWSTR, DWORD*, DWORD*, DWORD*, BYTE*, DWORD*);
  using EnumA = LONG (*)(HKEY, DWORD, LPSTR, DWORD*, DWORD*, DWORD*, BYTE*, DWORD*);
  using Close = LONG (*)(HKEY);
  HKEY key = nullptr;
  ASSERT_EQ(Entry<Create>(2)(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\Narrow", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
            ERROR_SUCCESS);
  const WCHAR text[] = u"abc";
  // sizeof text is 8: three characters and the terminator, two bytes each.
  EXPECT_EQ(Entry<SetW>(15)(key, u"First", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  Entry<Close>(7)(key);

  ASSERT_EQ(Entry<OpenA>(3)(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ondix\\Narrow", 0, KEY_READ, &key), ERROR_SUCCESS);
  char narrow[16] = {};
  DWORD size = sizeof narrow;
  EXPECT_EQ(Entry<QueryA>(10)(key, "First", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size), ERROR_SUCCESS);
  EXPECT_STREQ(narrow, "abc");
  char name[16] = {};
  DWORD nameChars = 16;
  // The query above has overwritten size with the length of the value, so the full room is set
  // again.
  size = sizeof narrow;
  EXPECT_EQ(Entry<EnumA>(16)(key, 0, name, &nameChars, nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "First");
  WCHAR wideName[16] = {};
  WCHAR wide[16] = {};
  // Again both are reset, as the narrow enumeration left the lengths it found; the name's room is
  // in characters, the data's in bytes.
  nameChars = 16;
  size = sizeof wide;
  EXPECT_EQ(Entry<EnumW>(17)(key, 0, wideName, &nameChars, nullptr, nullptr, reinterpret_cast<BYTE*>(wide), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(wide), u"abc");
  nameChars = 16;
  size = sizeof wide;
  // The key holds the single value First, so index 1 is already past the end.
  EXPECT_EQ(Entry<EnumW>(17)(key, 1, wideName, &nameChars, nullptr, nullptr, reinterpret_cast<BYTE*>(wide), &size),
            ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(Entry<Close>(7)(key), ERROR_SUCCESS);
}

TEST_F(RegistryUtility, TheLockedRootHandsBackItsMutex) {
  using OpenLocked = HANDLE (*)(DWORD, HANDLE*, DWORD*);
  HANDLE mutex = nullptr;
  DWORD disposition = 0;
  HANDLE root = Entry<OpenLocked>(20)(0x20006, &mutex, &disposition);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(mutex, nullptr);
  // Either answer will do, as an earlier run may have left the root key behind.
  EXPECT_TRUE(disposition == REG_CREATED_NEW_KEY || disposition == REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(RegCloseKey(static_cast<HKEY>(root)), ERROR_SUCCESS);
  // Releasing succeeds only for the thread that owns the mutex, which shows that the entry handed
  // it back locked.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(CloseHandle(mutex));
  // With nowhere to put the mutex the entry gives up before it takes the lock, so nothing is left
  // to release.
  EXPECT_EQ(Entry<OpenLocked>(20)(0x20006, nullptr, nullptr), nullptr);
}

}  // namespace
