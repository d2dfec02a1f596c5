// Printer initialisation: the printer data and registry values a printer
// of the driver gets when it is installed or upgraded, and what a reset
// removes.

#include <gtest/gtest.h>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/PrinterInfoAccess.h"
#include "driver/ui/ddi/exports/PrinterInitialization.h"
#include "driver/ui/ddi/tests/DdiTestPrinter.h"
#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

// Runs the printer initialisation on a test printer and reads back what it stored. Make installs a
// printer of the given model and puts two keys into its driver.ini, which come back as the
// SPLUserModePrinterDriver printer data and the correction-profile path. The tests call
// InitializePrinter directly or go through DrvUpgradePrinter, and read registry values by the
// numeric ids below. Values meant to survive the initialisation have to be written between Make
// and that call.
constexpr DWORD kTempFilePath = 103, kFilesPath = 105, kPmFlag = 107, kCutter = 115, kPlaten = 121,
                kCorrectionProfile = 126, kSilent = 127;

class PrinterInitializationTest : public testing::Test {
 protected:
  void Make(const std::string& modelFields) {
    printer = std::make_unique<DdiTestPrinter>("", TestModel(modelFields));
    const WString data = printer->Path("driver.ini");
    WritePrivateProfileStringW(kDriverInfoSection, u"UMDModuleNT4", u"libpravspl.so", data.c_str());
    WritePrivateProfileStringW(kDriverInfoSection, u"KVFRES", u"face.dat", data.c_str());
  }
  std::u16string Text(DWORD id) {
    SettingsPtr settings = printer->Create();
    WCHAR text[260] = {};
    DWORD size = sizeof text;
    // The result is ignored: the buffer starts zeroed, so a read that writes nothing gives an
    // empty string.
    GetRegistryValueById(settings.get(), nullptr, nullptr, id, text, &size, 0);
    return text;
  }
  std::unique_ptr<DdiTestPrinter> printer;
};

TEST_F(PrinterInitializationTest, PrinterDataAndRegistryValuesByModelFeatures) {
  struct Case {
    const char* model;
    LONG cbt, silent, platen, cutter;
  };
  // -99 stands for a value that does not exist, as opposed to one stored as 0. The second model
  // gets 0 for silent, platen and cutter but no CBT entry; the model without features gets none of
  // the four.
  const Case cases[] = {
      {"flags20=0x2000020 flags24=0x50 flags28=0x30", 1, 1, 3, 1},
      {"flags20=0x1000000 flags24=0x08 flags28=0x10", -99, 0, 0, 0},
      {"", -99, -99, -99, -99},
  };
  for (const Case& c : cases) {
    Make(c.model);
    ASSERT_TRUE(InitializePrinter(printer->Handle())) << c.model;
    EXPECT_EQ(printer->PrinterData(u"SPLUserModePrinterDriver"), u"libpravspl.so") << c.model;
    DWORD cbt = 0, type = 0, needed = 0;
    const bool hasCbt = GetPrinterDataW(printer->Handle(), const_cast<LPWSTR>(u"CBT Enable"), &type,
                                        reinterpret_cast<BYTE*>(&cbt), 4, &needed) == ERROR_SUCCESS;
    EXPECT_EQ(hasCbt ? static_cast<LONG>(cbt) : -99, c.cbt) << c.model;
    EXPECT_EQ(printer->Dword(kSilent), c.silent) << c.model;
    EXPECT_EQ(printer->Dword(kPlaten), c.platen) << c.model;
    EXPECT_EQ(printer->Dword(kCutter), c.cutter) << c.model;
    EXPECT_EQ(printer->Dword(kPmFlag) & 0xFFFF, 1) << c.model;
    const std::u16string files = Text(kFilesPath);
    ASSERT_FALSE(files.empty()) << c.model;
    EXPECT_EQ(files.back(), u'/') << c.model;
    EXPECT_EQ(Text(kCorrectionProfile), printer->Path("face.dat")) << c.model;
  }
}

