#pragma once
// What the status-monitor information library (the module of driver key
// "Kelt3ModuleI64") says about a printer's status monitor: it is loaded,
// asked for information class 3 by RVM_GetInfoW (once for the size, once
// for the record) and freed again. The record's pointers are checked to
// lie inside the buffer, on a character boundary, with a terminator
// before the end, before any string is taken from it.

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

struct MonitorInfo {
  WString profileName;
  // "Q_SRUN", "Q_SENV", "Q_KELTS", "Q_SRCV": file names in the driver's folder.
  WString programs[4];
  // 1, or 2 for the newer monitor.
  LONG version = 0;
  // The monitor's status library, which exports PrGetPrinterStatus.
  WString statusLibrary;
};

// The program positions of MonitorInfo::programs.
enum MonitorProgram : int { kMonitorRun = 0, kMonitorEnvironment = 1, kMonitorJob = 2, kMonitorReceiver = 3 };

// The answer of RVM_GetInfoW's filling call: 1 or 2 with the record read
// into info, 0 (no status monitor for the driver), or -1 when the module
// or its entry point is missing, memory runs out, the call fails or the
// record does not hold its strings.
LONG QueryMonitorInfo(LPCWSTR modulePath, LPCWSTR printerName, LPCWSTR driverName, MonitorInfo* info);
