/*
 * Builds a ready-made DEVMODE record and registers a scratch printer that prints to a file.
 * Install fills the folder first, then adds driver, port and printer in that order, because the
 * printer record names the other two. The handle it gets stays with the object until the
 * destructor closes it, and PortData reads the same port file that Install named.
 */
#include "driver/gfx/tests/TestPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"

namespace fs = std::filesystem;

void SetDevModeU16(std::vector<BYTE>* devMode, std::size_t at, DWORD value) {
  StoreLE16(devMode->data() + at, static_cast<std::uint16_t>(value));
}
void SetDevModeU32(std::vector<BYTE>* devMode, std::size_t at, DWORD value) { StoreLE32(devMode->data() + at, value); }

// dmSize and dmDriverExtra must add up to the buffer: 220 + 796 = 1016, so the driver's private
// part starts at offset 220.
std::vector<BYTE> TestDevMode() {
  std::vector<BYTE> dm(1016, 0);
  const char16_t name[] = u"Kavelo Test Printer";
  // The copy includes the closing zero: 20 characters of two bytes, 40 in all, which ends before
  // the first field at 64.
  std::memcpy(dm.data(), name, sizeof(name));
  SetDevModeU16(&dm, 64, 0x401);    // dmSpecVersion
  SetDevModeU16(&dm, 66, 0x510);    // dmDriverVersion
  SetDevModeU16(&dm, 68, 220);      // dmSize
  SetDevModeU16(&dm, 70, 796);      // dmDriverExtra
  SetDevModeU16(&dm, 76, 1);        // portrait
  SetDevModeU16(&dm, 78, 9);        // A4
  SetDevModeU16(&dm, 86, 1);        // copies
  SetDevModeU16(&dm, 88, 7);        // default source
  SetDevModeU16(&dm, 92, 2);        // colour
  SetDevModeU16(&dm, 94, 1);        // simplex
  SetDevModeU16(&dm, 100, 1);       // collate
  SetDevModeU32(&dm, 196, 3);       // media type
  SetDevModeU16(&dm, 220, 0x1000);  // private version
  const char16_t driver[] = u"Kavelo Driver";
  std::memcpy(dm.data() + 224, driver, sizeof(driver));
  SetDevModeU16(&dm, 892, 100);     // scale
  for (std::size_t at : {784, 788, 800, 804}) SetDevModeU32(&dm, at, 720);
  // 210 mm / 25.4 * 720 = 5952.8, rounded to 5953; 297 mm gives 8419 in the same way.
  SetDevModeU32(&dm, 808, 5953);    // A4 at 720 dpi
  SetDevModeU32(&dm, 812, 8419);
  SetDevModeU32(&dm, 848, 5953);
  SetDevModeU32(&dm, 852, 8419);
  SetDevModeU16(&dm, 872, 1);       // one page per sheet
  return dm;
}

CTestPrinter::~CTestPrinter() {
  if (m_printer) ClosePrinter(m_printer);
}

void CTestPrinter::Install(const std::string& jobModule, const std::vector<BYTE>& devMode,
                           const std::string& driverModule, const std::string& configModule) {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
  const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "printer";
  // The folder is emptied on each install, so PortData cannot answer output left by an earlier
  // printer.
  fs::remove_all(folder);
  fs::create_directories(folder);
  m_dataFile = (folder / "PRAVDATA.INI").string();
  m_folder = folder.string();
  {
    // The inner block closes the stream, so the data file is fully written before the driver that
    // names it is registered.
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
    // Without a driver module a plain text file takes the library's place; it gives the driver
    // path a file but cannot be loaded.
    std::ofstream(folder / "libpravgfx.so") << "driver";
  } else {
    fs::copy_file(driverModule, folder / "libpravgfx.so", fs::copy_options::overwrite_existing);
  }
  m_port = (folder / "port.prn").string();
  const WString driverPath = Utf8ToUtf16((folder / "libpravgfx.so").string());
  WString configPath = driverPath;
  if (!configModule.empty()) configPath = Utf8ToUtf16(configModule);
  const WString dataFile = Utf8ToUtf16(m_dataFile);
  // The records hold bare pointers into the local strings, which therefore have to live until the
  // Add calls return.
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(u"Kavelo Driver");
  driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
  driver.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
  driver.pConfigFile = const_cast<LPWSTR>(configPath.c_str());
  // A failed ASSERT leaves Install only; the calling test carries on, with no printer handle on a
  // first install.
  ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), 0)) << GetLastError();
  const WString port = Utf8ToUtf16(m_port);
  PORT_INFO_1W portInfo{const_cast<LPWSTR>(port.c_str())};
  ASSERT_TRUE(AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(kLocalPortMonitor)));
  // The printer record wants a writable DEVMODE pointer, hence the copy; an empty vector is passed
  // as null.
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
  // Binary mode keeps the bytes as they were printed. A port file that does not exist yet gives an
  // empty string.
  std::ifstream in(m_port, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
