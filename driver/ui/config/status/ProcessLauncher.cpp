/*
 * Starts programs from a command line or an argument vector, writes the option files they read,
 * and finds a printer driver's folder. Each start ends in Started, which closes the process and
 * thread handles, so callers get only a result and cannot reach the program afterwards. Empty
 * input is refused before anything is started.
 */
#include "driver/ui/config/status/ProcessLauncher.h"

#include "driver/ui/config/driverinfo/PrinterDriverQuery.h"
#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/files/TempFiles.h"
#include "platform/system/processes/Process.h"
#include "platform/system/kernelobjects/Wait.h"

namespace {

constexpr const WCHAR* kOptionFilePrefix = u"odi";

// The wait has to come before the handles are closed. Without `waited` there is no wait; with it,
// 0 means the process ended and 1 that the time ran out or the wait failed.
BOOL Started(BOOL started, PROCESS_INFORMATION* process, DWORD waitMs = 0, LONG* waited = nullptr) {
  if (!started) return FALSE;
  if (waited) *waited = WaitForSingleObject(process->hProcess, waitMs) == WAIT_OBJECT_0 ? 0 : 1;
  CloseHandle(process->hThread);
  CloseHandle(process->hProcess);
  return TRUE;
}

std::vector<std::string> Utf8Arguments(const std::vector<WString>& arguments) {
  std::vector<std::string> utf8;
  for (const WString& a : arguments) utf8.push_back(Utf16ToUtf8(a));
  return utf8;
}

}  // namespace

BOOL RunCommandLine(LPCWSTR commandLine, WORD show) {
  if (!commandLine || !*commandLine) return FALSE;
  // CreateProcessW may write into the command line it is given, so it gets a writable copy.
  WString line(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag wShowWindow is ignored.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  PROCESS_INFORMATION process{};
  return Started(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process),
                 &process);
}

BOOL LaunchProcess(LPCWSTR commandLine) {
  if (!commandLine || !*commandLine) return FALSE;
  WString line(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  return Started(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process),
                 &process);
}

BOOL LaunchArguments(const std::vector<WString>& arguments) {
  if (arguments.empty() || arguments[0].empty()) return FALSE;
  PROCESS_INFORMATION process{};
  return Started(CreateProcessFromArguments(Utf8Arguments(arguments), "", &process), &process);
}

// A program still running when the time is up is not ended; it goes on while the caller gets 1.
LONG RunArgumentsAndWait(const std::vector<WString>& arguments, DWORD milliseconds) {
  if (arguments.empty() || arguments[0].empty()) return 1;
  PROCESS_INFORMATION process{};
  LONG waited = 1;
  if (!Started(CreateProcessFromArguments(Utf8Arguments(arguments), "", &process), &process, milliseconds, &waited))
    return 1;
  return waited;
}

bool WriteOptionFile(const WString& text, WString* path) {
  std::string bytes;
  // Each UTF-16 unit goes out low byte first whatever the machine's byte order: "A" becomes 41 00.
  for (WCHAR c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  // Those that ended processes left go first: a print killed after it made
  // its monitor's file, before the monitor read and removed it.
  RemoveTempFilesOfEndedProcesses(kOptionFilePrefix);
  return WriteOwnTempFile(kOptionFilePrefix, bytes, path) == ERROR_SUCCESS;
}

BOOL GetDriverFolderOfPrinter(HANDLE printer, LPWSTR folder) {
  WString path;
  if (!folder || !QueryDriverMainFile(printer, &path)) return FALSE;
  const std::size_t cut = path.find_last_of(u"/\\");
  // The separator is kept in the result. A path without one gives an empty folder, not a failure.
  return SafeStrCopyW(folder, MAX_PATH, cut == WString::npos ? u"" : path.substr(0, cut + 1).c_str());
}
