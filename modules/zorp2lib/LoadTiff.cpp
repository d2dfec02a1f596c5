// LoadTIFF: the first page of a TIFF file, whatever its photometric and
// compression, through libtiff's RGBA reader, as a 24-bit packed bitmap.
// Alpha is laid over white. A picture larger than the readable bound is
// refused from its sizes alone.

#include <tiffio.h>

#include <algorithm>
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

struct ImageEnder {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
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
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tif.get(), message)) return kLoadUnsupported;
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tif.get(), 0, message)) return kLoadUnreadable;
  std::unique_ptr<TIFFRGBAImage, ImageEnder> started(&image);
  const uint32_t width = image.width, height = image.height;
  if (!IsReadablePictureSize(width, height)) return kLoadInvalid;
  // The picture is read a band of rows at a time into one reused buffer,
  // so a file that declares more rows than it holds fails at the first
  // band it cannot give, before more of the picture is filled.
  // Bands are asked top-left; a file stored bottom-up gives each band with
  // its rows turned over, and its first band holds the picture's last rows.
  image.req_orientation = ORIENTATION_TOPLEFT;
  const bool bottomUp = image.orientation == ORIENTATION_BOTLEFT || image.orientation == ORIENTATION_BOTRIGHT ||
                        image.orientation == ORIENTATION_LEFTBOT || image.orientation == ORIENTATION_RIGHTBOT;
  const uint32_t bandRows = std::max<uint32_t>(1, std::min<uint32_t>(height, (1u << 16) / width));
  std::vector<uint32_t> band;
  try {
    band.resize(static_cast<size_t>(width) * bandRows);
  } catch (const std::bad_alloc&) {
    return kLoadNoMemory;
  }
  HGLOBAL block = NewPackedDib(static_cast<LONG>(width), static_cast<LONG>(height), 24);
  if (!block) return kLoadNoMemory;
  bool read = true;
  {
    DibRows rows(block);
    if (!rows.Bits()) {
      GlobalFree(block);
      return kLoadNoMemory;
    }
    for (uint32_t top = 0; top < height && read; top += bandRows) {
      const uint32_t count = std::min(bandRows, height - top);
      image.row_offset = static_cast<int>(top);
      image.col_offset = 0;
      if (!TIFFRGBAImageGet(&image, band.data(), width, count)) {
        read = false;
        break;
      }
      for (uint32_t r = 0; r < count; ++r) {
        const uint32_t* src = band.data() + static_cast<size_t>(r) * width;
        const uint32_t fromTop = bottomUp ? height - top - count + r : top + r;
        BYTE* dst = rows.RowFromTop(static_cast<LONG>(fromTop));
        for (uint32_t x = 0; x < width; ++x, dst += 3) {
          const uint32_t p = src[x];
          const uint32_t a = TIFFGetA(p);
          dst[0] = Over(TIFFGetB(p), a);
          dst[1] = Over(TIFFGetG(p), a);
          dst[2] = Over(TIFFGetR(p), a);
        }
      }
    }
  }
  if (!read) {
    GlobalFree(block);
    return kLoadUnreadable;
  }
  *dib = block;
  return kLoadOk;
}
