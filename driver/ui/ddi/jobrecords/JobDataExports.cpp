// The job-data exports of the spooler-side hook and job control. Each makes
// a settings object over a driver buffer made from the job's DEVMODE, so
// the caller's DEVMODE is never changed, answers and deletes it. They
// answer 0 when they filled nothing, so that no caller reads a record that
// was not written.

#include <cstring>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/DevModeConversion.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/jobrecords/JobData.h"
#include "driver/ui/ddi/exports/PrinterInfoAccess.h"
#include "driver/ui/ddi/exports/ScopedSettings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// Calls `fill` with a settings object over a copy of the DEVMODE for the
// named printer; false when the printer does not open or no settings object
// can be made.
template <class Fill>
BOOL WithSettings(const DEVMODEW* devMode, LPCWSTR printerName, Fill fill) {
  ScopedPrinter printer;
  if (!printer.Open(printerName)) return FALSE;
  BYTE working[kDriverDevModeSize];
  CopyToDriverBuffer(devMode, working);
  ScopedSettings settings(CreateDriverSettings(working, printer.Get(), nullptr, nullptr));
  if (!settings) return FALSE;
  fill(printer.Get(), settings.get());
  return TRUE;
}

}  // namespace

DWORD DRVUIGetPrePrintStatus(DEVMODEW* devMode, HANDLE printer) {
  return GuardExport<DWORD>(0, [&]() -> DWORD {
    BYTE working[kDriverDevModeSize];
    CopyToDriverBuffer(devMode, working);
    ScopedSettings settings(CreateDriverSettings(working, printer, nullptr, nullptr));
    return settings ? RunPrePrintChecks(printer, settings.get()) : 0;
  });
}

BOOL DRVUIGetUIData2(DEVMODEW* devMode, BYTE* out, void*, LPWSTR printerName) {
  return GuardExport<BOOL>(FALSE, [&] {
    return out && WithSettings(devMode, printerName, [&](HANDLE, CDriverSettings* s) { FillUiDataRecord(s, out); });
  });
}

BOOL DRVUIGetJobDataEx2(DEVMODEW* devMode, BYTE* record, LPWSTR printerName) {
  return GuardExport<BOOL>(FALSE, [&] {
    return record && LoadLE32(record + jobdata::kVersion) == jobdata::kServedVersion &&
           WithSettings(devMode, printerName, [&](HANDLE, CDriverSettings* s) { FillJobDataRecord(s, record); });
  });
}

BOOL DRVUIGetInkSet(DEVMODEW* devMode, BYTE* out, LPWSTR printerName) {
  return GuardExport<BOOL>(FALSE, [&] {
    return out && WithSettings(devMode, printerName,
                               [&](HANDLE, CDriverSettings*) { std::memset(out, 0, kInkSetRecordSize); });
  });
}
