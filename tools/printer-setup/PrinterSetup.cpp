#include "tools/printer-setup/PrinterSetup.h"

#include <filesystem>
#include <set>

#include "platform/base/WinError.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/PrivateProfile.h"

namespace fs = std::filesystem;

namespace {

// Module keys of the data file whose files travel with the driver.
constexpr const WCHAR* kFileKeys[] = {u"CfgFileI",      u"UMDModule",      u"Kelt3ModuleI64",  u"OdAUDF0164",
                                      u"OutputModuleI", u"MWModule",       u"IMMDModule64",    u"KVFVSG0164",
                                      u"QBPPrgSrvI",    u"UIRESModuleI64", u"UIRES2ModuleI64", u"JobConModule",
                                      u"UIModuleI64",   u"ProgressMeterI", u"PrePrnI"};

// Programs that travel with a module of the driver without a key of their
// own: the progress meter's window.
constexpr const char* kCompanionPrograms[] = {"kavelo-progress"};

}  // namespace

std::vector<std::string> ShippedDependentFiles(const std::string& folder, const ShippedPrinter& printer) {
  const WString dataFile = Utf8ToUtf16((fs::path(folder) / printer.dataFile).string());
  std::set<std::string> seen;
  std::vector<std::string> files;
  for (const WCHAR* key : kFileKeys) {
    WCHAR value[MAX_PATH] = {};
    GetPrivateProfileStringW(u"User Mode Printer Driver Information", key, u"", value, MAX_PATH, dataFile.c_str());
    const std::string name = Utf16ToUtf8(value);
    if (name.empty() || name == printer.driverModule || name == printer.configModule || !seen.insert(name).second) continue;
    const fs::path path = fs::path(folder) / name;
    if (fs::exists(path)) files.push_back(path.string());
  }
  for (const char* name : kCompanionPrograms) {
    const fs::path path = fs::path(folder) / name;
    if (fs::exists(path) && seen.insert(name).second) files.push_back(path.string());
  }
  return files;
}

DWORD InstallShippedPrinter(const std::string& folder, const ShippedPrinter& printer, std::string* message) {
  if (CPrinterStore::PrinterExists(printer.printerName)) return ERROR_SUCCESS;
  const fs::path base(folder);
  for (const std::string& name : {printer.dataFile, printer.driverModule, printer.configModule}) {
    if (!fs::exists(base / name)) {
      if (message) *message = "missing driver file " + (base / name).string();
      return ERROR_FILE_NOT_FOUND;
    }
  }

  const WString driverPath = Utf8ToUtf16((base / printer.driverModule).string());
  const WString configPath = Utf8ToUtf16((base / printer.configModule).string());
  const WString dataPath = Utf8ToUtf16((base / printer.dataFile).string());
  WString dependent;
  for (const std::string& file : ShippedDependentFiles(folder, printer)) {
    dependent += Utf8ToUtf16(file);
    dependent.push_back(u'\0');
  }
  dependent.push_back(u'\0');
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(printer.driverName.c_str());
  driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
  driver.pDataFile = const_cast<LPWSTR>(dataPath.c_str());
  driver.pConfigFile = const_cast<LPWSTR>(configPath.c_str());
  driver.pDependentFiles = const_cast<LPWSTR>(dependent.c_str());
  if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_ALL_FILES)) {
    const DWORD error = GetLastError();
    if (message) *message = "cannot install the driver (error " + std::to_string(error) + ")";
    return error;
  }

  // The printer's data goes to a file that can be looked at.
  const WString port = Utf8ToUtf16((fs::path(CPrinterStore::SpoolDirectory()) / "discjet-d1.prn").string());
  if (!CPrinterStore::PortExists(port)) {
    PORT_INFO_1W portInfo{const_cast<LPWSTR>(port.c_str())};
    if (!AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(kLocalPortMonitor))) {
      const DWORD error = GetLastError();
      if (message) *message = "cannot add the port (error " + std::to_string(error) + ")";
      return error;
    }
  }

  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(printer.printerName.c_str());
  info.pPortName = const_cast<LPWSTR>(port.c_str());
  info.pDriverName = const_cast<LPWSTR>(printer.driverName.c_str());
  info.pComment = const_cast<LPWSTR>(u"Disc labels and photo printing");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_QUEUED;
  HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!handle) {
    const DWORD error = GetLastError();
    if (message) *message = "cannot add the printer (error " + std::to_string(error) + ")";
    return error;
  }
  ClosePrinter(handle);
  return ERROR_SUCCESS;
}
