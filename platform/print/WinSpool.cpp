// The printer calls. Each is written once, for both character forms; the
// narrow and wide entry points at the end only pick the form.

#include "platform/print/WinSpool.h"

#include <cstring>
#include <functional>
#include <optional>

#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrintJobs.h"
#include "platform/print/PrinterHandles.h"
#include "platform/print/PrinterInfoPacker.h"
#include "platform/print/DriverUiModule.h"
#include "platform/print/PrinterStore.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/registry/RegistryValueBytes.h"

namespace {

// Implements the printer, driver, port and printer data calls on top of CPrinterStore, which holds
// the settings, and CPrinterHandles, which holds the state of each open handle. A call on a handle
// first copies that state with Lookup, checks level and rights, then reads or writes the store by
// the printer name found in the state. Rights are settled once, when the handle is made, and later
// calls test only the recorded access bits. Text is wide inside; templates on the character type
// convert on the way in and out. Calls that return records go through Pack, which runs the same
// fill code twice, first to measure and then to write.
constexpr WCHAR kPrinterDriverData[] = u"PrinterDriverData";
// PRINTER_INFO_5 carries both timeouts in milliseconds, so 15000 is 15 seconds and 45000 is 45.
// The store has no field for them, so each printer reports the same two values.
constexpr DWORD kDeviceNotSelectedTimeout = 15000;
constexpr DWORD kTransmissionRetryTimeout = 45000;
// Holding even one of these bits means the handle could change something. OpenPrinterT therefore
// demands administration rights when the mapped access contains one, and later calls rely on that
// check having been made.
constexpr ACCESS_MASK kChangingRights =
    PRINTER_ACCESS_ADMINISTER | SERVER_ACCESS_ADMINISTER | DELETE | WRITE_DAC | WRITE_OWNER;

// Tells the two character forms apart by size at compile time, so that each `if constexpr` below
// compiles only the branch that fits and the wide form pays for no conversion.
template <class Ch>
constexpr bool kWide = sizeof(Ch) == sizeof(WCHAR);

// Keeps a null pointer distinct from an empty string, which InOr then folds together. Use InOr
// where null and "" mean the same, as for server names.
std::optional<WString> In(const WCHAR* text) { return text ? std::optional<WString>(text) : std::nullopt; }
std::optional<WString> In(const char* text) { return text ? std::optional<WString>(AnsiToWide(text)) : std::nullopt; }
template <class Ch>
WString InOr(const Ch* text) {
  return In(text).value_or(WString());
}

// The way back from In: the stored wide text in the caller's character form. A narrow result may
// differ in length from the wide one, so sizes must be taken from this result and not from the
// stored text.
template <class Ch>
std::basic_string<Ch> Out(WStringView text) {
  if constexpr (kWide<Ch>) {
    return std::basic_string<Ch>(text);
  } else {
    return WideToAnsi(text);
  }
}

// Strings one after the other, ended by an empty one.
template <class Ch>
std::vector<WString> InList(const Ch* list) {
  std::vector<WString> items;
  if (!list) return items;
  // The list "a\0b\0\0" gives {"a", "b"}: each step skips the item and its terminator, and the
  // loop stops at the empty string. The step counts the caller's own characters, not those of the
  // converted text, whose length may differ. A list without the final empty string would be read
  // past its end.
  while (*list) {
    const std::basic_string<Ch> item(list);
    items.push_back(InOr(item.c_str()));
    list += item.size() + 1;
  }
  return items;
}

// Sets the thread's last error and returns FALSE, so a check can fail in one statement. The calls
// for printer data do not use it, since they return the error code itself.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// A caller's DEVMODE as the store keeps it (the wide record), or empty for
// a record with impossible sizes.
std::vector<BYTE> DevModeIn(const DEVMODEW* devMode) { return DevModeBytes(devMode); }
// The sizes are checked on the narrow record before it is converted. An empty result passes
// straight through, so callers see the same sign of a bad record in both forms.
std::vector<BYTE> DevModeIn(const DEVMODEA* devMode) {
  const std::vector<BYTE> narrow = DevModeBytes(devMode);
  return narrow.empty() ? narrow : DevModeAnsiToWide(narrow);
}
// The store keeps only the wide record, so a narrow caller gets a converted copy. The two records
// differ in size, which is why Pack has to measure separately for each character form.
template <class Ch>
std::vector<BYTE> DevModeOut(const std::vector<BYTE>& stored) {
  if constexpr (kWide<Ch>) {
    return stored;
  } else {
    return DevModeWideToAnsi(stored);
  }
}

// String data of printer values, as the narrow calls show and take it.
std::vector<BYTE> NarrowData(DWORD type, const std::vector<BYTE>& data) {
  // Only string types hold text. Binary data and numbers must pass through byte for byte, because
  // a character conversion would corrupt them.
  if (!IsRegStringType(type)) return data;
  const std::string narrow = WideToAnsi(RegBytesToWide(data.data(), data.size()));
  return std::vector<BYTE>(narrow.begin(), narrow.end());
}
std::vector<BYTE> WideData(DWORD type, const BYTE* data, DWORD size) {
  // The counterpart of NarrowData for writing. `size` counts bytes of narrow text, and the whole
  // range is converted, embedded terminators included, so that a list of strings is not cut at its
  // first item.
  if (!IsRegStringType(type)) return std::vector<BYTE>(data, data + size);
  return WideToRegBytes(AnsiToWide(std::string_view(reinterpret_cast<const char*>(data), size)), false);
}

// Measures, then (when the buffer holds it all) writes `count` records of
// `fixedSize` bytes each with what they point at.
template <class Ch>
BOOL Pack(std::size_t count, std::size_t fixedSize, const std::function<void(std::size_t, BYTE*, CInfoPacker<Ch>&)>& fill,
          LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes) {
  // The first pass has no buffer and only adds up sizes, starting behind the array of fixed
  // records. Both passes must make the same packing calls in the same order, or the measured size
  // would not match what is written. Record i starts at i * fixedSize: with three records of 40
  // bytes they start at 0, 40 and 80, and the strings follow from 120.
  CInfoPacker<Ch> measure(nullptr, count * fixedSize);
  for (std::size_t i = 0; i < count; ++i) fill(i, nullptr, measure);
  *neededBytes = static_cast<DWORD>(measure.Used());
  // With no records there is nothing to write, so a null buffer is fine and the call succeeds.
  if (count == 0) return TRUE;
  // The needed size is already stored at this point, so a caller may pass a null buffer to learn
  // it and call again. Nothing is written to a buffer that is too small, not even the records that
  // would have fitted.
  if (!buffer || bufferBytes < measure.Used()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memset(buffer, 0, count * fixedSize);
  CInfoPacker<Ch> write(buffer, count * fixedSize);
  for (std::size_t i = 0; i < count; ++i) fill(i, buffer + i * fixedSize, write);
  return TRUE;
}

template <class Record>
void Store(BYTE* entry, const Record& record) {
  // `entry` is null during the measuring pass, when only the packing calls matter. The record is
  // built in a local variable and copied as bytes, so the fill code never has to write through the
  // caller's buffer as a typed pointer.
  if (entry) std::memcpy(entry, &record, sizeof(record));
}

// Answers 0 for a level that is not offered. Callers test for that before they touch the store,
// and FillPrinter must have a case for each level that has a size here.
template <class Ch>
std::size_t PrinterInfoSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PrinterInfo1T<Ch>);
    case 2: return sizeof(PrinterInfo2T<Ch>);
    case 4: return sizeof(PrinterInfo4T<Ch>);
    case 5: return sizeof(PrinterInfo5T<Ch>);
    default: return 0;
  }
}

