#include "tools/printer-setup/PrinterSetup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "driver/statusmonitor/PrinterSimulator.h"
#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/config/modeldata/ModelCapData.h"
#include "driver/ui/config/modeldata/ModelCapLayout.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/CompanionFile.h"
#include "platform/system/files/InstalledFile.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/files/ToolFiles.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/resources/ResourceBundle.h"

namespace fs = std::filesystem;

const char* const kGraphicsModuleEntryPoints[] = {"DrvEnableDriver", "DrvDisableDriver", nullptr};
const char* const kConfigurationModuleEntryPoints[] = {"DrvDeviceCapabilities", "DrvDocumentPropertySheets", nullptr};

namespace {

constexpr const WCHAR* kModuleSection = u"User Mode Printer Driver Information";

// Keys of the data file whose files travel with the driver: the module keys
// and the base preset file of the printer-settings interface.
constexpr struct {
  const WCHAR* section;
  const WCHAR* key;
} kFileKeys[] = {{kModuleSection, u"CfgFileI"},        {kModuleSection, u"UMDModule"},
                 {kModuleSection, u"Kelt3ModuleI64"},  {kModuleSection, u"OdAUDF0164"},
                 {kModuleSection, u"OutputModuleI"},   {kModuleSection, u"MWModule"},
                 {kModuleSection, u"IMMDModule64"},    {kModuleSection, u"KVFVSG0164"},
                 {kModuleSection, u"QBPPrgSrvI"},      {kModuleSection, u"UIRESModuleI64"},
                 {kModuleSection, u"UIRES2ModuleI64"}, {kModuleSection, u"JobConModule"},
                 {kModuleSection, u"UIModuleI64"},     {kModuleSection, u"ProgressMeterI"},
                 {kModuleSection, u"PrePrnI"},         {kModuleSection, u"QBAPII"},
                 {kModuleSection, u"ExeNameI"},        {kModuleSection, u"ODIBSRI"},
                 {kModuleSection, u"UtilModuleIEXE"},  {kModuleSection, u"QBPrflI"},
                 {kModuleSection, u"PreviewUII"},      {kModuleSection, u"PreviewUI2I"},
                 {u"ExportAPI", u"TvqPreset"}};

// Keys the driver cannot print without: the model file its settings come
// from, the job module the graphics driver binds when a job begins, and the
// output module that makes the printer's data.
constexpr struct {
  int kind;
  const char* what;
} kRequiredKeys[] = {{kKeyCfgFile, "the model file"}, {kKeyUmdModule, "the job module"}, {kKeyOutputModule, "the output module"}};

// Keys whose files the driver loads as resource bundles.
constexpr const WCHAR* kBundleKeys[] = {u"UIRESModuleI64", u"UIRES2ModuleI64"};

// Files that travel with a program or module of the driver without a key of
// their own: the progress meter's window, and the status monitor's window
// module, which its program loads beside itself when it shows a window.
constexpr const char* kCompanionPrograms[] = {"kavelo-progress", "libpravmonwin.so"};

DWORD Refuse(std::string* message, const std::string& text, DWORD code) {
  if (message) *message = text;
  return code;
}

// A step the print system refused: the printer settings that could not
// be written (or read) when that is why, else what failed with its error.
DWORD RefusedStep(std::string* message, const std::string& what, DWORD error) {
  const std::string settings = RegistryHiveFailureInWords(HKEY_LOCAL_MACHINE, "the printer settings");
  return Refuse(message, !settings.empty() ? settings : what + " (error " + std::to_string(error) + ")", error);
}

bool IsModuleFile(const fs::path& path) { return path.extension() == ".so"; }

// A file of the driver: present, a regular file, not empty and within the
// most a file of its kind can hold, all told before anything reads it: a
// pipe nobody writes would keep its reader waiting, and a huge file reading.
DWORD CheckFile(const fs::path& path, std::string* message, std::uint64_t limit = UINT64_MAX) {
  std::string error;
  if (CheckToolInputFile(path.string(), &error, limit)) return ERROR_SUCCESS;
  std::error_code ignored;
  const bool there = fs::exists(path, ignored) && !fs::is_directory(path, ignored);
  return Refuse(message, error, there ? ERROR_BAD_FORMAT : ERROR_FILE_NOT_FOUND);
}

// The data file names every file the driver cannot print without, as the
// driver's own reader of its keys finds them. A file that cannot be read
// holds no key to the reader: that is told as it is, with why.
DWORD CheckDataFile(const fs::path& path, std::string* message) {
  const WString file = Utf8ToUtf16(path.string());
  for (const auto& [kind, what] : kRequiredKeys) {
    WCHAR value[MAX_PATH] = {};
    SetLastError(ERROR_SUCCESS);
    if (ReadInfoKey(kind, value, MAX_PATH, file.c_str())) continue;
    if (GetLastError() == ERROR_EXTENDED_ERROR) return Refuse(message, GetLastErrorPlace(), ERROR_READ_FAULT);
    return Refuse(message,
                  path.string() + ": not a driver data file (no " + Utf16ToUtf8(DriverInfoKeyName(kind)) + ", " + what +
                      ", in its [" + Utf16ToUtf8(DriverInfoSection(kind)) + "] section)",
                  ERROR_BAD_FORMAT);
  }
  return ERROR_SUCCESS;
}

// The model file, read by the driver's own loader of it.
DWORD CheckModelFile(const fs::path& path, std::string* message) {
  if (DWORD error = CheckFile(path, message, modelcap::kMaxFileSize); error != ERROR_SUCCESS)
    return error;
  CModelCapData model;
  WString why;
  if (!model.LoadModelFile(Utf8ToUtf16(path.string()).c_str(), &why))
    return Refuse(message, path.string() + ": " + Utf16ToUtf8(why), ERROR_BAD_FORMAT);
  return ERROR_SUCCESS;
}

// The value of `key` in the data file, empty when it holds none. A data
// file that cannot be read holds no value to its reader: ERROR_READ_FAULT,
// with the file and why in `message`, never an empty value, so that no file
// it names is left out unsaid.
DWORD DataFileValue(const fs::path& dataFile, const WCHAR* section, const WCHAR* key, WString* value,
                    std::string* message) {
  WCHAR text[MAX_PATH] = {};
  SetLastError(ERROR_SUCCESS);
  GetPrivateProfileStringW(section, key, u"", text, MAX_PATH, Utf8ToUtf16(dataFile.string()).c_str());
  if (GetLastError() == ERROR_EXTENDED_ERROR) return Refuse(message, GetLastErrorPlace(), ERROR_READ_FAULT);
  *value = text;
  return ERROR_SUCCESS;
}

// A file the data file names under `key`, in the folder; empty when none.
DWORD NamedFile(const fs::path& folder, const fs::path& dataFile, const WCHAR* section, const WCHAR* key,
                fs::path* file, std::string* message) {
  WString value;
  if (const DWORD error = DataFileValue(dataFile, section, key, &value, message); error != ERROR_SUCCESS) return error;
  const std::string name = CompanionFileName(Utf16ToUtf8(value));
  *file = name.empty() ? fs::path() : folder / name;
  return ERROR_SUCCESS;
}

// The resource bundles of the driver that are in the folder, read as the
// driver's modules read them.
DWORD CheckBundles(const fs::path& folder, const fs::path& dataFile, std::string* message) {
  for (const WCHAR* key : kBundleKeys) {
    fs::path bundle;
    if (const DWORD error = NamedFile(folder, dataFile, kModuleSection, key, &bundle, message); error != ERROR_SUCCESS)
      return error;
    std::error_code ignored;
    if (bundle.empty() || !fs::exists(bundle, ignored)) continue;
    std::string why;
    if (!CResourceBundle::Load(bundle.string(), &why))
      return Refuse(message, bundle.string() + ": " + why, ERROR_BAD_FORMAT);
  }
  return ERROR_SUCCESS;
}

// A module loads, and has the entry points given (a null-ended list). A
// module that loads stays loaded until the tool ends: a system library the
// face module brings in (BLAS, through OpenCV) allocates when it starts and
// never frees, and unloaded it would leave that memory behind unreachable.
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
  return result;
}

