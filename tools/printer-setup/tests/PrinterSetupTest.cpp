#include "tools/printer-setup/PrinterSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/Registry.h"

namespace fs = std::filesystem;

namespace {

// The shipped data files, with stand-ins for the driver modules that the
// test does not build.
class PrinterSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    folder = fs::path(std::getenv("XDG_DATA_HOME")) / "shipped-driver";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"discjet-d1.ini", "discjet-d1.cfg", "discjet-presets.def", "pravuires.bin"})
      fs::copy_file(fs::path(KAVELO_DRIVER_DATA_DIR) / name, folder / name);
    for (const char* name : {"libpravgfx.so", "libpravui.so", "libpravreg.so"}) std::ofstream(folder / name) << name;
  }
  fs::path folder;
};

TEST_F(PrinterSetupTest, InstallsTheDriverAndAPrinterThatOpens) {
  std::string message;
  ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Ondix DiscJet D1"), &printer, nullptr));
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed));
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  const fs::path dataFile = Utf16ToUtf8(info->pDataFile);
  EXPECT_EQ(dataFile.filename(), "discjet-d1.ini");
  // The model file, the registry module, the user-interface resources and
  // the base preset file travel with the data file.
  for (const char* name : {"discjet-d1.cfg", "libpravreg.so", "pravuires.bin", "discjet-presets.def"})
    EXPECT_TRUE(fs::exists(dataFile.parent_path() / name)) << name;
  ClosePrinter(printer);
  EXPECT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u);  // again: nothing to do
}

TEST_F(PrinterSetupTest, SaysWhichFileIsMissing) {
  fs::remove(folder / "libpravui.so");
  std::string message;
  EXPECT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), ERROR_FILE_NOT_FOUND);
  EXPECT_NE(message.find("libpravui.so"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(PrinterSetupTest, TheWholeDriverTravelsWithItsProgramsStillPrograms) {
  for (const char* name : {"libpravspl.so", "libpravjc.so", "libpravmeter.so", "kavelo-progress", "kavelo-preprint"}) {
    std::ofstream(folder / name) << name;
  }
  for (const char* program : {"kavelo-progress", "kavelo-preprint"}) {
    fs::permissions(folder / program, fs::perms::owner_all);
  }
  std::string message;
  ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Ondix DiscJet D1"), &printer, nullptr));
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed));
  const fs::path installed = fs::path(Utf16ToUtf8(reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data())->pDataFile)).parent_path();
  ClosePrinter(printer);
  for (const char* name : {"libpravspl.so", "libpravjc.so", "libpravmeter.so"}) {
    EXPECT_TRUE(fs::exists(installed / name)) << name;
  }
  for (const char* program : {"kavelo-progress", "kavelo-preprint"}) {
    ASSERT_TRUE(fs::exists(installed / program)) << program;
    EXPECT_NE(fs::status(installed / program).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
  }
}

}  // namespace
