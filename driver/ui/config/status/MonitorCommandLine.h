#pragma once
// Command lines of the status monitor's programs, whose file names the
// status-monitor information library reports for the printer. Programs
// that take the printer and job get them through an option file
// (ProcessLauncher.h) named after "/FU"; every value is quoted and escaped
// so that no printer name can add an option.
//
//   kind 0   <folder><Q_SRCV> /I:"<profile>"
//   kind 1   as 0, then " /NP"
//   kind 2   <folder><Q_SRUN> /FU "<file>"     file: /P "<printer>"
//   kind 3   <folder><Q_SENV> /FU "<file>"     file: /P "<printer>", for monitor
//                                               version 2 a line end and /E
//   kind 5   nothing; only the result
//   kind 6   <folder><status library>
//   kind 7/8 <folder><Q_KELTS> /FU "<file>"    file: /P "<printer>", a line end,
//                                               /J "<job>" with a job, for
//                                               version 2 a line end and
//                                               /ODM "1" (7) or "0" (8)
//   kind 4, 9 and more: an empty option file, no output
//
// Kind 8 on a version-1 monitor returns before any file is made.

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

struct MonitorLaunchContext {
  WString modulePath;    // the status-monitor information library
  WString printerName;
  WString driverName;
  WString driverFolder;  // with its trailing separator
  // How the caller spells the job monitor's option ("/ODM" or "/OdM";
  // the monitor reads it either way).
  WString monitorOption = u"/ODM";
};

// Room for a command line built here: the driver folder and the option
// file's path may each take a whole path's length, beside the program's
// name and its options. A smaller output cuts the line, and a cut line
// names a file that does not exist.
constexpr UINT kMonitorCommandLineChars = 3 * MAX_PATH;

// -1 on failure (the output may hold part of the line), 1 when the
// installation reports no monitor for the driver, 2 when it answered 2,
// else 3 for a monitor of version 1 and 4 for a newer one. The output is
// cut to its capacity and terminated.
LONG BuildMonitorLaunch(const MonitorLaunchContext& context, LPWSTR out, UINT count, LONG kind, const LONG* jobId);
