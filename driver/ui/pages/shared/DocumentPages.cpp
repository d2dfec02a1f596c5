/*
 * Hands the four page procedures to the sheet code.
 */
#include "driver/ui/pages/shared/DocumentPages.h"

#include "driver/ui/ddi/sheets/SheetPages.h"

void RegisterDriverPages() {
  SetSheetPageProcedures({&MainPageProc, &LayoutPageProc, &MaintenancePageProc, &DevicePageProc});
}
