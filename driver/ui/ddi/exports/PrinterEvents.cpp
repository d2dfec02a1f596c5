// DrvPrinterEvent: the spooler's calls when a printer of this driver is
// connected, initialised, deleted or shared. The driver prepares the
// printer's state, copies the data file's printer data into the printer,
// installs the status components and starts the data file's tools.

#include <vector>

#include "driver/ui/config/driverinfo/DriverLog.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/programs/DriverPrograms.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/exports/PrinterInfoAccess.h"
#include "driver/ui/ddi/exports/PrinterInitialization.h"
#include "driver/ui/ddi/exports/ScopedSettings.h"
#include "driver/ui/settings/ProgramLaunch.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"

namespace {

// Turns a spooler event into an ordered series of steps on one printer: the name is opened with
// the rights chosen for the event, a settings object is built on that handle, and the event's case
// passes them to the helpers. The delete and initialise cases meet in one stored setting, which
// delete sets to 1 and initialise sets back to 0 once the printer is the default. An exception
// ends the remaining steps, yet the spooler still gets TRUE.
constexpr int kKeyToolList = 28;
constexpr DWORD kSectionChars = 0x8000;
// GetPrivateProfileSectionW reports a buffer that was too small by returning its size less 2, here
// 32768 - 2 = 32766, so this count means a cut section.
constexpr DWORD kSectionOverflow = kSectionChars - 2;
constexpr DWORD kEntryChars = 260;
constexpr DWORD kRegUtilityNotification = 0x20006;

// The data file's section "PrinterDriverData": each "name=value" entry
// becomes REG_SZ printer data. A section that does not fit is logged and
// nothing is written.
void CopyDriverDataToPrinter(HANDLE printer, CDriverSettings* s) {
  WCHAR dataFile[MAX_PATH] = {};
  if (!s->GetDataFilePath(dataFile, MAX_PATH)) return;
  std::vector<WCHAR> section(kSectionChars, 0);
  const DWORD count = GetPrivateProfileSectionW(u"PrinterDriverData", section.data(), kSectionChars, dataFile);
  if (count == 0 || WString(section.data()) == u"Error") return;
  if (count == kSectionOverflow) {
    LogDriverMessageOnce(u"VIF Read Error: The size of a section exceeded 32KByte(s).");
    return;
  }
  DWORD pairs = 0;
  // Turning each '=' into a terminator leaves names and values as alternating strings: A=1 and B=2
  // put A at 0, 1 at 2, B at 4 and 2 at 6.
  for (DWORD i = 0; i < count; ++i) {
    if (section[i] == u'=') {
      section[i] = 0;
      ++pairs;
    }
  }
  DWORD at = 0;
  for (DWORD p = 0; p < pairs && at < count; ++p) {
    WCHAR name[kEntryChars] = {}, value[kEntryChars] = {};
    SafeStrCopyNW(name, kEntryChars, section.data() + at, kEntryChars - 1);
    // The step uses the length of the source, not of the copy, so an entry cut to 259 characters
    // does not shift the ones after it.
    at += static_cast<DWORD>(WString(section.data() + at).size()) + 1;
    if (at >= count) break;
    SafeStrCopyNW(value, kEntryChars, section.data() + at, kEntryChars - 1);
    at += static_cast<DWORD>(WString(section.data() + at).size()) + 1;
    const WString text = value;
    s->SetPrinterDataChecked(printer, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  }
}

void UpdateDefaultPrinterOnInit(LPCWSTR printerName, CDriverSettings* s) {
  LONG value = 0;
  // The setting goes back to 0 only after SetDefaultPrinterW succeeds; a failed attempt leaves the
  // 1 for a later initialise event.
  if (s->ReadDefaultPrinterSetting(&value) == ERROR_SUCCESS && value == 1 && SetDefaultPrinterW(printerName))
    s->WriteDefaultPrinterSetting(0);
}

void MarkDefaultPrinterOnDelete(CDriverSettings* s) {
  LONG value = 0;
  const LONG read = s->ReadDefaultPrinterSetting(&value);
  // A missing value counts as 0; any other read error or value leaves the setting untouched.
  if (read == ERROR_FILE_NOT_FOUND || (read == ERROR_SUCCESS && value == 0)) s->WriteDefaultPrinterSetting(1);
}

void NotifyRegistryUtility(CDriverSettings* s) {
  HANDLE mutex = nullptr;
  DWORD disposition = 0;
  HANDLE object = s->CallRegUtilityOrdinal20(kRegUtilityNotification, &mutex, &disposition);
  if (!object) return;
  if (mutex) {
    // Closing a mutex handle does not give up ownership, so the mutex is released first.
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  RegCloseKey(static_cast<HKEY>(object));
}

bool HasToolList(CDriverSettings* s) {
  WCHAR path[MAX_PATH] = {};
  return s->GetKeyPath(kKeyToolList, path, MAX_PATH) && path[0];
}

void PrinterEvent(LPCWSTR printerName, int event, LPARAM param) {
  ACCESS_MASK access = PRINTER_ALL_ACCESS;
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION: access = SERVER_READ; break;
    case PRINTER_EVENT_INITIALIZE:
    case PRINTER_EVENT_DELETE:
    case PRINTER_EVENT_ATTRIBUTES_CHANGED: break;
    default: return;
  }
  ScopedPrinter printer;
  if (!printer.Open(printerName, access)) return;
  ScopedSettings settings(CreateDriverSettings(nullptr, printer.Get(), nullptr, nullptr));
  if (!settings) return;
  CDriverSettings* s = settings.get();
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION:
      ResetDriverRegistryValues(printer.Get(), s);
      InitializePrinter(printer.Get());
      RunPortInstaller(printer.Get(), printerName, s);
      if (HasToolList(s)) RunStampTool(printer.Get(), s);
      break;
    case PRINTER_EVENT_INITIALIZE:
      // The reset has to come first: InitializePrinter writes the files path and the PM flag only
      // where it finds no usable value, so old ones would otherwise stay.
      ResetDriverRegistryValues(printer.Get(), s);
      InitializePrinter(printer.Get());
      CopyDriverDataToPrinter(printer.Get(), s);
      InstallStatusComponents(printer.Get(), printerName, s);
      if (HasToolList(s)) {
        RunStampTool(printer.Get(), s);
        RunSetupTool(printer.Get(), s);
      }
      UpdateDefaultPrinterOnInit(printerName, s);
      // Get() is null from here on, so steps that need the handle belong above.
      printer.Close();
      NotifyRegistryUtility(s);
      break;
    case PRINTER_EVENT_DELETE:
      MarkDefaultPrinterOnDelete(s);
      break;
    case PRINTER_EVENT_ATTRIBUTES_CHANGED: {
      const auto* change = reinterpret_cast<const PRINTER_EVENT_ATTRIBUTES_INFO*>(param);
      if (!change) break;
      const bool was = change->dwOldAttributes & PRINTER_ATTRIBUTE_SHARED;
      const bool is = change->dwNewAttributes & PRINTER_ATTRIBUTE_SHARED;
      // Only the shared bit is compared, so a change of other attributes passes without action.
      if (was != is) OnSharedAttributeChanged(s, is ? TRUE : FALSE);
      break;
    }
    default:
      break;
  }
}

}  // namespace

BOOL DrvPrinterEvent(LPWSTR printerName, int event, DWORD, LPARAM param) {
  GuardExport<int>(0, [&] {
    PrinterEvent(printerName, event, param);
    return 0;
  });
  return TRUE;
}
