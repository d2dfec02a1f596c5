/*
 * Hands the sheet its four page procedures, in the order listed.
 */
#include "driver/ui/pages/DocumentPages.h"

#include "driver/ui/ddi/SheetPages.h"

void RegisterDriverPages() {
  SetSheetPageProcedures({&MainPageProc, &LayoutPageProc, &MaintenancePageProc, &DevicePageProc});
}
