// LoadTIFF: the first page of a TIFF file, whatever its photometric and
// compression, through libtiff's RGBA reader, as a 24-bit packed bitmap the
// way up the file's orientation says. Alpha is laid over white. A picture
// larger than the readable bound is refused from its sizes alone.

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "modules/zorp2lib/Zorp2Lib.h"
#include "platform/imaging/LoaderResult.h"
#include "platform/imaging/PackedDib.h"
#include "platform/imaging/PictureRows.h"

namespace {

void Silent(const char*, const char*, va_list) {}

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

struct OptionsFreer {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

constexpr tmsize_t kMaxStripBytes = tmsize_t{256} << 20;

struct ImageEnder {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

BYTE Over(uint32_t value, uint32_t alpha) { return static_cast<BYTE>((value * alpha + 255 * (255 - alpha) + 127) / 255); }

// libtiff brings a picture to the top-left orientation only by mirroring:
// one stored to be shown turned (orientations 5 to 8, whose stored rows are
// the picture's columns) comes mirrored as the orientation of the same
// corner (1 to 4) would be, and is still to be mirrored about a diagonal,
// from the top left (5) or from the top right (7), to be the right way up.
int OrientationLeftByLibtiff(int orientation) {
  switch (orientation) {
    case ORIENTATION_LEFTTOP:
    case ORIENTATION_RIGHTBOT: return ORIENTATION_LEFTTOP;
    case ORIENTATION_RIGHTTOP:
    case ORIENTATION_LEFTBOT: return ORIENTATION_RIGHTBOT;
    default: return ORIENTATION_TOPLEFT;
  }
}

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
  // libtiff allocates a whole strip or tile as the file declares it; one
  // larger than any strip of a readable picture is refused there.
  std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
  if (!options) return kLoadNoMemory;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxStripBytes);
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpenExt(path, "r", options.get()));
  if (!tif) return kLoadUnreadable;
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tif.get(), message)) return kLoadUnsupported;
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tif.get(), 0, message)) return kLoadUnreadable;
  std::unique_ptr<TIFFRGBAImage, ImageEnder> started(&image);
  const uint32_t width = image.width, height = image.height;
  if (!IsReadablePictureSize(width, height)) return kLoadInvalid;
  // The picture is read a band of whole strips (or rows of tiles) at a time
  // into one reused buffer, each strip once, and kept as its rows come, so a
  // file that declares more rows than it holds fails at the first band it
  // cannot give, before its picture exists.
  image.req_orientation = ORIENTATION_TOPLEFT;
  const bool bottomUp = image.orientation == ORIENTATION_BOTLEFT || image.orientation == ORIENTATION_BOTRIGHT ||
                        image.orientation == ORIENTATION_LEFTBOT || image.orientation == ORIENTATION_RIGHTBOT;
  uint32_t unit = 0;
  if (TIFFIsTiled(tif.get()))
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_TILELENGTH, &unit);
  else
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &unit);
  unit = std::clamp<uint32_t>(unit, 1, height);
  const uint32_t wanted = std::max<uint32_t>(1, (1u << 16) / width);
  const uint32_t bandRows = std::min<uint64_t>(height, uint64_t{unit} * std::max<uint32_t>(1, wanted / unit));
  // A band is as large as a strip: within the bound libtiff keeps, and
  // left unfilled until libtiff fills it, so that a band of a file that
  // ends early is never written to.
  if (uint64_t{width} * bandRows * sizeof(uint32_t) > static_cast<uint64_t>(kMaxStripBytes)) return kLoadInvalid;
  std::unique_ptr<uint32_t[]> band(new (std::nothrow) uint32_t[static_cast<size_t>(width) * bandRows]);
  if (!band) return kLoadNoMemory;
  // A file stored bottom-up holds the picture's first rows in its last
  // bands, and gives each band turned over: its bands are read from the end.
  const uint32_t bands = (height + bandRows - 1) / bandRows;
  PictureRows rows(static_cast<LONG>(width), static_cast<LONG>(height), 24, 0, OrientationLeftByLibtiff(image.orientation));
  for (uint32_t i = 0; i < bands; ++i) {
    const uint32_t first = (bottomUp ? bands - 1 - i : i) * bandRows;
    const uint32_t count = std::min(bandRows, height - first);
    image.row_offset = static_cast<int>(first);
    image.col_offset = 0;
    if (!TIFFRGBAImageGet(&image, band.get(), width, count)) return kLoadUnreadable;
    for (uint32_t r = 0; r < count; ++r) {
      const uint32_t* src = band.get() + static_cast<size_t>(r) * width;
      BYTE* dst = rows.NextRow();
      if (!dst) return kLoadNoMemory;
      for (uint32_t x = 0; x < width; ++x, dst += 3) {
        const uint32_t p = src[x];
        const uint32_t a = TIFFGetA(p);
        dst[0] = Over(TIFFGetB(p), a);
        dst[1] = Over(TIFFGetG(p), a);
        dst[2] = Over(TIFFGetR(p), a);
      }
    }
  }
  *dib = rows.Finish();
  return *dib ? kLoadOk : kLoadNoMemory;
}
