/*
 * Checks how a caller's DEVMODE is merged with the driver's current settings, and when a buffer
 * counts as the driver's own. The tests start from one patterned reference buffer, change single
 * fields in it or convert a caller's buffer against it, and compare the result by raw byte
 * offsets. The last test sends such buffers through the spooler: it installs a printer with a
 * stored DEVMODE, reads its information back and tries to take the settings. That test replaces
 * the registry's print tree and needs XDG_DATA_HOME to be set.
 */
#include "driver/ui/settings/DriverDevMode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "driver/ui/settings/PrinterInfo2.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"

namespace {

// A current driver buffer with recognisable contents.
std::vector<BYTE> CurrentSettings() {
  std::vector<BYTE> b(kDriverDevModeSize, 0);
  // Neighbouring bytes differ and the pattern repeats after 256 bytes, so a block copied from a
  // slightly wrong offset shows up in the comparisons below.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<BYTE>(i * 7 + 1);
  StoreLE16(&b[64], kDriverSpecVersion);
  StoreLE16(&b[66], kDriverDriverVersion);
  StoreLE16(&b[68], kDriverPublicSize);
  StoreLE16(&b[70], kDriverExtraSize);
  const char16_t name[] = u"KV Disc Printer";
  // The whole 64-byte name field is cleared first, as otherwise pattern bytes would remain behind
  // the terminator.
  std::memset(&b[224], 0, 64);
  std::memcpy(&b[224], name, sizeof(name));
  StoreLE16(&b[220], kDriverPrivateVersion);
  // The private version stands in two places, at 220 and at 1014, and the ownership test below
  // changes each of them separately.
  StoreLE16(&b[1014], kDriverPrivateVersion);
  return b;
}

TEST(DriverDevMode, A212ByteDevModeGivesItsPublicFieldsUpToReserved2AndItsPrivateDataFromByte212) {
  const std::vector<BYTE> current = CurrentSettings();
  std::vector<BYTE> caller(212 + 40, 0);
  for (std::size_t i = 0; i < caller.size(); ++i) caller[i] = static_cast<BYTE>(0xA0 + i % 50);
  const char16_t device[] = u"Caller device";
  std::memset(&caller[0], 0, 64);
  std::memcpy(&caller[0], device, sizeof(device));
  // The word at 68 is the public size and the one at 70 the private size, so this caller's private
  // data covers bytes 212 to 251.
  StoreLE16(&caller[68], 212);
  StoreLE16(&caller[70], 40);

  std::vector<BYTE> target(kDriverDevModeSize, 0);
  ASSERT_TRUE(ConvertCallerDevMode(current.data(), caller.data(), target.data()));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(target.data())), u"Caller device");
  // Every raw public field from dmSpecVersion to dmReserved2 (ends at 212)
  // comes from the caller, except the form name, which is a bounded copy.
  EXPECT_EQ(0, std::memcmp(&target[64], &caller[64], 102 - 64));
  // The form name takes the 64 bytes from 102 to 165, so the raw comparison resumes at 166.
  EXPECT_EQ(0, std::memcmp(&target[166], &caller[166], 212 - 166));
  // dmPanningWidth and dmPanningHeight lie beyond 212 and keep their values.
  EXPECT_EQ(0, std::memcmp(&target[212], &current[212], 8));
  // The private data starts at the caller's dmSize.
  EXPECT_EQ(0, std::memcmp(&target[220], &caller[212], 40));
  // The 40 private bytes land at 220 to 259; from 260 on the current settings must still stand.
  EXPECT_EQ(0, std::memcmp(&target[260], &current[260], kDriverDevModeSize - 260));
}

TEST(DriverDevMode, NamesAreCutTo31CharactersAndTerminated) {
  const std::vector<BYTE> current = CurrentSettings();
  std::vector<BYTE> caller(220, 0);
  // All 32 characters are filled and no terminator is left, so the conversion has to make room for
  // one itself.
  for (int i = 0; i < 32; ++i) StoreLE16(&caller[2 * i], u'A' + i % 26);
  for (int i = 0; i < 32; ++i) StoreLE16(&caller[102 + 2 * i], u'a' + i % 26);
  StoreLE16(&caller[68], 220);
  std::vector<BYTE> target(kDriverDevModeSize);
  ASSERT_TRUE(ConvertCallerDevMode(current.data(), caller.data(), target.data()));
  EXPECT_EQ(LoadLE16(&target[62]), 0);
  // Index 30 is the last character kept: 30 % 26 is 4, which gives 'E'.
  EXPECT_EQ(LoadLE16(&target[60]), u'A' + 30 % 26);
  EXPECT_EQ(LoadLE16(&target[102 + 62]), 0);
}

