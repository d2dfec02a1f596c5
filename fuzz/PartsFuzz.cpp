// A label body as a document holds it: the parts container with every part
// class, its background and its face record, read as a document of any
// version (and of the older product) from an archive on memory or on a
// named file, then drawn into a small picture as the editing view would
// map the label, so the parts' own drawing meets what the reader let in.
//
// The first byte chooses how: bits 0-1 the document version, bit 2 the
// older product, bit 3 an archive on a named file (pictures compressed).

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwParts.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/File.h"
#include "platform/framework/files/MemFile.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"

namespace {

constexpr int kVersions[] = {CLbxApp::kVersion256, CLbxApp::kVersion768, CLbxApp::kVersion1024,
                             CLbxApp::kVersionCurrent};
constexpr int kPixels = 48;

void Draw(const CVwPartsContainer& container) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPixels, kPixels);
  CDC dc;
  dc.Attach(CreateImageDC(surface, 96));
  // The label's page, 0.1 mm units around its centre, as the view maps it.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowOrg(-4000, -4000);
  dc.SetWindowExt(8000, 8000);
  dc.SetViewportExt(kPixels, kPixels);
  if (CRODurevBackGround* background = container.GetBackground()) background->DrawBackground(&dc, nullptr, 0);
  for (POSITION pos = container.GetParts().GetHeadPosition(); pos != nullptr;)
    static_cast<CVwParts*>(container.GetParts().GetNext(pos))->Draw(&dc, nullptr);
  dc.DeleteDC();
  cairo_surface_destroy(surface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static CLbxApp app;
  const BYTE how = data[0];
  app.m_nDocVersion = kVersions[how & 3];
  app.m_bOlderProduct = (how & 4) != 0;
  std::vector<BYTE> bytes(data + 1, data + size);

  CVwPartsContainer container(nullptr);
  bool loaded = false;
  if (how & 8) {
    const FuzzInputFile input(bytes.data(), bytes.size(), ".kv4");
    FuzzCatchAll([&] {
      CFile file(input.c_str(), CFile::modeRead);
      CArchive ar(&file, CArchive::load);
      container.Serialize(ar);
      loaded = true;
    });
  } else {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    FuzzCatchAll([&] {
      CArchive ar(&file, CArchive::load);
      container.Serialize(ar);
      loaded = true;
    });
  }
  if (loaded) Draw(container);
  return 0;
}
