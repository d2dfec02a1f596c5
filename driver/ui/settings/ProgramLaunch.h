#pragma once
// The driver's outside programs started for a printer: the status
// monitor's programs (their command lines, MonitorCommandLine.h) and the
// maker's sharing program when the printer's sharing is switched.

#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/WinTypes.h"

// A status-monitor command line for the printer of `printer` (its names
// and driver folder from the spooler); the results of BuildMonitorLaunch.
LONG BuildMonitorCommandLine(LPWSTR out, UINT count, HANDLE printer, LONG mode, const LONG* jobId,
                             CDriverSettings* settings);

// Starts the sharing program ("Plavik SSRP" folder of the common
// application data, file name of driver key "QBPPrgSrvI") with "/IS" when
// sharing was switched on and "/IR" when off, and "/PN:" with the
// printer's name; 1 when started, else 0.
BOOL OnSharedAttributeChanged(CDriverSettings* settings, BOOL switchedOn);
