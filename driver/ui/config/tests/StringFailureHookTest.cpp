/*
 * Checks that a failing string function stops the process with SIGTRAP when bit 0 of the registry
 * value ODDRV_DEBUG is set, and otherwise just returns. The switch must be written before the
 * process's first string failure.
 */
#include "driver/ui/config/strings/StringFailureHook.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"

namespace {

void SetDebugSwitch(DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Ondix\\PRINTER", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"ODDRV_DEBUG", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Each case runs in a fresh process, since the switch is read once per
// process.
class StringFailureHook : public testing::Test {
 protected:
  // The threadsafe style starts the test program anew for each death test, so the child reads the
  // switch itself.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StringFailureHook, BreaksAtEveryFailureWhenBitZeroIsSet) {
  SetDebugSwitch(1);
  WCHAR buf[2];
  EXPECT_EXIT(SafeStrCopyW(buf, 2, u"abc"), testing::KilledBySignal(SIGTRAP), "");
  EXPECT_EXIT(OnStringError(), testing::KilledBySignal(SIGTRAP), "");
}

TEST_F(StringFailureHook, NeverBreaksWithoutBitZero) {
  // 2 sets bit 1 and leaves bit 0 clear. Exit code 0 then proves that both truncating calls
  // returned and left "a".
  SetDebugSwitch(2);
  EXPECT_EXIT(
      {
        WCHAR buf[2];
        SafeStrCopyW(buf, 2, u"abc");
        SafeStrCatW(buf, 2, u"abc");
        std::exit(SafeStrLenW(buf, 2) == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
