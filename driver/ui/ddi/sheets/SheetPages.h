#pragma once
// The dialog procedures of the driver's property pages: document pages 900
// (main), 901 (layout) and 902 (maintenance) and device page 31108. The
// module that makes the pages hands them over when it is set up; a sheet
// cannot show a page without its procedure, and answers as when the common
// UI refuses the page.

#include "platform/ui/window/WinUser.h"

struct SheetPageProcedures {
  DLGPROC main = nullptr;
  DLGPROC layout = nullptr;
  DLGPROC maintenance = nullptr;
  DLGPROC device = nullptr;
};

void SetSheetPageProcedures(const SheetPageProcedures& procedures);
SheetPageProcedures GetSheetPageProcedures();
