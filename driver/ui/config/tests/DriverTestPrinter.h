#pragma once
// A machine with one test driver and one printer using it: the driver data
// file and the model capability file lie in a scratch folder, optionally
// with the registry utility module beside them, and with the preview module
// when the test executable names it. Every test starts from a
// registry without the driver's keys.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "driver/ui/config/modeldata/ModelCapBuilder.h"

class DriverTestPrinter {
 public:
  static constexpr const char16_t* kDriver = u"Test Disc Driver";

  // Data file lines of section "User Mode Printer Driver Information" (and
  // the ExportAPI section) that every test gets unless it writes its own.
  static std::string StandardDataFile(bool withUtility) {
    std::string text =
        "[User Mode Printer Driver Information]\n"
        "CfgFileI=model.cfg\n"
        "UcfFileI=user.ucf\n"
        "WatFileI=folder\\marks.wat\n"
        "LangIDI=1041.lng\n"
        "UIModuleI=libpravui.so\n"
        "UIRESModuleI64=res1.bin\n"
        "UIRES2ModuleI64=res2.bin\n"
        "HelpFile=help1.html\n"
        "PreviewUII=libpravprev.so\n"
        "ModelNameI=Test Disc Printer\n"
        "OutPutResouceNum=17.num\n";
    if (withUtility) text += "OdAUDF0164=libpravreg.so\n";
    text += "[ExportAPI]\nTvqPreset=libpreset.so\n";
    return text;
  }

  explicit DriverTestPrinter(const std::string& dataFile, const std::string& modelSource = "",
                             const std::vector<std::uint8_t>* modelBytes = nullptr, bool withUtility = true) {
    ResetMachine();
    m_folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "test-driver";
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    std::ofstream(m_folder / "driver.ini") << dataFile;
    std::ofstream(m_folder / "libpravgfx.so") << "graphics driver stand-in";
    std::vector<std::uint8_t> bytes = modelBytes ? *modelBytes : std::vector<std::uint8_t>{};
    if (!modelBytes && !modelSource.empty()) {
      std::string error;
      bytes = BuildModelCapFile(modelSource, &error);
      EXPECT_FALSE(bytes.empty()) << error;
    }
    if (!bytes.empty() || modelBytes) {
      std::ofstream out(m_folder / "model.cfg", std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (withUtility) std::filesystem::copy_file(PRAVREG_MODULE_PATH, m_folder / "libpravreg.so");
#ifdef PRAVPREV_MODULE_PATH
    std::filesystem::copy_file(PRAVPREV_MODULE_PATH, m_folder / "libpravprev.so");
#endif
    Install(u"Test Disc Printer");
  }

  ~DriverTestPrinter() {
    if (m_printer) ClosePrinter(m_printer);
  }

  static void ResetMachine() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WOW6432Node\\Ondix");
    RegDeleteTreeW(HKEY_CURRENT_USER, u"SOFTWARE\\Ondix");
  }

  // Installs the driver (once) and a printer of the given name; the printer
  // stays open for the test.
  void Install(const char16_t* printerName) {
    const WString dataFile = Path("driver.ini");
    const WString driverPath = Path("libpravgfx.so");
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(kDriver);
    driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
    driver.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
    driver.pConfigFile = const_cast<LPWSTR>(driverPath.c_str());
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver))) << GetLastError();
    PORT_INFO_1W port{const_cast<LPWSTR>(u"/tmp/kavelo-test-port.prn")};
    AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(kLocalPortMonitor));
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(printerName);
    info.pPortName = port.pName;
    info.pDriverName = const_cast<LPWSTR>(kDriver);
    if (m_printer) ClosePrinter(m_printer);
    m_printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(m_printer, nullptr) << GetLastError();
    m_printerName = printerName;
  }

  WString Path(const char* name) const { return Utf8ToUtf16((m_folder / name).string()); }
  HANDLE Handle() const { return m_printer; }
  const WString& PrinterName() const { return m_printerName; }
  const std::filesystem::path& Folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  HANDLE m_printer = nullptr;
  WString m_printerName;
};
