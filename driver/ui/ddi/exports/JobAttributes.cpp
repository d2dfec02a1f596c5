// DrvQueryJobAttributes and DevQueryPrintEx: what the spooler asks about a
// job before it prints. The driver does reverse order and copies itself.

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/DevModeConversion.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/exports/ScopedSettings.h"

// Answers the spooler's question about pages per side, page order and copies by building temporary
// settings from a working copy of the caller's DEVMODE. The Job and Drv fields of each pair get
// the same value. A level other than 1 or 2, or a null pointer, fails before the record is
// touched.
BOOL DrvQueryJobAttributes(HANDLE printer, DEVMODEW* devMode, DWORD level, LPBYTE info) {
  return GuardExport<BOOL>(FALSE, [&]() -> BOOL {
    if ((level != 1 && level != 2) || !devMode || !info) return FALSE;
    BYTE working[kDriverDevModeSize];
    CopyToDriverBuffer(devMode, working);
    ScopedSettings settings(CreateDriverSettings(working, printer, nullptr, nullptr));
    if (!settings) return FALSE;
    auto* attributes = reinterpret_cast<ATTRIBUTE_INFO_2*>(info);
    const DWORD order = settings->IsReverseOrder() == 1 ? REVERSE_PRINT : NORMAL_PRINT;
    const auto copies = static_cast<DWORD>(settings->GetCopies());
    attributes->dwJobNumberOfPagesPerSide = 1;
    attributes->dwDrvNumberOfPagesPerSide = 1;
    attributes->dwNupBorderFlags = BORDER_NOPRINT;
    attributes->dwJobPageOrderFlags = order;
    attributes->dwDrvPageOrderFlags = order;
    attributes->dwJobNumberOfCopies = copies;
    attributes->dwDrvNumberOfCopies = copies;
    // dwColorOptimization exists only in the level 2 record; writing it for level 1 would run past
    // the smaller structure.
    if (level == 2) attributes->dwColorOptimization = 0;
    return TRUE;
  });
}

BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO*) { return TRUE; }
