/*
 * Stores printers, ports and drivers in the machine hive under the print root, and the default
 * printer in win.ini. Printers and drivers are keys of their own, while ports are values of a
 * single key. Calls that change a printer check the request first, then the right to administer,
 * and only then write; the win.ini entries follow once the registry holds the change. Those
 * entries repeat the printer's name and port, so they have to be kept in step with the record.
 */
#include "platform/print/PrinterStore.h"

#include <filesystem>
#include <system_error>

#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrintKey.h"
#include "platform/print/PrinterInfo.h"
#include "platform/system/files/InstalledFile.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/registry/RegistryKeySnapshot.h"
#include "platform/system/registry/RegistryValueBytes.h"

namespace {

namespace fs = std::filesystem;

// The paths below are built from this one and from kEnvironment, and globals of one file are
// initialised in the order they are written, so keep both ahead of their uses.
const WString kPrintRoot = u"System\\CurrentControlSet\\Control\\Print";
const WString kPrinters = kPrintRoot + u"\\Printers";
const WString kPorts = kPrintRoot + u"\\Ports";
const WString kEnvironment = u"Linux x64";
const WString kDrivers = kPrintRoot + u"\\Environments\\" + kEnvironment + u"\\Drivers";
constexpr DWORD kMaxPrinterName = 220;

using Key = CPrintKey;

// Joins the name unchecked. A backslash in it would lead to a deeper key, so names from callers go
// through IsValidPrinterName first.
WString PrinterKey(WStringView name) { return kPrinters + u"\\" + WString(name); }

// Asks for the folder on each call, so one removed while the program runs is made again at the
// next use.
std::string Folder(const char* relative) {
  const std::string folder = JoinPath(KaveloMachineRoot(), relative);
  CreateFolderChain(folder, kMachineFolderMode);
  return folder;
}

// A driver file as stored: a full path, copied into the driver directory
// first when asked.
DWORD PlaceDriverFile(const WString& given, DWORD copyFlags, WString* stored) {
  // An optional file left out, such as the help file, is stored as empty; AddDriver has already
  // refused an empty driver, data or configuration file.
  if (given.empty()) {
    stored->clear();
    return ERROR_SUCCESS;
  }
  const std::string directory = CPrinterStore::DriverDirectory();
  fs::path source(Utf16ToUtf8(given));
  // A bare file name is looked for in the driver directory, not in the current directory of the
  // process.
  if (!source.has_parent_path()) source = fs::path(directory) / source;
  std::error_code error;
  if (!fs::is_regular_file(source, error)) return ERROR_FILE_NOT_FOUND;
  fs::path target = source;
  // Without a copy flag the driver keeps using the file where it lies, and its full path is
  // stored.
  if (copyFlags & (APD_COPY_ALL_FILES | APD_COPY_NEW_FILES)) {
    // Only the file name counts, so a name cannot place a file outside the
    // driver directory.
    target = fs::path(directory) / source.filename();
    // Copying all files wins when both flags are given.
    const bool newOnly = !(copyFlags & APD_COPY_ALL_FILES);
    // A source already in the driver directory must not be copied over itself. When the target
    // does not exist yet, equivalent answers false and the copy goes on.
    if (!fs::equivalent(source, target, error) && !(newOnly && InstalledCopyIsCurrent(source, target))) {
      if (const DWORD result = InstallFileCopy(source, target); result != ERROR_SUCCESS) return result;
    }
  }
  *stored = Utf8ToUtf16(fs::absolute(target).lexically_normal().string());
  return ERROR_SUCCESS;
}

// The printer named by a win.ini "device" entry.
WString DeviceName(const WString& device) { return device.substr(0, device.find(u',')); }

// The buffer cuts an entry after 511 characters. The printer name comes first and has at most 220,
// so a valid name is still read whole.
WString ReadDevice(const WCHAR* file) {
  WCHAR device[512];
  GetPrivateProfileStringW(u"windows", u"device", u"", device, 512, file);
  return device;
}

// Clears or renames every default-printer entry that names `from`.
void UpdateDefaults(WStringView from, const PrinterRecord* to) {
  const WString machine = Utf8ToUtf16(MachineWinIniPath());
  const WString user = Utf8ToUtf16(ProfileFilePath("win.ini"));
  for (const WString& file : {user, machine}) {
    // The user's and the machine's entries are judged separately: one may name this printer while
    // the other names another, which then stays as it is.
    if (!WStrEqualI(DeviceName(ReadDevice(file.c_str())), from)) continue;
    const WString device = to ? to->name + u",winspool," + to->port : WString();
    // A null value deletes the device entry, whereas an empty string would leave an empty one
    // behind.
    WritePrivateProfileStringW(u"windows", u"device", to ? device.c_str() : nullptr, file.c_str());
  }
}

DWORD WritePrinter(const Key& key, const PrinterRecord& p) {
  const std::pair<const char16_t*, const WString*> strings[] = {
      {u"Name", &p.name},          {u"Port", &p.port},           {u"Printer Driver", &p.driver},
      {u"Share Name", &p.shareName}, {u"Description", &p.comment}, {u"Location", &p.location},
      {u"Separator File", &p.separatorFile}, {u"Print Processor", &p.printProcessor},
      {u"Datatype", &p.datatype},  {u"Parameters", &p.parameters}};
  // Empty strings are written too, so that rewriting a record replaces the old text of a field
  // that was cleared.
  for (const auto& [name, value] : strings) {
    if (const DWORD error = key.SetString(name, *value); error != ERROR_SUCCESS) return error;
  }
  const std::pair<const char16_t*, DWORD> numbers[] = {
      {u"Attributes", p.attributes}, {u"Priority", p.priority}, {u"Default Priority", p.defaultPriority},
      {u"StartTime", p.startTime},   {u"UntilTime", p.untilTime}, {u"Status", p.status}};
  for (const auto& [name, value] : numbers) {
    if (const DWORD error = key.SetNumber(name, value); error != ERROR_SUCCESS) return error;
  }
  if (p.devMode.empty()) {
    const DWORD error = RegDeleteValueW(key.get(), u"Default DevMode");
    // The value is already absent for a printer that never had a DEVMODE, which is the wanted
    // state and so counts as success.
    return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
  }
  return key.Set(u"Default DevMode", REG_BINARY, p.devMode);
}

// Creates or rewrites the printer's key in one transaction: a reader sees
// the old record or the new one, never a mixture, and a failed write
// leaves nothing behind.
DWORD StorePrinter(const PrinterRecord& printer) {
  return static_cast<DWORD>(RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
    Key key;
    DWORD error = key.Create(PrinterKey(printer.name));
    if (error == ERROR_SUCCESS) error = WritePrinter(key, printer);
    return static_cast<LSTATUS>(error);
  }));
}