// Runs once per printer in each of the two passes of Pack, so it must depend on nothing that
// changes between them. The pointers it gets from `pack` matter only in the writing pass, since
// Store drops the record while measuring.
template <class Ch>
void FillPrinter(DWORD level, const PrinterRecord& p, BYTE* entry, CInfoPacker<Ch>& pack) {
  switch (level) {
    case 1: {
      PrinterInfo1T<Ch> info{};
      info.Flags = PRINTER_ENUM_ICON8;
      // The description is put together from three fields: a printer "Front" with driver "Plain"
      // in "Hall" gives "Front,Plain,Hall". Both commas stay when the location is empty, giving
      // "Front,Plain,".
      info.pDescription = pack.String(p.name + u"," + p.driver + u"," + p.location);
      info.pName = pack.String(p.name);
      info.pComment = pack.String(p.comment);
      Store(entry, info);
      break;
    }
    case 2: {
      PrinterInfo2T<Ch> info{};
      info.pPrinterName = pack.String(p.name);
      info.pShareName = pack.String(p.shareName);
      info.pPortName = pack.String(p.port);
      info.pDriverName = pack.String(p.driver);
      info.pComment = pack.String(p.comment);
      info.pLocation = pack.String(p.location);
      info.pDevMode = static_cast<DevModeT<Ch>*>(pack.Block(DevModeOut<Ch>(p.devMode)));
      info.pSepFile = pack.String(p.separatorFile);
      info.pPrintProcessor = pack.String(p.printProcessor);
      info.pDatatype = pack.String(p.datatype);
      info.pParameters = pack.String(p.parameters);
      info.Attributes = p.attributes;
      info.Priority = p.priority;
      info.DefaultPriority = p.defaultPriority;
      info.StartTime = p.startTime;
      info.UntilTime = p.untilTime;
      info.Status = p.status;
      Store(entry, info);
      break;
    }
    case 4: {
      PrinterInfo4T<Ch> info{};
      info.pPrinterName = pack.String(p.name);
      info.Attributes = p.attributes;
      Store(entry, info);
      break;
    }
    case 5: {
      PrinterInfo5T<Ch> info{};
      info.pPrinterName = pack.String(p.name);
      info.pPortName = pack.String(p.port);
      info.Attributes = p.attributes;
      info.DeviceNotSelectedTimeout = kDeviceNotSelectedTimeout;
      info.TransmissionRetryTimeout = kTransmissionRetryTimeout;
      Store(entry, info);
      break;
    }
    default: break;
  }
}

template <class Ch>
BOOL PackPrinters(DWORD level, const std::vector<PrinterRecord>& printers, LPBYTE buffer, DWORD bufferBytes,
                  LPDWORD neededBytes) {
  return Pack<Ch>(
      printers.size(), PrinterInfoSize<Ch>(level),
      [&](std::size_t i, BYTE* entry, CInfoPacker<Ch>& pack) { FillPrinter(level, printers[i], entry, pack); }, buffer,
      bufferBytes, neededBytes);
}

// Works as PrinterInfoSize does for printers: 0 marks a level that is not offered. FillDriver
// treats a level other than 1 and 2 as 3, so this check has to come first.
template <class Ch>
std::size_t DriverInfoSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(DriverInfo1T<Ch>);
    case 2: return sizeof(DriverInfo2T<Ch>);
    case 3: return sizeof(DriverInfo3T<Ch>);
    default: return 0;
  }
}

