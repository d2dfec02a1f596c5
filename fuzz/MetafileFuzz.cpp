// Windows and enhanced metafiles: CWMF reads a .WMF (with or without the
// placeable header) or .EMF file, or its archive form, and what it took is
// played into a small picture. The first byte chooses: bit 0 the archive
// form, bit 1 a destination rectangle far larger than the picture (the
// player must clip, not rasterise what cannot be seen), bit 2 a file named
// as an enhanced metafile.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/drawlib/metafiles/Wmf.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/MemFile.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"

namespace {

constexpr int kPixels = 48;

void Play(CWMF& metafile, bool huge) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPixels, kPixels);
  CDC dc;
  dc.Attach(CreateImageDC(surface, 96));
  const RECT dest = huge ? RECT{-1000000000, -1000000000, 1000000000, 1000000000} : RECT{0, 0, kPixels, kPixels};
  metafile.Play(&dc, &dest);
  dc.DeleteDC();
  cairo_surface_destroy(surface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const BYTE how = data[0];
  std::vector<BYTE> bytes(data + 1, data + size);
  CWMF metafile;
  bool loaded = false;
  if (how & 1) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    FuzzCatchAll([&] {
      CArchive ar(&file, CArchive::load);
      metafile.Serialize(ar);
      loaded = true;
    });
  } else {
    const FuzzInputFile input(bytes.data(), bytes.size(), (how & 4) ? ".emf" : ".wmf");
    loaded = metafile.LoadFile(input.c_str()) == 0;
  }
  if (loaded) Play(metafile, (how & 2) != 0);
  return 0;
}
