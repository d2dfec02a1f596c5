#include "tools/printer-setup/PrinterSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/base/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/Registry.h"

namespace fs = std::filesystem;

namespace {

// The shipped data files, with modules that stand in for the driver's
// graphics and configuration modules, and the real registry utility.
class PrinterSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    folder = fs::path(std::getenv("XDG_DATA_HOME")) / "shipped-driver";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"discjet-d1.ini", "discjet-d1.cfg", "discjet-presets.def", "pravuires.bin"})
      fs::copy_file(fs::path(KAVELO_DRIVER_DATA_DIR) / name, folder / name);
    fs::copy_file(STAND_IN_GRAPHICS_MODULE, folder / "libpravgfx.so");
    fs::copy_file(STAND_IN_CONFIGURATION_MODULE, folder / "libpravui.so");
    fs::copy_file(PRAVREG_MODULE, folder / "libpravreg.so");
  }
  static bool PrinterInstalled() {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(u"Ondix DiscJet D1"), &printer, nullptr)) return false;
    ClosePrinter(printer);
    return true;
  }
  fs::path folder;
};

TEST_F(PrinterSetupTest, InstallsTheDriverAndAPrinterThatOpensAndSaysWhatItDid) {
  std::string message;
  ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  EXPECT_NE(message.find("installed the driver \"Ondix DiscJet D1\""), std::string::npos) << message;
  EXPECT_NE(message.find("libpravreg.so"), std::string::npos) << message;
  EXPECT_NE(message.find("discjet-d1.prn"), std::string::npos) << message;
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
  EXPECT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u);
  EXPECT_EQ(message, "the printer \"Ondix DiscJet D1\" is installed already");
}

// Every file is checked before anything is registered; the message names
// the file and what is wrong with it.
TEST_F(PrinterSetupTest, AnythingMissingEmptyOrForeignIsRefusedBeforeAnythingIsRegistered) {
  auto write = [this](const char* name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
  };
  const struct {
    const char* name;
    std::function<void()> damage;
    DWORD error;
    std::string said;
  } cases[] = {
      {"no folder", [this] { fs::remove_all(folder); }, ERROR_PATH_NOT_FOUND, "No such file or directory"},
      {"a file for the folder", [this] { fs::remove_all(folder), std::ofstream(folder) << "x"; }, ERROR_DIRECTORY,
       "Not a directory"},
      {"an empty folder", [this] { fs::remove_all(folder), fs::create_directories(folder); }, ERROR_FILE_NOT_FOUND,
       "discjet-d1.ini: No such file or directory"},
      {"no configuration module", [this] { fs::remove(folder / "libpravui.so"); }, ERROR_FILE_NOT_FOUND,
       "libpravui.so: No such file or directory"},
      {"an empty graphics module", [&] { write("libpravgfx.so", ""); }, ERROR_BAD_FORMAT, "libpravgfx.so: the file is empty"},
      {"random bytes for the graphics module", [&] { write("libpravgfx.so", std::string(300, '\x7f')); },
       ERROR_BAD_EXE_FORMAT, "libpravgfx.so: not a module that loads"},
      {"random bytes for the configuration module", [&] { write("libpravui.so", std::string(300, '\x7f')); },
       ERROR_BAD_EXE_FORMAT, "libpravui.so: not a module that loads"},
      {"a graphics module without its entry points",
       [this] {
         fs::copy_file(STAND_IN_CONFIGURATION_MODULE, folder / "libpravgfx.so", fs::copy_options::overwrite_existing);
       },
       ERROR_PROC_NOT_FOUND, "libpravgfx.so: the module has no entry point DrvEnableDriver"},
      {"random bytes for the data file", [&] { write("discjet-d1.ini", std::string(300, '\x01')); }, ERROR_BAD_FORMAT,
       "discjet-d1.ini: not a driver data file"},
      {"an empty model file", [&] { write("discjet-d1.cfg", ""); }, ERROR_BAD_FORMAT, "discjet-d1.cfg: the file is empty"},
      {"random bytes for a companion module", [&] { write("libpravreg.so", "not a module"); }, ERROR_BAD_EXE_FORMAT,
       "libpravreg.so: not a module that loads"},
  };
  for (const auto& c : cases) {
    SetUp();
    c.damage();
    std::string message;
    EXPECT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), c.error) << c.name;
    EXPECT_NE(message.find(c.said), std::string::npos) << c.name << ": " << message;
    EXPECT_FALSE(PrinterInstalled()) << c.name;
  }
}

}  // namespace

namespace {

TEST_F(PrinterSetupTest, TheWholeDriverTravelsWithItsProgramsStillPrograms) {
  // Companion modules must load; the programs are only copied.
  for (const char* name : {"libpravspl.so", "libpravjc.so", "libpravmeter.so"})
    fs::copy_file(STAND_IN_GRAPHICS_MODULE, folder / name);
  for (const char* name : {"kavelo-progress", "kavelo-preprint"}) std::ofstream(folder / name) << name;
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
