#pragma once
// One entry of the application's list of sheet definitions, and the sheet
// of a face: the definition, its orientation value again (copied when the
// entry is made; non-zero is portrait) and the form flag (fixed layouts:
// one parts container per record instead of one per label; 0 for every
// entry read from the sheet-definition file).

#include "app/document/SheetDefinition.h"

struct FORMDATA {
  CSheetDefinition definition;
  LONG orientation = 1;
  LONG formFlag = 0;
};
