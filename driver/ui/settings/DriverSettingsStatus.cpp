// The settings object's status-monitor command lines, its support tool
// and its forwarders to the maker's data files.

#include "driver/ui/config/status/MonitorCommandLine.h"
#include "driver/ui/settings/DriverSettings.h"

LONG CDriverSettings::ReadTarnoFlag(LPCWSTR name, LONG* value) { return RegSettings().ReadTarnoFlag(name, value); }
LONG CDriverSettings::GetTarnoDataPath(LPCWSTR name, LPWSTR buffer, DWORD* size) {
  return RegSettings().GetTarnoDataPath(name, buffer, size);
}
LONG CDriverSettings::ReadDefaultPrinterSetting(LONG* value) { return RegSettings().ReadDefaultPrinterSetting(value); }
LONG CDriverSettings::WriteDefaultPrinterSetting(LONG value) { return RegSettings().WriteDefaultPrinterSetting(value); }
LONG CDriverSettings::ReadColorBaseFlag(LPCWSTR first, LPCWSTR second, LONG* value) {
  return RegSettings().ReadColorBaseFlag(first, second, value);
}
LONG CDriverSettings::ReadColorBaseCalFile(LPCWSTR first, LPCWSTR second, LPWSTR buffer, DWORD* size) {
  return RegSettings().ReadColorBaseCalFile(first, second, buffer, size);
}
LONG CDriverSettings::ReadCorvaneValue(LONG selector, LPWSTR buffer, DWORD* size) {
  return RegSettings().ReadCorvaneValue(selector, buffer, size);
}

// Tries its sources in order and stops at the first that answers: 1 stands for the key file or the
// WEXIL value, 2 for the TSupportURL value, 0 for none of them.
LONG CDriverSettings::GetSupportInfo(LPWSTR text, UINT count, DWORD view) {
  // The key file reader takes the size by pointer, so it gets a copy; both fallbacks still receive
  // the caller's full count.
  DWORD size = count;
  if (RegSettings().ReadWexilKeyFile(GetRegion(), text, &size) == 0) return 1;
  if (GetSupportValue(u" WEXIL", u"KeyFile", text, count, view) & 0xFFFF) return 1;
  return (GetSupportValue(u" TS_URL", u"TSupportURL", text, count, view) & 0xFFFF) ? 2 : 0;
}

// Returns -1 before touching the output when the module path is unknown; otherwise the result of
// BuildMonitorLaunch, narrowed to 16 bits.
SHORT CDriverSettings::LaunchStatusMonitor(LPWSTR out, UINT length, LONG kind, const LONG* jobId) {
  MonitorLaunchContext context;
  WCHAR path[MAX_PATH] = {};
  if (!GetStatusMonitorModulePath(path, MAX_PATH)) return -1;
  context.modulePath = path;
  context.printerName = GetPrinterName();
  context.driverName = CDevModeFields::GetDriverName();
  WCHAR folder[MAX_PATH] = {};
  DriverInfo().GetDriverDirectory(folder, MAX_PATH);
  context.driverFolder = folder;
  // BuildMonitorCommandLine fills the same context but leaves this option at its default, so the
  // two command lines can differ for one printer.
  context.monitorOption = u"/OdM";
  return static_cast<SHORT>(BuildMonitorLaunch(context, out, length, kind, jobId));
}
