/*
 * Installs a driver, a port and a printer through the spooler calls, with their files in one
 * folder under FuzzFolder(). The constructor does this at the first Get, in the order files,
 * driver, port, printer, because the printer's record names the driver and the port. The write
 * methods then replace a file's whole content at an unchanged path, so the installed printer need
 * not be made again between inputs.
 */
#include "fuzz/FuzzPrinter.h"

#include <fstream>
#include <stdexcept>

#include "fuzz/FuzzSupport.h"
#include "platform/print/WinSpool.h"

namespace {

void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A failed open leaves the stream failed too, so this one test covers both steps.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Only the first successful call uses `dataFile`; a later call with another text gets the same
// printer, its file untouched.
FuzzPrinter& FuzzPrinter::Get(const std::string& dataFile) {
  static FuzzPrinter printer(dataFile);
  return printer;
}

FuzzPrinter::FuzzPrinter(const std::string& dataFile) : m_folder(FuzzFolder() / "driver") {
  std::filesystem::create_directories(m_folder);
  WriteDataFile(dataFile.data(), dataFile.size());
  WriteFile(m_folder / "libpravgfx.so", "x", 1);
  // The records below hold bare pointers into these strings, so the strings must outlive the
  // calls.
  const WString data = Utf8ToUtf16((m_folder / "driver.ini").string());
  const WString module = Utf8ToUtf16((m_folder / "libpravgfx.so").string());
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(kDriver);
  driver.pDriverPath = const_cast<LPWSTR>(module.c_str());
  driver.pDataFile = const_cast<LPWSTR>(data.c_str());
  driver.pConfigFile = const_cast<LPWSTR>(module.c_str());
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver)))
    throw std::runtime_error("cannot install the fuzz driver");
  const WString portName = Utf8ToUtf16((m_folder / "port.prn").string());
  PORT_INFO_1W port{const_cast<LPWSTR>(portName.c_str())};
  AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(kLocalPortMonitor));
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(kPrinter);
  info.pPortName = port.pName;
  info.pDriverName = const_cast<LPWSTR>(kDriver);
  m_printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (m_printer == nullptr) throw std::runtime_error("cannot install the fuzz printer");
}

void FuzzPrinter::WriteDataFile(const void* data, std::size_t size) const {
  WriteFile(m_folder / "driver.ini", data, size);
}

void FuzzPrinter::AddModule(const std::string& fileName) const {
  const std::filesystem::path copy = m_folder / fileName;
  std::filesystem::copy_file(FuzzModule(fileName), copy, std::filesystem::copy_options::overwrite_existing);
  // The loader tells libraries apart by file, so the copy itself is held, not its source.
  FuzzKeepLoaded(copy.string());
}

void FuzzPrinter::WriteModelFile(const void* data, std::size_t size) const {
  WriteFile(m_folder / "model.cfg", data, size);
}