std::string Quoted(const WString& text) { return "\"" + Utf16ToUtf8(text) + "\""; }

DWORD SetString(HKEY key, const WCHAR* name, const WString& text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

// The status-monitor installation's keys for the driver, when missing:
// the profile beside the driver's files, the status API library named by
// the data file, and the profile in the list of profiles.
DWORD RegisterStatusMonitor(const fs::path& driverFolder, const ShippedPrinter& printer, std::string* message) {
  const fs::path profile = driverFolder / printer.monitorProfile;
  if (!fs::exists(profile)) return ERROR_SUCCESS;
  const WString driverKey = u"Software\\Ondix\\Kelt3\\Driver\\" + printer.driverName;
  HKEY key = nullptr;
  DWORD error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, KEY_READ, &key);
  if (error == ERROR_SUCCESS) {
    RegCloseKey(key);
    return ERROR_SUCCESS;
  }
  WString library;
  error = DataFileValue(driverFolder / printer.dataFile, kModuleSection, u"QBAPII", &library, message);
  if (error != ERROR_SUCCESS) return error;
  error = RegCreateKeyExW(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (error == ERROR_SUCCESS) {
    const DWORD version = 4;
    error = SetString(key, u"Profile", Utf8ToUtf16(profile.string()));
    if (error == ERROR_SUCCESS) error = SetString(key, u"QBAPI32", library);
    if (error == ERROR_SUCCESS)
      error = RegSetValueExW(key, u"QBAPI_VERSION", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), 4);
    if (error == ERROR_SUCCESS) error = SetString(key, u"InstallPath", Utf8ToUtf16(driverFolder.string()));
    RegCloseKey(key);
  }
  if (error == ERROR_SUCCESS) {
    error = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Ondix\\Kelt3\\Profile", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr);
    if (error == ERROR_SUCCESS) {
      error = SetString(key, printer.driverName.c_str(), Utf8ToUtf16(profile.string()));
      RegCloseKey(key);
    }
  }
  if (error != ERROR_SUCCESS) return RefusedStep(message, "cannot register the status monitor", error);
  return ERROR_SUCCESS;
}

