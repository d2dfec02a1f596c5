#include "driver/gfx/tests/TestPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/Registry.h"

namespace fs = std::filesystem;

CTestPrinter::~CTestPrinter() {
  if (m_printer) ClosePrinter(m_printer);
}

void CTestPrinter::Install(const std::string& jobModule, const std::vector<BYTE>& devMode,
                           const std::string& driverModule) {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
  const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "printer";
  fs::remove_all(folder);
  fs::create_directories(folder);
  m_dataFile = (folder / "PRAVDATA.INI").string();
  m_folder = folder.string();
  {
    std::ofstream data(m_dataFile);
    data << "[User Mode Printer Driver Information]\n";
    if (!jobModule.empty()) {
      // The module sits beside the data file, which names it.
      const fs::path module(jobModule);
      fs::copy_file(module, folder / module.filename(), fs::copy_options::overwrite_existing);
      data << "UMDModule=" << module.filename().string() << "\n";
    }
  }
  if (driverModule.empty()) {
    std::ofstream(folder / "libpravgfx.so") << "driver";
  } else {
    fs::copy_file(driverModule, folder / "libpravgfx.so", fs::copy_options::overwrite_existing);
  }
  m_port = (folder / "port.prn").string();
  const WString driverPath = Utf8ToUtf16((folder / "libpravgfx.so").string());
  const WString dataFile = Utf8ToUtf16(m_dataFile);
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(u"Kavelo Driver");
  driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
  driver.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
  driver.pConfigFile = const_cast<LPWSTR>(driverPath.c_str());
  ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), 0)) << GetLastError();
  const WString port = Utf8ToUtf16(m_port);
  PORT_INFO_1W portInfo{const_cast<LPWSTR>(port.c_str())};
  ASSERT_TRUE(AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(kLocalPortMonitor)));
  std::vector<BYTE> record = devMode;
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(m_name.c_str());
  info.pPortName = const_cast<LPWSTR>(port.c_str());
  info.pDriverName = const_cast<LPWSTR>(u"Kavelo Driver");
  info.pDevMode = record.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(record.data());
  m_printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(m_printer, nullptr) << GetLastError();
}

std::string CTestPrinter::PortData() const {
  std::ifstream in(m_port, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
