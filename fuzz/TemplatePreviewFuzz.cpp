// A label template's front (".tc4"), as the template page reads its
// preview picture without the rest of the document: the title, the
// document version, the font list and the packed or archived bitmap.

#include <cstddef>
#include <cstdint>

#include "app/browser/albums/TemplatePreview.h"
#include "app/document/application/LbxApp.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/runtime/GlobalMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One application for the process, as the program has.
  static CLbxApp* const app = [] {
    auto* made = new CLbxApp;
    made->m_strProgramFolder = FuzzFolder().c_str();
    return made;
  }();
  (void)app;
  const FuzzInputFile input(data, size, ".tc4");
  if (HGLOBAL preview = ReadTemplatePreview(input.c_str())) GlobalFree(preview);
  return 0;
}
