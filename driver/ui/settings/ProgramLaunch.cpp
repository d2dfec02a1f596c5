/*
 * Gathers names and paths from a printer handle or the settings object and turns them into command
 * lines. The monitor's line is only built, by BuildMonitorLaunch, and left to the caller; the
 * sharing program is started at once.
 */
#include "driver/ui/settings/ProgramLaunch.h"

#include "driver/ui/config/status/MonitorCommandLine.h"
#include "driver/ui/config/driverinfo/PrinterDriverQuery.h"
#include "driver/ui/config/status/ProcessLauncher.h"
#include "platform/system/files/SpecialFolders.h"

namespace {

// Driver-information kind of the sharing program's key "QBPPrgSrvI".
constexpr int kKeySharingProgram = 45;

}  // namespace

LONG BuildMonitorCommandLine(LPWSTR out, UINT count, HANDLE printer, LONG mode, const LONG* jobId,
                             CDriverSettings* settings) {
  MonitorLaunchContext context;
  // The names come from the handle, not from the settings object, which supplies just the module
  // path. A failure in any of these gives -1 with the output untouched.
  if (!settings || !QueryDriverName(printer, &context.driverName) || !QueryPrinterName(printer, &context.printerName))
    return -1;
  WCHAR path[MAX_PATH] = {};
  if (!settings->GetStatusMonitorModulePath(path, MAX_PATH)) return -1;
  context.modulePath = path;
  WCHAR folder[MAX_PATH] = {};
  GetDriverFolderOfPrinter(printer, folder);
  context.driverFolder = folder;
  return BuildMonitorLaunch(context, out, count, mode, jobId);
}

BOOL OnSharedAttributeChanged(CDriverSettings* settings, BOOL switchedOn) {
  if (!settings) return FALSE;
  WCHAR key[MAX_PATH] = {};
  if (!settings->GetKeyPath(kKeySharingProgram, key, MAX_PATH) || !*key) return FALSE;
  const WString keyPath(key);
  // Either slash ends the folder part, so a key of "a/b\c.exe" gives "c.exe"; a key without a
  // slash is used whole.
  const std::size_t cut = keyPath.find_last_of(u"/\\");
  const WString fileName = cut == WString::npos ? keyPath : keyPath.substr(cut + 1);
  WCHAR common[MAX_PATH] = {};
  // TRUE asks the shell to create the folder if it does not exist.
  if (!SHGetSpecialFolderPathW(nullptr, common, CSIDL_COMMON_APPDATA, TRUE)) return FALSE;
  const WString program = WString(common) + u"/Ondix/Plavik SSRP/" + fileName;
  return LaunchArguments({program, switchedOn ? u"/IS" : u"/IR", WString(u"/PN:") + settings->GetPrinterName()});
}
