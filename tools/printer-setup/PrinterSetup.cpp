#include "tools/printer-setup/PrinterSetup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/base/WinError.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/IniFile.h"
#include "platform/system/ModuleLoader.h"
#include "platform/system/PrivateProfile.h"

namespace fs = std::filesystem;

const char* const kGraphicsModuleEntryPoints[] = {"DrvEnableDriver", "DrvDisableDriver", nullptr};
const char* const kConfigurationModuleEntryPoints[] = {"DrvDeviceCapabilities", "DrvDocumentPropertySheets", nullptr};

namespace {

constexpr const WCHAR* kDriverSection = u"User Mode Printer Driver Information";

// Module keys of the data file whose files travel with the driver.
constexpr const WCHAR* kFileKeys[] = {u"CfgFileI",      u"UMDModule",      u"Kelt3ModuleI64",  u"OdAUDF0164",
                                      u"OutputModuleI", u"MWModule",       u"IMMDModule64",    u"KVFVSG0164",
                                      u"QBPPrgSrvI",    u"UIRESModuleI64", u"UIRES2ModuleI64", u"JobConModule",
                                      u"UIModuleI64",   u"ProgressMeterI", u"PrePrnI"};

// Programs that travel with a module of the driver without a key of their
// own: the progress meter's window.
constexpr const char* kCompanionPrograms[] = {"kavelo-progress"};

DWORD Refuse(std::string* message, const std::string& text, DWORD code) {
  if (message) *message = text;
  return code;
}

bool IsModuleFile(const fs::path& path) { return path.extension() == ".so"; }

// A file of the driver: present, a file, not empty.
DWORD CheckFile(const fs::path& path, std::string* message) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return Refuse(message, "cannot read " + path.string() + ": " + std::strerror(errno), ERROR_FILE_NOT_FOUND);
  if (S_ISDIR(info.st_mode))
    return Refuse(message, "cannot read " + path.string() + ": " + std::strerror(EISDIR), ERROR_FILE_NOT_FOUND);
  if (info.st_size == 0) return Refuse(message, "cannot read " + path.string() + ": the file is empty", ERROR_BAD_FORMAT);
  return ERROR_SUCCESS;
}

// A module loads, and has the entry points given (a null-ended list).
DWORD CheckModule(const fs::path& path, const char* const* entryPoints, std::string* message) {
  const HMODULE module = LoadLibraryW(Utf8ToUtf16(path.string()).c_str());
  if (!module) return Refuse(message, path.string() + ": not a module that loads", ERROR_BAD_EXE_FORMAT);
  DWORD result = ERROR_SUCCESS;
  for (const char* const* name = entryPoints; name && *name; ++name) {
    if (!GetProcAddress(module, *name)) {
      result = Refuse(message, path.string() + ": the module has no entry point " + *name, ERROR_PROC_NOT_FOUND);
      break;
    }
  }
  FreeLibrary(module);
  return result;
}

std::string Quoted(const WString& text) { return "\"" + Utf16ToUtf8(text) + "\""; }

}  // namespace