template <class Ch>
void FillDriver(DWORD level, const DriverRecord& d, BYTE* entry, CInfoPacker<Ch>& pack) {
  if (level == 1) {
    DriverInfo1T<Ch> info{};
    info.pName = pack.String(d.name);
    Store(entry, info);
    return;
  }
  // Levels 2 and 3 share their first fields, so both start from the longer record. The strings
  // that only level 3 has are packed after the level 2 return, which keeps them out of the
  // measured size of a level 2 answer.
  DriverInfo3T<Ch> info{};
  info.cVersion = d.version;
  info.pName = pack.String(d.name);
  info.pEnvironment = pack.String(CPrinterStore::Environment());
  info.pDriverPath = pack.String(d.driverPath);
  info.pDataFile = pack.String(d.dataFile);
  info.pConfigFile = pack.String(d.configFile);
  if (level == 2) {
    DriverInfo2T<Ch> shorter{};
    std::memcpy(&shorter, &info, sizeof(shorter));  // level 2 is the head of level 3
    Store(entry, shorter);
    return;
  }
  info.pHelpFile = pack.String(d.helpFile);
  info.pDependentFiles = pack.Strings(d.dependentFiles);
  info.pMonitorName = pack.String(d.monitorName);
  info.pDefaultDataType = pack.String(d.defaultDatatype);
  Store(entry, info);
}

// Takes a caller's PRINTER_INFO_2 into `record`: its strings, and its print
// processor, datatype and DEVMODE where given (otherwise `record` keeps its
// own), and its times. Attributes and priority are the caller's to set.
// Answers false for a DEVMODE with impossible sizes.
template <class Ch>
bool PrinterInfo2In(const PrinterInfo2T<Ch>& in, PrinterRecord* record) {
  // `record` comes in filled, with the stored settings when a printer is changed or with the
  // defaults when one is added. A null string here becomes empty and so clears the old value: a
  // null share name removes the share name. The status is not taken from the caller at all.
  record->name = InOr(in.pPrinterName);
  record->port = InOr(in.pPortName);
  record->driver = InOr(in.pDriverName);
  record->shareName = InOr(in.pShareName);
  record->comment = InOr(in.pComment);
  record->location = InOr(in.pLocation);
  record->separatorFile = InOr(in.pSepFile);
  // Unlike the strings above, null here means "leave as it is". An empty string that is not null
  // does replace the value.
  if (in.pPrintProcessor) record->printProcessor = InOr(in.pPrintProcessor);
  if (in.pDatatype) record->datatype = InOr(in.pDatatype);
  record->parameters = InOr(in.pParameters);
  record->defaultPriority = in.DefaultPriority;
  record->startTime = in.StartTime;
  record->untilTime = in.UntilTime;
  if (in.pDevMode) {
    record->devMode = DevModeIn(in.pDevMode);
    // The other fields have already been overwritten by now, so after a false answer `record` is a
    // mixture and must not be stored. Both callers return at once.
    if (record->devMode.empty()) return false;
  }
  return true;
}

// The handle's state, or the error that it is not a handle (of a printer,
// when `printerOnly`).
std::optional<PrinterHandleState> Lookup(HANDLE printer, bool printerOnly, DWORD* error) {
  PrinterHandleState state;
  // Hands out a copy of the state, so a caller's view does not follow later changes to the table.
  // With `printerOnly`, a handle of the print server counts as invalid, which spares callers from
  // testing for an empty printer name.
  if (!CPrinterHandles::Instance().Lookup(printer, &state) || (printerOnly && state.server)) {
    *error = ERROR_INVALID_HANDLE;
    return std::nullopt;
  }
  return state;
}

ACCESS_MASK MapPrinterAccess(ACCESS_MASK access, bool server) {
  // No access asked for means the least useful one: listing for the server, printing for a
  // printer.
  if (access == 0) return server ? SERVER_ACCESS_ENUMERATE : PRINTER_ACCESS_USE;
  const ACCESS_MASK all = server ? SERVER_ALL_ACCESS : PRINTER_ALL_ACCESS;
  const ACCESS_MASK use = server ? (READ_CONTROL | SERVER_ACCESS_ENUMERATE) : PRINTER_READ;
  if (access & GENERIC_READ) access |= use;
  // Generic write maps to the same rights as generic read and does not ask for administration. A
  // caller who wants to change settings has to name PRINTER_ACCESS_ADMINISTER, or ask for
  // GENERIC_ALL or MAXIMUM_ALLOWED.
  if (access & GENERIC_WRITE) access |= use;
  if (access & GENERIC_EXECUTE) access |= use;
  if (access & GENERIC_ALL) access |= all;
  // MAXIMUM_ALLOWED looks at what the process may do first and then grants that much. By itself it
  // therefore gives a lesser handle to an ordinary user, where GENERIC_ALL would be refused by the
  // check in OpenPrinterT.
  if (access & MAXIMUM_ALLOWED) access |= CPrinterStore::CanAdminister() == ERROR_SUCCESS ? all : use;
  // The generic bits are removed because the later checks look only at specific rights. For a
  // printer, GENERIC_READ alone comes out as exactly PRINTER_READ.
  return access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
}

