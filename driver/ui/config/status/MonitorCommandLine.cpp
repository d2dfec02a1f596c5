/*
 * Turns a launch kind into the command line that starts one of the monitor's programs. The monitor
 * information is queried first, since it supplies both the program names and the version that
 * decides the options. Kinds 0, 1, 5 and 6 are answered from it directly; the others go through an
 * option file, which must exist before the line naming it is handed out.
 */
#include "driver/ui/config/status/MonitorCommandLine.h"

#include "driver/ui/config/status/MonitorInfo.h"
#include "driver/ui/config/status/ProcessLauncher.h"
#include "driver/ui/config/strings/QuotedValue.h"
#include "driver/ui/config/strings/SafeString.h"

namespace {

void Put(LPWSTR out, UINT count, const WString& text) {
  if (out && count) SafeStrCopyW(out, count, text.c_str());
}

}  // namespace

LONG BuildMonitorLaunch(const MonitorLaunchContext& context, LPWSTR out, UINT count, LONG kind, const LONG* jobId) {
  MonitorInfo info;
  const LONG answer =
      QueryMonitorInfo(context.modulePath.c_str(), context.printerName.c_str(), context.driverName.c_str(), &info);
  if (answer == -1) return -1;
  if (answer == 0) return 1;
  // An answer of 2 hides the version from the caller. Any version but 1 gives 4, while the extra
  // options need exactly 2.
  const LONG result = answer == 2 ? 2 : info.version == 1 ? 3 : 4;
  const bool newer = info.version == 2;
  const WString& folder = context.driverFolder;
  switch (kind) {
    case 5:
      return result;
    case 0:
    case 1:
      Put(out, count, folder + info.programs[kMonitorReceiver] + u" /I:" + QuotedValue(info.profileName) +
                          (kind == 1 ? u" /NP" : u""));
      return result;
    case 6:
      Put(out, count, folder + info.statusLibrary);
      return result;
    default:
      break;
  }
  if (kind == 8 && info.version == 1) return result;
  WString text;
  int program = -1;
  if (kind == 2 || kind == 3 || kind == 7 || kind == 8) {
    program = kind == 2 ? kMonitorRun : kind == 3 ? kMonitorEnvironment : kMonitorJob;
    text = u"/P " + QuotedValue(context.printerName);
    if (kind == 3 && newer) text += u"\r\n/E";
    if (kind == 7 || kind == 8) {
      text += u"\r\n";
      // Without a job id the line end before it stays and only /J is left out.
      if (jobId) text += u"/J " + QuotedValue(Utf8ToUtf16(std::to_string(*jobId)));
      if (newer) text += u"\r\n" + context.monitorOption + u" " + QuotedValue(kind == 7 ? u"1" : u"0");
    }
  }
  WString file;
  if (!WriteOptionFile(text, &file)) return -1;
  if (program >= 0) Put(out, count, folder + info.programs[program] + u" /FU " + QuotedValue(file));
  return result;
}