// The status monitor of an installed printer: its keys, and the state
// file of the simulator its port answers through.
DWORD SetUpStatusMonitor(const ShippedPrinter& printer, std::string* message) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.printerName.c_str()), &handle, nullptr))
    return RefusedStep(message, "cannot open the printer " + Quoted(printer.printerName), GetLastError());
  DWORD needed = 0;
  GetPrinterDriverW(handle, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> driver(needed ? needed : 1, 0);
  const bool haveDriver = needed && GetPrinterDriverW(handle, nullptr, 2, driver.data(), needed, &needed);
  GetPrinterW(handle, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1, 0);
  const bool haveInfo = needed && GetPrinterW(handle, 2, info.data(), needed, &needed);
  ClosePrinter(handle);
  if (!haveDriver || !haveInfo) return ERROR_INVALID_PRINTER_NAME;
  const fs::path folder = fs::path(Utf16ToUtf8(reinterpret_cast<DRIVER_INFO_2W*>(driver.data())->pDataFile)).parent_path();
  if (const DWORD error = RegisterStatusMonitor(folder, printer, message); error != ERROR_SUCCESS) return error;
  const LPWSTR port = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName;
  const std::string state = SimulatorStatePath(port ? Utf16ToUtf8(port) : std::string());
  std::string error;
  if (port && *port == u'/' && !fs::exists(state) && !WriteSimulatorState(state, printer.inks, &error)) {
    if (message) *message = error;
    return ERROR_WRITE_FAULT;
  }
  return ERROR_SUCCESS;
}

// The files among `files` whose copy in the driver directory is missing or
// older, by file name, comma-separated.
std::string OutdatedInstalledFiles(const std::vector<std::string>& files) {
  const fs::path directory = CPrinterStore::DriverDirectory();
  std::string names;
  for (const std::string& file : files) {
    const fs::path installed = directory / fs::path(file).filename();
    if (InstalledCopyIsCurrent(file, installed.string())) continue;
    names += (names.empty() ? "" : ", ") + installed.filename().string();
  }
  return names;
}