template <class Ch>
BOOL OpenPrinterT(const Ch* printerName, HANDLE* printer, PrinterDefaultsT<Ch>* defaults) {
  // The handle is cleared right after this check, so a caller that ignores the result finds null
  // and not an old value.
  if (!printer) return Fail(ERROR_INVALID_PARAMETER);
  *printer = nullptr;
  PrinterHandleState state;
  const WString name = InOr(printerName);
  // A null or empty name opens the print server itself. Such a handle has no printer name, and it
  // serves only the calls that look it up with `printerOnly` false.
  state.server = name.empty();
  PrinterRecord record;
  if (!state.server) {
    // Whatever keeps the record from being read is reported as a bad printer name. The state then
    // takes the name from the record and not the caller's text.
    if (CPrinterStore::GetPrinter(name, &record) != ERROR_SUCCESS) return Fail(ERROR_INVALID_PRINTER_NAME);
    state.printer = record.name;
  }
  state.access = MapPrinterAccess(defaults ? defaults->DesiredAccess : 0, state.server);
  // The rights are checked on the mapped mask, so that GENERIC_ALL is caught too. This has to
  // happen before the handle is added, since SetPrinterT, SetPrinterDataExT and DeletePrinter
  // trust the recorded bits.
  if ((state.access & kChangingRights) && CPrinterStore::CanAdminister() != ERROR_SUCCESS)
    return Fail(ERROR_ACCESS_DENIED);
  // A handle opened for administration alone can also print. Server handles do not get this bit,
  // as it has a meaning only for printers.
  if (!state.server) state.access |= PRINTER_ACCESS_USE;
  if (defaults) {
    state.datatype = InOr(defaults->pDatatype);
    if (defaults->pDevMode) {
      state.devMode = DevModeIn(defaults->pDevMode);
      // The caller did give a DEVMODE, so an empty result means impossible sizes and not "none
      // given". The open fails before a handle exists, and nothing has to be undone.
      if (state.devMode.empty()) return Fail(ERROR_INVALID_PARAMETER);
    }
  }
  *printer = CPrinterHandles::Instance().Add(std::move(state));
  return TRUE;
}

template <class Ch>
BOOL EnumPrintersT(DWORD flags, const Ch* name, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                   LPDWORD returned) {
  if (!neededBytes || !returned) return Fail(ERROR_INVALID_PARAMETER);
  *returned = 0;
  if (PrinterInfoSize<Ch>(level) == 0) return Fail(ERROR_INVALID_LEVEL);
  // Only this machine's printers exist; a server name is not this machine.
  if (!InOr(name).empty()) return Fail(ERROR_INVALID_NAME);
  std::vector<WString> names;
  if (const DWORD error = CPrinterStore::PrinterNames(&names); error != ERROR_SUCCESS) return Fail(error);
  const std::optional<WString> defaultPrinter = CPrinterStore::DefaultPrinter();
  std::vector<PrinterRecord> printers;
  for (const WString& printerName : names) {
    PrinterRecord record;
    // A printer whose record cannot be read is left out and does not make the whole list fail. The
    // count reported at the end is therefore that of the records packed, not that of the names.
    if (CPrinterStore::GetPrinter(printerName, &record) != ERROR_SUCCESS) continue;
    const bool connection = (record.attributes & PRINTER_ATTRIBUTE_NETWORK) != 0;
    bool wanted = ((flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) && !connection) ||
                  ((flags & PRINTER_ENUM_CONNECTIONS) && connection);
    // The default flag replaces the choice made above and does not add to it. PRINTER_ENUM_LOCAL
    // with PRINTER_ENUM_DEFAULT gives at most the default printer, even if that one is a
    // connection, and no printer when there is no default.
    if (flags & PRINTER_ENUM_DEFAULT) wanted = defaultPrinter && WStrEqualI(*defaultPrinter, record.name);
    if (wanted) printers.push_back(std::move(record));
  }
  // On a buffer that is too small the needed size is set but `*returned` stays 0, so a caller
  // never walks records that were not written.
  if (!PackPrinters<Ch>(level, printers, buffer, bufferBytes, neededBytes)) return FALSE;
  *returned = static_cast<DWORD>(printers.size());
  return TRUE;
}

template <class Ch>
BOOL GetPrinterT(HANDLE printer, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes) {
  DWORD error = ERROR_SUCCESS;
  const auto state = Lookup(printer, true, &error);
  if (!state) return Fail(error);
  if (!neededBytes) return Fail(ERROR_INVALID_PARAMETER);
  if (PrinterInfoSize<Ch>(level) == 0) return Fail(ERROR_INVALID_LEVEL);
  PrinterRecord record;
  if (const DWORD found = CPrinterStore::GetPrinter(state->printer, &record); found != ERROR_SUCCESS) return Fail(found);
  // A single printer is packed as a list of one, so its layout is the same as an entry of
  // EnumPrintersT.
  return PackPrinters<Ch>(level, {record}, buffer, bufferBytes, neededBytes);
}

