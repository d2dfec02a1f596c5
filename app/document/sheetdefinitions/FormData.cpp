/*
 * Picks the container count by layout kind; the form is not const because an unrecognised kind is
 * overwritten with decoration-only.
 */
#include "app/document/sheetdefinitions/FormData.h"

int ContainerCountOf(FORMDATA& form) {
  CSheetDefinition& s = form.definition;
  switch (s.layoutKind) {
    case sheet_layout::kFixed: return form.formFlag ? s.GetRecordCount() : s.GetLabelCount();
    case sheet_layout::kFree: return s.GetRecordCount();
    default:
      s.layoutKind = sheet_layout::kDecorationOnly;
      return 1;
  }
}
