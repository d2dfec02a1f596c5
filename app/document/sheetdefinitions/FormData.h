#pragma once
// One entry of the application's list of sheet definitions, and the sheet
// of a face: the definition, its orientation value again (copied when the
// entry is made; non-zero is portrait) and the form flag (fixed layouts:
// one parts container per record instead of one per label; 0 for every
// entry read from the sheet-definition file).

#include "app/document/sheetdefinitions/SheetDefinition.h"

struct FORMDATA {
  CSheetDefinition definition;
  LONG orientation = 1;
  LONG formFlag = 0;
};

// How many parts containers a face of the form has: with the form flag one
// per record of a fixed layout, else one per label of a fixed layout, one
// per record of a free layout, and one for a sheet of any other kind, which
// becomes a decoration-only sheet.
int ContainerCountOf(FORMDATA& form);