template <class Ch>
BOOL SetPrinterT(HANDLE printer, DWORD level, LPBYTE info, DWORD command) {
  DWORD error = ERROR_SUCCESS;
  const auto state = Lookup(printer, true, &error);
  if (!state) return Fail(error);
  // Level 0 is the form that carries a command such as pause or resume, and gets its own error to
  // show that the level exists but is not offered. Other levels are simply wrong.
  if (level != 2) return Fail(level == 0 ? ERROR_NOT_SUPPORTED : ERROR_INVALID_LEVEL);
  if (command != 0 || !info) return Fail(ERROR_INVALID_PARAMETER);
  if (!(state->access & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
  const auto* in = reinterpret_cast<const PrinterInfo2T<Ch>*>(info);
  // PrinterInfo2In would turn these nulls into empty strings, and a printer must keep a name, a
  // port and a driver.
  if (!in->pPrinterName || !in->pPortName || !in->pDriverName) return Fail(ERROR_INVALID_PARAMETER);
  PrinterRecord record;
  // The stored record is the starting point, so whatever PrinterInfo2In leaves alone, such as the
  // status or a datatype not given, survives the replacement in the store.
  if (const DWORD found = CPrinterStore::GetPrinter(state->printer, &record); found != ERROR_SUCCESS) return Fail(found);
  if (!PrinterInfo2In(*in, &record)) return Fail(ERROR_INVALID_PARAMETER);
  // Whether a printer is local or a connection is not the caller's to change.
  constexpr DWORD kKind = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK;
  // The two kind bits come from the stored record and the rest from the caller. If the printer is
  // stored as LOCAL and the caller passes NETWORK and SHARED, the result is LOCAL and SHARED.
  record.attributes = (in->Attributes & ~kKind) | (record.attributes & kKind);
  record.priority = in->Priority;
  if (const DWORD stored = CPrinterStore::SetPrinter(state->printer, record); stored != ERROR_SUCCESS)
    return Fail(stored);
  // Open handles find their printer by name, so after a rename they would point at nothing. This
  // comes after the store has accepted the change, since a refused rename must leave the handles
  // on the old name.
  CPrinterHandles::Instance().Rename(state->printer, record.name);
  return TRUE;
}

template <class Ch>
BOOL GetPrinterDriverT(HANDLE printer, const Ch* environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                       LPDWORD neededBytes) {
  DWORD error = ERROR_SUCCESS;
  const auto state = Lookup(printer, true, &error);
  if (!state) return Fail(error);
  if (!neededBytes) return Fail(ERROR_INVALID_PARAMETER);
  // A null environment is passed on as an empty string, so IsEnvironment never gets a null pointer
  // from here and alone decides what an empty one means.
  if (!CPrinterStore::IsEnvironment(In(environment).value_or(WString()).c_str())) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (DriverInfoSize<Ch>(level) == 0) return Fail(ERROR_INVALID_LEVEL);
  PrinterRecord record;
  if (const DWORD found = CPrinterStore::GetPrinter(state->printer, &record); found != ERROR_SUCCESS) return Fail(found);
  DriverRecord driver;
  // The driver is the one named in the printer's record, so the call fails with the store's error
  // when that driver is not installed, although the handle is valid.
  if (const DWORD found = CPrinterStore::GetDriver(record.driver, &driver); found != ERROR_SUCCESS) return Fail(found);
  return Pack<Ch>(
      1, DriverInfoSize<Ch>(level),
      [&](std::size_t, BYTE* entry, CInfoPacker<Ch>& pack) { FillDriver(level, driver, entry, pack); }, buffer,
      bufferBytes, neededBytes);
}

template <class Ch>
BOOL EnumPrinterDriversT(const Ch* serverName, const Ch* environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                         LPDWORD neededBytes, LPDWORD returned) {
  if (!neededBytes || !returned) return Fail(ERROR_INVALID_PARAMETER);
  *returned = 0;
  if (!InOr(serverName).empty()) return Fail(ERROR_INVALID_NAME);
  if (!CPrinterStore::IsEnvironment(In(environment).value_or(WString()).c_str())) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (DriverInfoSize<Ch>(level) == 0) return Fail(ERROR_INVALID_LEVEL);
  std::vector<WString> names;
  if (const DWORD error = CPrinterStore::DriverNames(&names); error != ERROR_SUCCESS) return Fail(error);
  std::vector<DriverRecord> drivers;
  for (const WString& name : names) {
    DriverRecord driver;
    // As with printers, a driver that cannot be read is skipped, so the count comes from the
    // collected records.
    if (CPrinterStore::GetDriver(name, &driver) == ERROR_SUCCESS) drivers.push_back(std::move(driver));
  }
  const BOOL packed = Pack<Ch>(
      drivers.size(), DriverInfoSize<Ch>(level),
      [&](std::size_t i, BYTE* entry, CInfoPacker<Ch>& pack) { FillDriver(level, drivers[i], entry, pack); }, buffer,
      bufferBytes, neededBytes);
  if (packed) *returned = static_cast<DWORD>(drivers.size());
  return packed;
}

template <class Ch>
BOOL GetPrinterDriverDirectoryT(const Ch* serverName, const Ch* environment, DWORD level, LPBYTE buffer,
                                DWORD bufferBytes, LPDWORD neededBytes) {
  if (!neededBytes) return Fail(ERROR_INVALID_PARAMETER);
  if (!InOr(serverName).empty()) return Fail(ERROR_INVALID_NAME);
  if (!CPrinterStore::IsEnvironment(In(environment).value_or(WString()).c_str())) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  // The store gives the folder as UTF-8, so it goes through UTF-16 to the caller's form. The size
  // is in bytes with the terminator: a folder of 20 characters needs 42 bytes in the wide form,
  // and 21 in the narrow one if each takes a single byte.
  const std::basic_string<Ch> folder = Out<Ch>(Utf8ToUtf16(CPrinterStore::DriverDirectory()));
  *neededBytes = static_cast<DWORD>((folder.size() + 1) * sizeof(Ch));
  if (!buffer || bufferBytes < *neededBytes) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, folder.c_str(), *neededBytes);
  return TRUE;
}

// The print server's own values.
DWORD ServerValue(WStringView name, DWORD* type, std::vector<BYTE>* data) {
  // These values are worked out on request and are not read from the registry. The names are
  // compared without regard to case. A REG_DWORD is kept as little-endian bytes, so {3, 0, 0, 0}
  // is the number 3. For an unknown name neither output is touched.
  if (WStrEqualI(name, u"DefaultSpoolDirectory")) {
    *type = REG_SZ;
    *data = WideToRegBytes(Utf8ToUtf16(CPrinterStore::SpoolDirectory()), true);
  } else if (WStrEqualI(name, u"Architecture")) {
    *type = REG_SZ;
    *data = WideToRegBytes(CPrinterStore::Environment(), true);
  } else if (WStrEqualI(name, u"MajorVersion")) {
    *type = REG_DWORD;
    *data = {3, 0, 0, 0};
  } else {
    return ERROR_FILE_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

template <class Ch>
DWORD GetPrinterDataExT(HANDLE printer, const Ch* keyName, const Ch* valueName, LPDWORD type, LPBYTE data, DWORD size,
                        LPDWORD needed) {
  DWORD error = ERROR_SUCCESS;
  // Server handles are allowed here, because the server has values of its own. For them the key
  // name is ignored; for a printer it must not be empty.
  const auto state = Lookup(printer, false, &error);
  if (!state) return error;
  if (!needed) return ERROR_INVALID_PARAMETER;
  const WString value = InOr(valueName);
  DWORD valueType = 0;
  std::vector<BYTE> bytes;
  if (state->server) {
    error = ServerValue(value, &valueType, &bytes);
  } else {
    const WString key = InOr(keyName);
    if (key.empty()) return ERROR_INVALID_PARAMETER;
    error = CPrinterStore::GetData(state->printer, key, value, &valueType, &bytes);
  }
  if (error != ERROR_SUCCESS) return error;
  // The conversion has to come before the size is reported and compared, since the caller's buffer
  // holds the converted text and not the stored one.
  if constexpr (!kWide<Ch>) bytes = NarrowData(valueType, bytes);
  if (type) *type = valueType;
  *needed = static_cast<DWORD>(bytes.size());
  // Type and size are already set, so the caller can allocate and ask again. A value without data
  // succeeds even with a null buffer.
  if (size < bytes.size() || (!data && !bytes.empty())) return ERROR_MORE_DATA;
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

template <class Ch>
DWORD SetPrinterDataExT(HANDLE printer, const Ch* keyName, const Ch* valueName, DWORD type, LPBYTE data, DWORD size) {
  DWORD error = ERROR_SUCCESS;
  const auto state = Lookup(printer, false, &error);
  if (!state) return error;
  // The server's values are computed by ServerValue, so there is nowhere to store a new one.
  if (state->server) return ERROR_NOT_SUPPORTED;
  if (!(state->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  const WString key = InOr(keyName);
  // Null data is accepted only with size 0, which stores an empty value.
  if (key.empty() || (!data && size)) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> bytes = data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
  if constexpr (!kWide<Ch>) bytes = WideData(type, bytes.data(), static_cast<DWORD>(bytes.size()));
  return CPrinterStore::SetData(state->printer, key, InOr(valueName), type, bytes.data(),
                                static_cast<DWORD>(bytes.size()));
}

template <class Ch>
BOOL GetDefaultPrinterT(Ch* buffer, LPDWORD chars) {
  if (!chars) return Fail(ERROR_INVALID_PARAMETER);
  const std::optional<WString> name = CPrinterStore::DefaultPrinter();
  // A win.ini that cannot be read is told as such, never as no default.
  if (!name) return GetLastError() == ERROR_EXTENDED_ERROR ? FALSE : Fail(ERROR_FILE_NOT_FOUND);
  const std::basic_string<Ch> text = Out<Ch>(*name);
  // Counted in characters with the terminator, not in bytes as in the other calls: "Front" needs
  // 6. The count is stored both on success and when the buffer is too small.
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (!buffer || *chars < needed) {
    *chars = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, text.c_str(), needed * sizeof(Ch));
  *chars = needed;
  return TRUE;
}

template <class Ch>
BOOL SetDefaultPrinterT(const Ch* printerName) {
  WString name = InOr(printerName);
  // Without a name the call only makes sure that there is a default: one that is already there is
  // kept, otherwise the first installed printer is taken. With no printers at all there is nothing
  // to choose.
  if (name.empty()) {
    if (CPrinterStore::DefaultPrinter()) return TRUE;
    std::vector<WString> names;
    CPrinterStore::PrinterNames(&names);
    if (names.empty()) return Fail(ERROR_INVALID_PRINTER_NAME);
    name = names.front();
  }
  const DWORD error = CPrinterStore::SetDefaultPrinter(name);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

template <class Ch>
BOOL AddPrinterDriverExT(const Ch* serverName, DWORD level, LPBYTE info, DWORD copyFlags) {
  if (!InOr(serverName).empty()) return Fail(ERROR_INVALID_NAME);
  if (level != 2 && level != 3) return Fail(ERROR_INVALID_LEVEL);
  if (!info) return Fail(ERROR_INVALID_PARAMETER);
  // A level 2 record is the head of a level 3 record, so one pointer type serves both. Fields
  // beyond that head may be read only when the level is 3, since a level 2 caller's memory ends
  // before them.
  const auto* in = reinterpret_cast<const DriverInfo3T<Ch>*>(info);
  if (!CPrinterStore::IsEnvironment(In(in->pEnvironment).value_or(WString()).c_str()))
    return Fail(ERROR_INVALID_ENVIRONMENT);
  DriverRecord driver;
  driver.version = in->cVersion;
  driver.name = InOr(in->pName);
  driver.driverPath = InOr(in->pDriverPath);
  driver.dataFile = InOr(in->pDataFile);
  driver.configFile = InOr(in->pConfigFile);
  if (level == 3) {
    driver.helpFile = InOr(in->pHelpFile);
    driver.dependentFiles = InList(in->pDependentFiles);
    driver.monitorName = InOr(in->pMonitorName);
    driver.defaultDatatype = InOr(in->pDefaultDataType);
  }
  const DWORD error = CPrinterStore::AddDriver(std::move(driver), copyFlags);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

template <class Ch>
HANDLE AddPrinterT(const Ch* serverName, DWORD level, LPBYTE info) {
  if (!InOr(serverName).empty()) return FailHandle(ERROR_INVALID_NAME);
  if (level != 2) return FailHandle(ERROR_INVALID_LEVEL);
  const auto* in = reinterpret_cast<const PrinterInfo2T<Ch>*>(info);
  if (!in || !in->pPrinterName || !in->pPortName || !in->pDriverName) return FailHandle(ERROR_INVALID_PARAMETER);
  PrinterRecord record;
  // These defaults must be set before PrinterInfo2In runs, which replaces them only where the
  // caller gives a value of its own.
  record.printProcessor = u"winprint";
  record.datatype = u"RAW";
  if (!PrinterInfo2In(*in, &record)) return FailHandle(ERROR_INVALID_PARAMETER);
  // A printer added here is always local, whatever the caller passes; the other attribute bits are
  // kept. A priority of 0 counts as not given and becomes 1.
  record.attributes = (in->Attributes & ~PRINTER_ATTRIBUTE_NETWORK) | PRINTER_ATTRIBUTE_LOCAL;
  record.priority = in->Priority ? in->Priority : 1;
  // The printer is stored before its driver is called, so the driver is not asked to prepare a
  // printer that the store has refused.
  if (const DWORD error = CPrinterStore::AddPrinter(record); error != ERROR_SUCCESS) return FailHandle(error);
  // The driver gives a printer added without settings its default DEVMODE
  // and prepares its own state for the new printer.
  const CDriverUiModule driverUi = CDriverUiModule::ForDriver(record.driver);
  if (record.devMode.empty()) {
    record.devMode = driverUi.DefaultDevMode(record.name);
    if (!record.devMode.empty()) CPrinterStore::SetPrinter(record.name, record);
  }
  // Sent after the default DEVMODE has been handed to the store, so the driver's own setup comes
  // last.
  driverUi.PrinterEvent(record.name, PRINTER_EVENT_INITIALIZE, 0);
  PrinterHandleState state;
  state.printer = record.name;
  // Whoever adds a printer gets a handle with full access and can go on to set its data or delete
  // it without opening it again. The handle also carries the printer's datatype and DEVMODE as its
  // defaults.
  state.access = PRINTER_ALL_ACCESS;
  state.datatype = record.datatype;
  state.devMode = record.devMode;
  return CPrinterHandles::Instance().Add(std::move(state));
}

template <class Ch>
BOOL AddPortExT(const Ch* serverName, DWORD level, LPBYTE info, const Ch* monitorName) {
  if (!InOr(serverName).empty()) return Fail(ERROR_INVALID_NAME);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  const auto* in = reinterpret_cast<const PortInfo1T<Ch>*>(info);
  if (!in || InOr(in->pName).empty()) return Fail(ERROR_INVALID_PARAMETER);
  const WString monitor = InOr(monitorName);
  // Only these two monitors can serve a port. The name is checked before the rights, so an unknown
  // monitor is reported as such to an ordinary user as well.
  if (!WStrEqualI(monitor, kLocalPortMonitor) && !WStrEqualI(monitor, kCommandPortMonitor))
    return Fail(ERROR_UNKNOWN_PRINT_MONITOR);
  if (const DWORD error = CPrinterStore::CanAdminister(); error != ERROR_SUCCESS) return Fail(error);
  const DWORD error = CPrinterStore::AddPort(InOr(in->pName), monitor);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

template <class Ch>
BOOL EnumPortsT(const Ch* serverName, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                LPDWORD returned) {
  if (!neededBytes || !returned) return Fail(ERROR_INVALID_PARAMETER);
  *returned = 0;
  if (!InOr(serverName).empty()) return Fail(ERROR_INVALID_NAME);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  std::vector<std::pair<WString, WString>> ports;
  if (const DWORD error = CPrinterStore::Ports(&ports); error != ERROR_SUCCESS) return Fail(error);
  const BOOL packed = Pack<Ch>(
      ports.size(), sizeof(PortInfo1T<Ch>),
      [&](std::size_t i, BYTE* entry, CInfoPacker<Ch>& pack) {
        PortInfo1T<Ch> port{};
        // Only the port's name is returned; the monitor, second in the pair, has no place in a
        // level 1 record.
        port.pName = pack.String(ports[i].first);
        Store(entry, port);
      },
      buffer, bufferBytes, neededBytes);
  if (packed) *returned = static_cast<DWORD>(ports.size());
  return packed;
}

}  // namespace

// The character type follows from the argument types, so the entry points with text arguments just
// pass them on. Those that take only a handle and a byte buffer have to name it.
BOOL OpenPrinterW(LPWSTR printerName, HANDLE* printer, PRINTER_DEFAULTSW* defaults) {
  return OpenPrinterT(printerName, printer, defaults);
}
BOOL OpenPrinterA(LPSTR printerName, HANDLE* printer, PRINTER_DEFAULTSA* defaults) {
  return OpenPrinterT(printerName, printer, defaults);
}

BOOL ClosePrinter(HANDLE printer) {
  // The job goes first, while the handle is still in the table; once removed, its state could no
  // longer be looked up.
  EndJobOfClosedHandle(printer);
  return CPrinterHandles::Instance().Remove(printer) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                   LPDWORD returned) {
  return EnumPrintersT(flags, name, level, buffer, bufferBytes, neededBytes, returned);
}
BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                   LPDWORD returned) {
  return EnumPrintersT(flags, name, level, buffer, bufferBytes, neededBytes, returned);
}

BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes) {
  return GetPrinterT<WCHAR>(printer, level, buffer, bufferBytes, neededBytes);
}
BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes) {
  return GetPrinterT<char>(printer, level, buffer, bufferBytes, neededBytes);
}

BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command) {
  return SetPrinterT<WCHAR>(printer, level, info, command);
}
BOOL SetPrinterA(HANDLE printer, DWORD level, LPBYTE info, DWORD command) {
  return SetPrinterT<char>(printer, level, info, command);
}

BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                       LPDWORD neededBytes) {
  return GetPrinterDriverT(printer, environment, level, buffer, bufferBytes, neededBytes);
}
BOOL GetPrinterDriverA(HANDLE printer, LPSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                       LPDWORD neededBytes) {
  return GetPrinterDriverT(printer, environment, level, buffer, bufferBytes, neededBytes);
}

BOOL EnumPrinterDriversW(LPWSTR serverName, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                         LPDWORD neededBytes, LPDWORD returned) {
  return EnumPrinterDriversT(serverName, environment, level, buffer, bufferBytes, neededBytes, returned);
}
BOOL EnumPrinterDriversA(LPSTR serverName, LPSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                         LPDWORD neededBytes, LPDWORD returned) {
  return EnumPrinterDriversT(serverName, environment, level, buffer, bufferBytes, neededBytes, returned);
}

BOOL GetPrinterDriverDirectoryW(LPWSTR serverName, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                                LPDWORD neededBytes) {
  return GetPrinterDriverDirectoryT(serverName, environment, level, buffer, bufferBytes, neededBytes);
}
BOOL GetPrinterDriverDirectoryA(LPSTR serverName, LPSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                                LPDWORD neededBytes) {
  return GetPrinterDriverDirectoryT(serverName, environment, level, buffer, bufferBytes, neededBytes);
}

DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) {
  return GetPrinterDataExT<WCHAR>(printer, kPrinterDriverData, valueName, type, data, size, needed);
}
DWORD GetPrinterDataA(HANDLE printer, LPSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) {
  // The same key as kPrinterDriverData, spelled as narrow text because the template takes the key
  // in the caller's form. The two spellings must stay equal, or narrow and wide callers would see
  // different data.
  return GetPrinterDataExT<char>(printer, "PrinterDriverData", valueName, type, data, size, needed);
}
DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                        LPDWORD needed) {
  return GetPrinterDataExT(printer, keyName, valueName, type, data, size, needed);
}
DWORD GetPrinterDataExA(HANDLE printer, LPCSTR keyName, LPCSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                        LPDWORD needed) {
  return GetPrinterDataExT(printer, keyName, valueName, type, data, size, needed);
}

DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size) {
  return SetPrinterDataExT<WCHAR>(printer, kPrinterDriverData, valueName, type, data, size);
}
DWORD SetPrinterDataA(HANDLE printer, LPSTR valueName, DWORD type, LPBYTE data, DWORD size) {
  return SetPrinterDataExT<char>(printer, "PrinterDriverData", valueName, type, data, size);
}
DWORD SetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type, LPBYTE data, DWORD size) {
  return SetPrinterDataExT(printer, keyName, valueName, type, data, size);
}
DWORD SetPrinterDataExA(HANDLE printer, LPCSTR keyName, LPCSTR valueName, DWORD type, LPBYTE data, DWORD size) {
  return SetPrinterDataExT(printer, keyName, valueName, type, data, size);
}

BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD chars) { return GetDefaultPrinterT(buffer, chars); }
BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD chars) { return GetDefaultPrinterT(buffer, chars); }
BOOL SetDefaultPrinterW(LPCWSTR printerName) { return SetDefaultPrinterT(printerName); }
BOOL SetDefaultPrinterA(LPCSTR printerName) { return SetDefaultPrinterT(printerName); }

BOOL AddPrinterDriverW(LPWSTR serverName, DWORD level, LPBYTE info) {
  // The plain form passes no copy flags, so the driver's files are not copied and must already be
  // where the record says.
  return AddPrinterDriverExT(serverName, level, info, 0);
}
BOOL AddPrinterDriverA(LPSTR serverName, DWORD level, LPBYTE info) {
  return AddPrinterDriverExT(serverName, level, info, 0);
}
BOOL AddPrinterDriverExW(LPWSTR serverName, DWORD level, LPBYTE info, DWORD copyFlags) {
  return AddPrinterDriverExT(serverName, level, info, copyFlags);
}
BOOL AddPrinterDriverExA(LPSTR serverName, DWORD level, LPBYTE info, DWORD copyFlags) {
  return AddPrinterDriverExT(serverName, level, info, copyFlags);
}

HANDLE AddPrinterW(LPWSTR serverName, DWORD level, LPBYTE info) { return AddPrinterT(serverName, level, info); }
HANDLE AddPrinterA(LPSTR serverName, DWORD level, LPBYTE info) { return AddPrinterT(serverName, level, info); }