// Registers the driver with its files, copied into the driver directory as
// `copyFlags` says.
DWORD RegisterDriver(const ShippedPrinter& printer, const fs::path& base, const std::vector<std::string>& dependent,
                     DWORD copyFlags, std::string* message) {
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
  if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), copyFlags)) {
    return RefusedStep(message, "cannot install the driver", GetLastError());
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD ShippedDependentFiles(const std::string& folder, const ShippedPrinter& printer, std::vector<std::string>* files,
                            std::string* message) {
  files->clear();
  const fs::path dataFile = fs::path(folder) / printer.dataFile;
  std::set<std::string> seen;
  for (const auto& [section, key] : kFileKeys) {
    // A value names a file of the driver's folder, whatever folder it puts
    // before the name, as the driver reads it.
    fs::path path;
    if (const DWORD error = NamedFile(folder, dataFile, section, key, &path, message); error != ERROR_SUCCESS) {
      files->clear();
      return error;
    }
    const std::string name = path.filename().string();
    if (name.empty() || name == printer.driverModule || name == printer.configModule || !seen.insert(name).second) continue;
    std::error_code ignored;
    if (fs::exists(path, ignored)) files->push_back(path.string());
  }
  for (const char* name : kCompanionPrograms) {
    const fs::path path = fs::path(folder) / name;
    if (fs::exists(path) && seen.insert(name).second) files->push_back(path.string());
  }
  return ERROR_SUCCESS;
}

DWORD InstallShippedPrinter(const std::string& folder, const ShippedPrinter& printer, std::string* message) {
  // Everything is checked before the printer store is touched.
  const fs::path base(folder);
  struct stat info {};
  if (stat(base.c_str(), &info) != 0)
    return Refuse(message, "cannot read " + folder + ": " + std::strerror(errno), ERROR_PATH_NOT_FOUND);
  if (!S_ISDIR(info.st_mode)) return Refuse(message, "cannot read " + folder + ": " + std::strerror(ENOTDIR), ERROR_DIRECTORY);
  const fs::path dataFile = base / printer.dataFile;
  if (DWORD error = CheckFile(dataFile, message, kMaxDriverDataFileSize); error != ERROR_SUCCESS)
    return error;
  for (const std::string& name : {printer.driverModule, printer.configModule}) {
    if (DWORD error = CheckFile(base / name, message); error != ERROR_SUCCESS) return error;
  }
  if (DWORD error = CheckDataFile(dataFile, message); error != ERROR_SUCCESS) return error;
  std::vector<std::string> dependent;
  if (DWORD error = ShippedDependentFiles(folder, printer, &dependent, message); error != ERROR_SUCCESS) return error;
  for (const std::string& file : dependent) {
    if (DWORD error = CheckFile(file, message); error != ERROR_SUCCESS) return error;
  }
  // The files the driver reads as data, each by its own reader in the driver.
  fs::path modelFile;
  if (DWORD error = NamedFile(base, dataFile, kModuleSection, u"CfgFileI", &modelFile, message); error != ERROR_SUCCESS)
    return error;
  if (DWORD error = CheckModelFile(modelFile, message); error != ERROR_SUCCESS) return error;
  if (DWORD error = CheckBundles(base, dataFile, message); error != ERROR_SUCCESS) return error;
  if (DWORD error = CheckModule(base / printer.driverModule, kGraphicsModuleEntryPoints, message); error != ERROR_SUCCESS)
    return error;
  if (DWORD error = CheckModule(base / printer.configModule, kConfigurationModuleEntryPoints, message);
      error != ERROR_SUCCESS)
    return error;
  for (const std::string& file : dependent) {
    if (!IsModuleFile(file)) continue;
    if (DWORD error = CheckModule(file, nullptr, message); error != ERROR_SUCCESS) return error;
  }

  // An installed printer keeps its settings; its driver's files are brought
  // up to date, so that a rebuilt driver is the one that prints.
  const bool installed = CPrinterStore::PrinterExists(printer.printerName);
  std::vector<std::string> files = {(base / printer.driverModule).string(), (base / printer.configModule).string(),
                                    (base / printer.dataFile).string()};
  files.insert(files.end(), dependent.begin(), dependent.end());
  const std::string updated = installed ? OutdatedInstalledFiles(files) : std::string();
  if (DWORD error = RegisterDriver(printer, base, dependent, installed ? APD_COPY_NEW_FILES : APD_COPY_ALL_FILES, message);
      error != ERROR_SUCCESS)
    return error;
  if (installed) {
    // Only its status monitor is set up, where that is missing.
    if (const DWORD error = SetUpStatusMonitor(printer, message); error != ERROR_SUCCESS) return error;
    if (message) {
      *message = "the printer " + Quoted(printer.printerName) + " is installed already";
      if (!updated.empty()) *message += "; updated its driver's " + updated;
    }
    return ERROR_SUCCESS;
  }

  // The printer's data goes to a file that can be looked at.
  const WString port = Utf8ToUtf16((fs::path(CPrinterStore::SpoolDirectory()) / "discjet-d1.prn").string());
  if (!CPrinterStore::PortExists(port)) {
    PORT_INFO_1W portInfo{const_cast<LPWSTR>(port.c_str())};
    if (!AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(kLocalPortMonitor))) {
      return RefusedStep(message, "cannot add the port", GetLastError());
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
    return RefusedStep(message, "cannot add the printer", GetLastError());
  }
  ClosePrinter(handle);
  if (const DWORD error = SetUpStatusMonitor(printer, message); error != ERROR_SUCCESS) return error;
  if (message) {
    std::string files = printer.driverModule + ", " + printer.configModule + ", " + printer.dataFile;
    for (const std::string& file : dependent) files += ", " + fs::path(file).filename().string();
    *message = "installed the driver " + Quoted(printer.driverName) + " (" + files + ") from " + folder +
               " and the printer " + Quoted(printer.printerName) + " printing to " + Utf16ToUtf8(port);
  }
  return ERROR_SUCCESS;
}