TEST_F(PrinterInitializationTest, StoredValuesStayAndAResetRemovesThem) {
  Make("flags28=0x30");
  const WORD pm = 5;
  // The value is two bytes long, so the checks mask the Dword result with 0xFFFF. With nothing
  // stored the initialisation writes 1, so a 5 afterwards is the earlier value.
  printer->SetValue(kPmFlag, REG_BINARY, &pm, sizeof pm);
  const DWORD cutter = 0;
  printer->SetValue(kCutter, REG_DWORD, &cutter, sizeof cutter);
  const std::u16string temp = u"/tmp/elsewhere";
  // The size counts bytes with the terminator: 14 characters and one more give 30.
  printer->SetValue(kTempFilePath, REG_SZ, temp.c_str(), static_cast<DWORD>((temp.size() + 1) * 2));
  ASSERT_TRUE(InitializePrinter(printer->Handle()));
  EXPECT_EQ(printer->Dword(kPmFlag) & 0xFFFF, 5);
  EXPECT_EQ(printer->Dword(kCutter), 0);
  SettingsPtr settings = printer->Create();
  EXPECT_TRUE(ResetDriverRegistryValues(printer->Handle(), settings.get()));
  // Read with QueryValue instead of Text, because Text drops the return code. The temporary path
  // goes too, although it was stored before the initialisation.
  for (DWORD id : {kTempFilePath, kFilesPath}) {
    WCHAR text[260] = {};
    DWORD size = sizeof text;
    EXPECT_NE(settings->QueryValue(nullptr, nullptr, id, text, &size, 0), ERROR_SUCCESS) << "id " << id;
  }
  // The registry layer deletes no "PMFlag": the user's value stays.
  EXPECT_EQ(printer->Dword(kPmFlag) & 0xFFFF, 5);
  EXPECT_TRUE(printer->HasValue(kCutter));
}

TEST_F(PrinterInitializationTest, AnUpgradeInitialisesAndMergesTheStoredDevMode) {
  Make("");
  WCHAR name[] = u"Test Disc Printer";
  DRIVER_UPGRADE_INFO_1 upgrade{name, nullptr};
  SetLastError(0);
  EXPECT_FALSE(DrvUpgradePrinter(2, reinterpret_cast<BYTE*>(&upgrade)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DrvUpgradePrinter(1, nullptr));
  // No stored DEVMODE: the initialisation runs all the same.
  EXPECT_FALSE(DrvUpgradePrinter(1, reinterpret_cast<BYTE*>(&upgrade)));
  // The return value alone would hide this: the call above gives FALSE, yet the flag has been
  // written.
  EXPECT_TRUE(printer->HasValue(kPmFlag));

  Bytes stored = printer->DevMode();
  AsDevMode(stored)->dmCopies = 6;
  LockedPtr<BYTE> info = GetPrinterInfoAlloc(printer->Handle(), 2);
  ASSERT_TRUE(info);
  // The fetched buffer is reused with pDevMode turned to the test's own DEVMODE, so stored has to
  // stay alive until SetPrinterW returns.
  reinterpret_cast<PRINTER_INFO_2W*>(info.get())->pDevMode = AsDevMode(stored);
  ASSERT_TRUE(SetPrinterW(printer->Handle(), 2, info.get(), 0));
  EXPECT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<BYTE*>(&upgrade)));
  // Fetched again because the old buffer still points at stored and would show 6 copies whatever
  // the upgrade did.
  info = GetPrinterInfoAlloc(printer->Handle(), 2);
  const DEVMODEW* upgraded = AsPrinterInfo2(info)->pDevMode;
  ASSERT_NE(upgraded, nullptr);
  EXPECT_EQ(upgraded->dmCopies, 6);
  EXPECT_EQ(upgraded->dmDriverExtra, 796);
}

}  // namespace
