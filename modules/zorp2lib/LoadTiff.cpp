// LoadTIFF: the first page of a TIFF file, whatever its photometric and
// compression, through libtiff's RGBA reader, as a 24-bit packed bitmap.
// Alpha is laid over white.

#include <tiffio.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "modules/zorp2lib/Zorp2Lib.h"
#include "platform/base/GlobalMemory.h"
#include "platform/imaging/DibRows.h"
#include "platform/imaging/LoaderResult.h"

namespace {

void Silent(const char*, const char*, va_list) {}

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

BYTE Over(uint32_t value, uint32_t alpha) { return static_cast<BYTE>((value * alpha + 255 * (255 - alpha) + 127) / 255); }

}  // namespace

extern "C" int LoadTIFF(LPCSTR path, HGLOBAL* dib) {
  if (!dib) return kLoadInvalid;
  *dib = nullptr;
  if (!path) return kLoadUnreadable;
  TIFFSetErrorHandler(Silent);
  TIFFSetWarningHandler(Silent);
  FILE* probe = std::fopen(path, "rb");
  if (!probe) return kLoadUnreadable;
  unsigned char magic[4] = {0, 0, 0, 0};
  const size_t got = std::fread(magic, 1, 4, probe);
  std::fclose(probe);
  if (got != 4) return kLoadUnreadable;
  const bool tiff = (magic[0] == 'I' && magic[1] == 'I') || (magic[0] == 'M' && magic[1] == 'M');
  if (!tiff) return kLoadUnsupported;
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(path, "r"));
  if (!tif) return kLoadUnreadable;
  uint32_t width = 0, height = 0;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
  if (width == 0 || height == 0 || width > 0x7FFFFFFF / 4 || height > 0x7FFFFFFF / width) return kLoadInvalid;
  std::vector<uint32_t> raster;
  try {
    raster.resize(static_cast<size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    return kLoadNoMemory;
  }
  // Bottom-left orientation hands the rows over in the packed bitmap's order.
  if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_BOTLEFT, 0))
    return kLoadUnreadable;
  HGLOBAL block = NewPackedDib(static_cast<LONG>(width), static_cast<LONG>(height), 24);
  if (!block) return kLoadNoMemory;
  {
    DibRows rows(block);
    if (!rows.Bits()) {
      GlobalFree(block);
      return kLoadNoMemory;
    }
    for (uint32_t y = 0; y < height; ++y) {
      const uint32_t* src = raster.data() + static_cast<size_t>(y) * width;
      BYTE* dst = rows.Bits() + static_cast<size_t>(y) * rows.Stride();
      for (uint32_t x = 0; x < width; ++x, dst += 3) {
        const uint32_t p = src[x];
        const uint32_t a = TIFFGetA(p);
        dst[0] = Over(TIFFGetB(p), a);
        dst[1] = Over(TIFFGetG(p), a);
        dst[2] = Over(TIFFGetR(p), a);
      }
    }
  }
  *dib = block;
  return kLoadOk;
}