BOOL DeletePrinter(HANDLE printer) {
  DWORD error = ERROR_SUCCESS;
  const auto state = Lookup(printer, true, &error);
  if (!state) return Fail(error);
  // The DELETE bit can be on the handle only if it was granted at opening or the printer was added
  // through it, so the rights are not asked for again here.
  if (!(state->access & DELETE)) return Fail(ERROR_ACCESS_DENIED);
  PrinterRecord record;
  // The driver hears of the deletion while the record still exists, since the record names the
  // driver to call. A record that cannot be read skips only this notice, and the deletion is still
  // tried. The handle stays in the table until ClosePrinter.
  if (CPrinterStore::GetPrinter(state->printer, &record) == ERROR_SUCCESS)
    CDriverUiModule::ForDriver(record.driver).PrinterEvent(record.name, PRINTER_EVENT_DELETE, 0);
  error = CPrinterStore::DeletePrinter(state->printer);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

BOOL AddPortExW(LPWSTR serverName, DWORD level, LPBYTE info, LPWSTR monitorName) {
  return AddPortExT(serverName, level, info, monitorName);
}
BOOL AddPortExA(LPSTR serverName, DWORD level, LPBYTE info, LPSTR monitorName) {
  return AddPortExT(serverName, level, info, monitorName);
}

BOOL EnumPortsW(LPWSTR serverName, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                LPDWORD returned) {
  return EnumPortsT(serverName, level, buffer, bufferBytes, neededBytes, returned);
}
BOOL EnumPortsA(LPSTR serverName, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                LPDWORD returned) {
  return EnumPortsT(serverName, level, buffer, bufferBytes, neededBytes, returned);
}