std::vector<std::string> ShippedDependentFiles(const std::string& folder, const ShippedPrinter& printer) {
  const WString dataFile = Utf8ToUtf16((fs::path(folder) / printer.dataFile).string());
  std::set<std::string> seen;
  std::vector<std::string> files;
  for (const WCHAR* key : kFileKeys) {
    WCHAR value[MAX_PATH] = {};
    GetPrivateProfileStringW(kDriverSection, key, u"", value, MAX_PATH, dataFile.c_str());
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
  // Everything is checked before the printer store is touched.
  const fs::path base(folder);
  struct stat info {};
  if (stat(base.c_str(), &info) != 0)
    return Refuse(message, "cannot read " + folder + ": " + std::strerror(errno), ERROR_PATH_NOT_FOUND);
  if (!S_ISDIR(info.st_mode)) return Refuse(message, "cannot read " + folder + ": " + std::strerror(ENOTDIR), ERROR_DIRECTORY);
  for (const std::string& name : {printer.dataFile, printer.driverModule, printer.configModule}) {
    if (DWORD error = CheckFile(base / name, message); error != ERROR_SUCCESS) return error;
  }
  CIniFile data;
  if (data.Load((base / printer.dataFile).string()) != ERROR_SUCCESS || !data.Value(kDriverSection, u"CfgFileI"))
    return Refuse(message, (base / printer.dataFile).string() + ": not a driver data file (no model file in its [" +
                               Utf16ToUtf8(kDriverSection) + "] section)",
                  ERROR_BAD_FORMAT);
  const std::vector<std::string> dependent = ShippedDependentFiles(folder, printer);
  for (const std::string& file : dependent) {
    if (DWORD error = CheckFile(file, message); error != ERROR_SUCCESS) return error;
  }
  if (DWORD error = CheckModule(base / printer.driverModule, kGraphicsModuleEntryPoints, message); error != ERROR_SUCCESS)
    return error;
  if (DWORD error = CheckModule(base / printer.configModule, kConfigurationModuleEntryPoints, message);
      error != ERROR_SUCCESS)
    return error;
  for (const std::string& file : dependent) {
    if (!IsModuleFile(file)) continue;
    if (DWORD error = CheckModule(file, nullptr, message); error != ERROR_SUCCESS) return error;
  }

  if (CPrinterStore::PrinterExists(printer.printerName)) {
    if (message) *message = "the printer " + Quoted(printer.printerName) + " is installed already; nothing changed";
    return ERROR_SUCCESS;
  }
  const WString driverPath = Utf8ToUtf16((base / printer.driverModule).string());
  const WString configPath = Utf8ToUtf16((base / printer.configModule).string());
  const WString dataPath = Utf8ToUtf16((base / printer.dataFile).string());
  WString dependentList;
  for (const std::string& file : dependent) {
    dependentList += Utf8ToUtf16(file);
    dependentList.push_back(u'\0');
  }
  dependentList.push_back(u'\0');
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(printer.driverName.c_str());
  driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
  driver.pDataFile = const_cast<LPWSTR>(dataPath.c_str());
  driver.pConfigFile = const_cast<LPWSTR>(configPath.c_str());
  driver.pDependentFiles = const_cast<LPWSTR>(dependentList.c_str());
  if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_ALL_FILES)) {
    const DWORD error = GetLastError();
    return Refuse(message, "cannot install the driver (error " + std::to_string(error) + ")", error);
  }

  // The printer's data goes to a file that can be looked at.
  const WString port = Utf8ToUtf16((fs::path(CPrinterStore::SpoolDirectory()) / "discjet-d1.prn").string());
  if (!CPrinterStore::PortExists(port)) {
    PORT_INFO_1W portInfo{const_cast<LPWSTR>(port.c_str())};
    if (!AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(kLocalPortMonitor))) {
      const DWORD error = GetLastError();
      return Refuse(message, "cannot add the port (error " + std::to_string(error) + ")", error);
    }
  }

  PRINTER_INFO_2W printerInfo{};
  printerInfo.pPrinterName = const_cast<LPWSTR>(printer.printerName.c_str());
  printerInfo.pPortName = const_cast<LPWSTR>(port.c_str());
  printerInfo.pDriverName = const_cast<LPWSTR>(printer.driverName.c_str());
  printerInfo.pComment = const_cast<LPWSTR>(u"Disc labels and photo printing");
  printerInfo.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_QUEUED;
  HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printerInfo));
  if (!handle) {
    const DWORD error = GetLastError();
    return Refuse(message, "cannot add the printer (error " + std::to_string(error) + ")", error);
  }
  ClosePrinter(handle);
  if (message) {
    std::string files = printer.driverModule + ", " + printer.configModule + ", " + printer.dataFile;
    for (const std::string& file : dependent) files += ", " + fs::path(file).filename().string();
    *message = "installed the driver " + Quoted(printer.driverName) + " (" + files + ") from " + folder +
               " and the printer " + Quoted(printer.printerName) + " printing to " + Utf16ToUtf8(port);
  }
  return ERROR_SUCCESS;
}