TEST(DriverDevMode, ATooShortCallerContributesNothing) {
  const std::vector<BYTE> current = CurrentSettings();
  // 63 is one byte less than the device name field needs. The call reports FALSE, yet the target
  // still receives the complete current settings.
  for (WORD size : {0, 63}) {
    std::vector<BYTE> caller(220, 0x55);
    StoreLE16(&caller[68], size);
    std::vector<BYTE> target(kDriverDevModeSize, 0);
    EXPECT_FALSE(ConvertCallerDevMode(current.data(), caller.data(), target.data()));
    EXPECT_EQ(target, current);
  }
}

TEST(DriverDevMode, OwnBufferNeedsEveryIdentifyingValue) {
  const std::vector<BYTE> current = CurrentSettings();
  EXPECT_TRUE(IsOwnDriverDevMode(current.data(), current.data()));
  struct Change {
    std::size_t offset;
    WORD value;
  };
  // Each row spoils one identifying word and leaves the others valid. Changing 'K' to 'k' shows
  // that the name is compared with regard to case.
  for (const Change& c : {Change{64, 0x400}, Change{66, 0x511}, Change{68, 212}, Change{70, 100},
                          Change{224, u'k'}, Change{220, 0x1001}, Change{1014, 0x0FFF}}) {
    std::vector<BYTE> candidate = current;
    StoreLE16(&candidate[c.offset], c.value);
    EXPECT_FALSE(IsOwnDriverDevMode(candidate.data(), current.data())) << "offset " << c.offset;
  }
}

}  // namespace

namespace {

// A printer whose stored DEVMODE is the given buffer.
HANDLE InstallPrinterWith(std::vector<BYTE>& devMode) {
  // The helper runs twice in one test, so the printer and driver registered by the earlier call
  // are removed first.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
  const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "devmode-driver";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "driver.so") << "stand-in";
  std::ofstream(folder / "data.ini") << "[x]\n";
  // These strings must stay alive until AddPrinterDriverW returns, because the driver record holds
  // plain pointers into them.
  const WString driverPath = Utf8ToUtf16((folder / "driver.so").string());
  const WString dataPath = Utf8ToUtf16((folder / "data.ini").string());
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(u"KV Disc Printer");
  driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
  driver.pDataFile = const_cast<LPWSTR>(dataPath.c_str());
  driver.pConfigFile = const_cast<LPWSTR>(driverPath.c_str());
  EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver)));
  PORT_INFO_1W port{const_cast<LPWSTR>(u"/tmp/kavelo-devmode-port.prn")};
  AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(kLocalPortMonitor));
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Disc");
  info.pPortName = port.pName;
  info.pDriverName = driver.pName;
  info.pDevMode = reinterpret_cast<DEVMODEW*>(devMode.data());
  return AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
}

TEST(DriverDevMode, ThePrintersStoredBufferIsTakenOnlyWhenItIsTheDriversOwn) {
  std::vector<BYTE> stored = CurrentSettings();
  // The pattern gives 0xAD at this offset (500 * 7 + 1 = 3501, modulo 256), so 0x5A identifies the
  // stored buffer.
  stored[500] = 0x5A;
  HANDLE printer = InstallPrinterWith(stored);
  ASSERT_NE(printer, nullptr);
  std::vector<BYTE> current(kDriverDevModeSize, 0);
  EXPECT_FALSE(TakePrinterDriverDevMode(ReadPrinterInfo2(printer), u"Another Driver", current.data()));
  EXPECT_EQ(current[500], 0);
  ASSERT_TRUE(TakePrinterDriverDevMode(ReadPrinterInfo2(printer), u"KV Disc Printer", current.data()));
  EXPECT_EQ(current[500], 0x5A);
  ClosePrinter(printer);

  std::vector<BYTE> foreign = CurrentSettings();
  // Name and sizes still match here; the driver version alone makes the buffer foreign.
  StoreLE16(&foreign[66], 0x500);
  printer = InstallPrinterWith(foreign);
  ASSERT_NE(printer, nullptr);
  std::vector<BYTE> untouched(kDriverDevModeSize, 0);
  EXPECT_FALSE(TakePrinterDriverDevMode(ReadPrinterInfo2(printer), u"KV Disc Printer", untouched.data()));
  ClosePrinter(printer);
}

}  // namespace
