// The status monitor's information for a printer. The status-monitor
// information library and the monitor's programs are not part of the
// driver yet, so no monitor is known to be installed: the query answers -1
// and writes no command line. The merge of a caller's DEVMODE asks it
// whether a duplex unit can be reported.

#include "driver/ui/settings/DriverSettings.h"

SHORT CDriverSettings::LaunchStatusMonitor(LPWSTR output, UINT length, LONG /*kind*/, const LONG* /*jobId*/) {
  if (output && length) output[0] = 0;
  return -1;
}
