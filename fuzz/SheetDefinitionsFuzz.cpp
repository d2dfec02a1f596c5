// The sheet-definition file: its blocks read into sheet definitions, each
// then asked for its labels, stored and drawn as the sheet chooser draws it
// (the outline and the layout diagram), so that what the reader accepted
// meets the code that uses it.

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/document/sheetdefinitions/SheetDefinitionFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/MemFile.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"

namespace {

constexpr int kPixels = 40;

void Use(const CSheetDefinition& sheet) {
  for (int i = 0; i < std::min(sheet.GetLabelCount(), 64); ++i) {
    DRECT rect;
    int shape = 0;
    sheet.GetLabelRect(i, &rect, &shape);
  }
  CSheetDefinition copy(sheet);
  FuzzCatchAll([&] {
    CMemFile stored;
    CArchive ar(&stored, CArchive::store);
    copy.Serialize(ar);
    ar.Close();
  });
  copy.Rotate(TRUE);
  copy.NormalizeUnits();

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPixels, kPixels);
  CDC dc;
  dc.Attach(CreateImageDC(surface, 96));
  const RECT area{0, 0, kPixels, kPixels};
  sheet.DrawSheet(&dc, area);
  sheet.DrawLayout(&dc, area, TRUE, FALSE, FALSE);
  sheet.DrawLayout(&dc, area, FALSE, TRUE, TRUE);
  dc.DeleteDC();
  cairo_surface_destroy(surface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInputFile input(data, size, ".sft");
  FormList forms;
  FuzzCatchAll([&] { ReadSheetDefinitionFile(input.c_str(), forms); });
  for (std::size_t i = 0; i < std::min<std::size_t>(forms.size(), 8); ++i) Use(forms[i]->definition);
  return 0;
}