// The checks AddPrinter and SetPrinter share.
DWORD CheckPrinter(const PrinterRecord& printer) {
  // The order decides which error a caller sees when several things are wrong: the name first,
  // then the port, then the driver.
  if (!CPrinterStore::IsValidPrinterName(printer.name)) return ERROR_INVALID_PRINTER_NAME;
  if (!CPrinterStore::PortExists(printer.port)) return ERROR_UNKNOWN_PORT;
  DriverRecord driver;
  // Only the driver's existence matters here; the record read is thrown away.
  if (CPrinterStore::GetDriver(printer.driver, &driver) != ERROR_SUCCESS) return ERROR_UNKNOWN_PRINTER_DRIVER;
  return ERROR_SUCCESS;
}

}  // namespace

WStringView CPrinterStore::Environment() { return kEnvironment; }

bool CPrinterStore::IsEnvironment(const WCHAR* environment) {
  return !environment || !*environment || WStrEqualI(environment, kEnvironment);
}

WString CPrinterStore::RootKeyPath() { return kPrintRoot; }

WString CPrinterStore::PrinterKeyPath(WStringView name) { return PrinterKey(name); }

std::string CPrinterStore::DriverDirectory() { return Folder("spool/drivers"); }

std::string CPrinterStore::SpoolDirectory() { return Folder("spool/printers"); }

std::string CPrinterStore::LogPath() { return JoinPath(Folder("spool"), "print.log"); }

DWORD CPrinterStore::CanAdminister() {
  Key key;
  // Tests the right by opening the print root with full access, which also creates the root when
  // it is missing. Whatever the failure, the caller is told that access is denied.
  return key.Create(kPrintRoot) == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

bool CPrinterStore::IsValidPrinterName(WStringView name) {
  if (name.empty() || name.size() > kMaxPrinterName) return false;
  // A backslash would split the registry path, and a comma ends the name in a win.ini device
  // entry: "Laser,winspool,LPT1:" is read back as "Laser".
  return name.find_first_of(u"\\,!") == WStringView::npos;
}

DWORD CPrinterStore::AddDriver(DriverRecord driver, DWORD copyFlags) {
  if (driver.name.empty() || driver.name.find(u'\\') != WString::npos || driver.driverPath.empty() ||
      driver.dataFile.empty() || driver.configFile.empty())
    return ERROR_INVALID_PARAMETER;
  if (const DWORD error = CanAdminister(); error != ERROR_SUCCESS) return error;
  // Each string is both the input and the output of PlaceDriverFile. That works because the
  // function assigns the result only after it has finished with the given path.
  for (WString* file : {&driver.driverPath, &driver.dataFile, &driver.configFile, &driver.helpFile}) {
    if (const DWORD error = PlaceDriverFile(*file, copyFlags, file); error != ERROR_SUCCESS) return error;
  }
  for (WString& file : driver.dependentFiles) {
    if (const DWORD error = PlaceDriverFile(file, copyFlags, &file); error != ERROR_SUCCESS) return error;
  }
  // The key is made only once all files are in place, so a missing file leaves no driver record,
  // though files copied before it remain in the directory.
  Key key;
  if (const DWORD error = key.Create(kDrivers + u"\\" + driver.name); error != ERROR_SUCCESS) return error;
  const std::pair<const char16_t*, const WString*> strings[] = {
      {u"Driver", &driver.driverPath},       {u"Data File", &driver.dataFile},
      {u"Configuration File", &driver.configFile}, {u"Help File", &driver.helpFile},
      {u"Monitor", &driver.monitorName},     {u"Datatype", &driver.defaultDatatype}};
  for (const auto& [name, value] : strings) {
    if (const DWORD error = key.SetString(name, *value); error != ERROR_SUCCESS) return error;
  }
  if (const DWORD error = key.SetStrings(u"Dependent Files", driver.dependentFiles); error != ERROR_SUCCESS) return error;
  return key.SetNumber(u"Version", driver.version);
}

DWORD CPrinterStore::GetDriver(WStringView name, DriverRecord* driver) {
  // An empty name would read the key that holds all drivers, and a backslash would reach below a
  // driver's own key.
  if (name.empty() || name.find(u'\\') != WStringView::npos) return ERROR_UNKNOWN_PRINTER_DRIVER;
  CRegistryKeySnapshot key;
  if (key.Read(HKEY_LOCAL_MACHINE, (kDrivers + u"\\" + WString(name)).c_str()) != ERROR_SUCCESS)
    return ERROR_UNKNOWN_PRINTER_DRIVER;
  // The name as it was installed, not as the caller spelled it.
  driver->name = key.Name();
  // A driver stored without a version counts as version 3.
  driver->version = key.Number(u"Version", 3);
  driver->driverPath = key.String(u"Driver");
  driver->dataFile = key.String(u"Data File");
  driver->configFile = key.String(u"Configuration File");
  driver->helpFile = key.String(u"Help File");
  driver->dependentFiles = key.Strings(u"Dependent Files");
  driver->monitorName = key.String(u"Monitor");
  driver->defaultDatatype = key.String(u"Datatype");
  return ERROR_SUCCESS;
}

DWORD CPrinterStore::DriverNames(std::vector<WString>* names) {
  names->clear();
  Key key;
  // A key that cannot be opened, as before the first driver is added, gives an empty list and no
  // error.
  if (key.Open(kDrivers, KEY_READ) != ERROR_SUCCESS) return ERROR_SUCCESS;
  return key.SubKeys(names);
}

DWORD CPrinterStore::AddPort(WStringView name, WStringView monitor) {
  if (name.empty() || monitor.empty()) return ERROR_INVALID_PARAMETER;
  // Without this check the write below would replace the monitor of an existing port.
  if (PortExists(name)) return ERROR_ALREADY_EXISTS;
  Key key;
  if (const DWORD error = key.Create(kPorts); error != ERROR_SUCCESS) return error;
  // A port is one value of the ports key: its name is the value's name and its monitor the text.
  return key.SetString(name, monitor);
}

DWORD CPrinterStore::Ports(std::vector<std::pair<WString, WString>>* ports) {
  ports->clear();
  CRegistryKeySnapshot key;
  if (key.Read(HKEY_LOCAL_MACHINE, kPorts.c_str()) != ERROR_SUCCESS) return ERROR_SUCCESS;
  for (const CRegistryHive::ValueEntry& port : key.Values()) {
    ports->emplace_back(port.name, RegValueText(port.type, port.data));
  }
  return ERROR_SUCCESS;
}

bool CPrinterStore::PortExists(WStringView name) {
  Key key;
  // An empty name would ask for the key's default value, which is no port.
  if (name.empty() || key.Open(kPorts, KEY_READ) != ERROR_SUCCESS) return false;
  return RegQueryValueExW(key.get(), WString(name).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool CPrinterStore::PrinterExists(WStringView name) {
  Key key;
  return IsValidPrinterName(name) && key.Open(PrinterKey(name), KEY_READ) == ERROR_SUCCESS;
}

DWORD CPrinterStore::AddPrinter(const PrinterRecord& printer) {
  if (const DWORD error = CheckPrinter(printer); error != ERROR_SUCCESS) return error;
  if (const DWORD error = CanAdminister(); error != ERROR_SUCCESS) return error;
  if (PrinterExists(printer.name)) return ERROR_PRINTER_ALREADY_EXISTS;
  std::vector<WString> existing;
  // Listed before the new printer is stored, so that an empty list means it is the first;
  // afterwards the list would contain the printer itself.
  PrinterNames(&existing);
  if (const DWORD error = StorePrinter(printer); error != ERROR_SUCCESS) return error;
  // The machine's default: the printer marked so, or the first one.
  const WString machine = Utf8ToUtf16(MachineWinIniPath());
  // The last test also covers a machine entry that is missing or names a deleted printer: the new
  // printer then takes its place.
  if ((printer.attributes & PRINTER_ATTRIBUTE_DEFAULT) || existing.empty() ||
      !PrinterExists(DeviceName(ReadDevice(machine.c_str())))) {
    const WString device = printer.name + u",winspool," + printer.port;
    WritePrivateProfileStringW(u"windows", u"device", device.c_str(), machine.c_str());
  }
  return ERROR_SUCCESS;
}

DWORD CPrinterStore::GetPrinter(WStringView name, PrinterRecord* printer) {
  // One read of the whole key: the record is never half of one SetPrinter
  // and half of the next, and a job start that asks for it many times pays
  // one transaction each time, not one per value.
  CRegistryKeySnapshot key;
  // The name is checked before it becomes part of a path, and a failed read is reported as an
  // invalid name.
  if (!IsValidPrinterName(name) || key.Read(HKEY_LOCAL_MACHINE, PrinterKey(name).c_str()) != ERROR_SUCCESS)
    return ERROR_INVALID_PRINTER_NAME;
  printer->name = key.String(u"Name");
  // A record without a stored name takes the caller's spelling.
  if (printer->name.empty()) printer->name = WString(name);
  printer->port = key.String(u"Port");
  printer->driver = key.String(u"Printer Driver");
  printer->shareName = key.String(u"Share Name");
  printer->comment = key.String(u"Description");
  printer->location = key.String(u"Location");
  printer->separatorFile = key.String(u"Separator File");
  printer->printProcessor = key.String(u"Print Processor");
  printer->datatype = key.String(u"Datatype");
  printer->parameters = key.String(u"Parameters");
  printer->attributes = key.Number(u"Attributes", PRINTER_ATTRIBUTE_LOCAL);
  printer->priority = key.Number(u"Priority", 1);
  printer->defaultPriority = key.Number(u"Default Priority", 0);
  printer->startTime = key.Number(u"StartTime", 0);
  printer->untilTime = key.Number(u"UntilTime", 0);
  printer->status = key.Number(u"Status", 0);
  DWORD type = 0;
  // The caller's record may still hold the DEVMODE of an earlier read, so it is emptied when this
  // printer has none.
  if (key.Raw(u"Default DevMode", &type, &printer->devMode) != ERROR_SUCCESS) printer->devMode.clear();
  return ERROR_SUCCESS;
}

DWORD CPrinterStore::SetPrinter(WStringView name, const PrinterRecord& printer) {
  if (!PrinterExists(name)) return ERROR_INVALID_PRINTER_NAME;
  if (const DWORD error = CheckPrinter(printer); error != ERROR_SUCCESS) return error;
  if (const DWORD error = CanAdminister(); error != ERROR_SUCCESS) return error;
  // Registry keys ignore case, so changing "laser" to "Laser" stays in the same key and only
  // rewrites the stored name. Treating it as a rename would find the printer itself already there.
  const bool rename = !WStrEqualI(name, printer.name);
  if (rename) {
    if (PrinterExists(printer.name)) return ERROR_PRINTER_ALREADY_EXISTS;
    Key target;
    DWORD error = target.Create(PrinterKey(printer.name));
    // The whole tree is copied because the printer's jobs and data live in sub-keys, which
    // StorePrinter does not write.
    if (error == ERROR_SUCCESS) error = RegCopyTreeW(HKEY_LOCAL_MACHINE, PrinterKey(name).c_str(), target.get());
    if (error != ERROR_SUCCESS) {
      // Clears a half-copied key, which would otherwise count as an existing printer.
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, PrinterKey(printer.name).c_str());
      return error;
    }
  }
  if (const DWORD error = StorePrinter(printer); error != ERROR_SUCCESS) return error;
  // The old key goes only after the new record is stored, so a failure up to here leaves the
  // printer under its old name.
  if (rename) RegDeleteTreeW(HKEY_LOCAL_MACHINE, PrinterKey(name).c_str());
  // Needed without a rename too, since the default entry holds the port, which may have changed.
  UpdateDefaults(name, &printer);
  return ERROR_SUCCESS;
}

DWORD CPrinterStore::DeletePrinter(WStringView name) {
  if (!PrinterExists(name)) return ERROR_INVALID_PRINTER_NAME;
  if (const DWORD error = CanAdminister(); error != ERROR_SUCCESS) return error;
  if (const DWORD error = RegDeleteTreeW(HKEY_LOCAL_MACHINE, PrinterKey(name).c_str()); error != ERROR_SUCCESS)
    return error;
  // The default entries are cleared only once the key is gone; a failed delete keeps them.
  UpdateDefaults(name, nullptr);
  return ERROR_SUCCESS;
}

DWORD CPrinterStore::PrinterNames(std::vector<WString>* names) {
  names->clear();
  Key key;
  if (key.Open(kPrinters, KEY_READ) != ERROR_SUCCESS) return ERROR_SUCCESS;
  return key.SubKeys(names);
}

DWORD CPrinterStore::GetData(WStringView printer, WStringView key, WStringView valueName, DWORD* type,
                             std::vector<BYTE>* data) {
  Key dataKey;
  if (!PrinterExists(printer)) return ERROR_INVALID_PRINTER_NAME;
  // A missing data key gives the same error as a missing value, while a missing printer has been
  // told apart above.
  if (dataKey.Open(PrinterKey(printer) + u"\\" + WString(key), KEY_READ) != ERROR_SUCCESS) return ERROR_FILE_NOT_FOUND;
  return dataKey.Raw(valueName, type, data);
}

DWORD CPrinterStore::SetData(WStringView printer, WStringView key, WStringView valueName, DWORD type,
                             const BYTE* data, DWORD bytes) {
  // Creating a key also creates its missing parents, so without this check data for an unknown
  // name would bring a printer key into being.
  if (!PrinterExists(printer)) return ERROR_INVALID_PRINTER_NAME;
  Key dataKey;
  if (const DWORD error = dataKey.Create(PrinterKey(printer) + u"\\" + WString(key)); error != ERROR_SUCCESS)
    return error;
  return RegSetValueExW(dataKey.get(), WString(valueName).c_str(), 0, type, data, bytes);
}

std::optional<WString> CPrinterStore::DefaultPrinter() {
  WCHAR device[512];
  // Cleared first, so that an error found afterwards comes from this read and not from an earlier
  // call.
  SetLastError(ERROR_SUCCESS);
  GetProfileStringW(u"windows", u"device", u"", device, 512);
  const WString name = DeviceName(device);
  {
    // The profile's failure to read win.ini stays the last error.
    const CKeptLastError read;
    // The entry may name a printer deleted since, or be empty; both mean there is no default.
    if (!PrinterExists(name)) return std::nullopt;
  }
  PrinterRecord printer;
  GetPrinter(name, &printer);
  return printer.name;
}

DWORD CPrinterStore::SetDefaultPrinter(WStringView name) {
  PrinterRecord printer;
  if (GetPrinter(name, &printer) != ERROR_SUCCESS) return ERROR_INVALID_PRINTER_NAME;
  // Built from the stored record, so the entry gets the installed spelling of the name and the
  // current port whatever case the caller used.
  const WString device = printer.name + u",winspool," + printer.port;
  return WriteProfileStringW(u"windows", u"device", device.c_str()) ? ERROR_SUCCESS : GetLastError();
}
