// LoadPNG: any PNG (grey, palette, true colour, with or without alpha, 1 to
// 16 bits, interlaced or not) becomes a 24-bit packed bitmap. Alpha is laid
// over white, the colour of the label stock the picture is printed on.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "modules/zorppng/ZorpPng.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/DibRows.h"
#include "platform/imaging/LoaderResult.h"

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; everything that needs freeing after a
// jump lives outside the function that calls setjmp, so no destructor is
// skipped.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

BYTE Over(BYTE value, BYTE alpha) { return static_cast<BYTE>((value * alpha + 255 * (255 - alpha) + 127) / 255); }

void ToBgrOverWhite(const BYTE* src, BYTE* dst, png_uint_32 width) {
  for (png_uint_32 x = 0; x < width; ++x, src += 4, dst += 3) {
    dst[0] = Over(src[2], src[3]);
    dst[1] = Over(src[1], src[3]);
    dst[2] = Over(src[0], src[3]);
  }
}

// A plain file is converted one row at a time; an interlaced one needs the
// whole picture in memory before any row is complete.
int Decode(FILE* file, PngReader& reader, std::vector<BYTE>& pixels, std::vector<png_bytep>& rows, HGLOBAL* out) {
  if (setjmp(png_jmpbuf(reader.png))) return kLoadUnreadable;
  png_init_io(reader.png, file);
  png_read_info(reader.png, reader.info);
  png_set_expand(reader.png);
  png_set_strip_16(reader.png);
  png_set_gray_to_rgb(reader.png);
  png_set_add_alpha(reader.png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(reader.png);
  png_read_update_info(reader.png, reader.info);
  const png_uint_32 width = png_get_image_width(reader.png, reader.info);
  const png_uint_32 height = png_get_image_height(reader.png, reader.info);
  if (width == 0 || height == 0 || width > 0x7FFFFFFF / 4 || height > 0x7FFFFFFF) return kLoadInvalid;
  *out = NewPackedDib(static_cast<LONG>(width), static_cast<LONG>(height), 24);  // freed by the caller on failure
  if (!*out) return kLoadNoMemory;
  const SIZE_T rowBytes = static_cast<SIZE_T>(width) * 4;
  if (passes == 1) {
    pixels.resize(rowBytes);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(reader.png, pixels.data(), nullptr);
      DibRows dib(*out);
      if (!dib.Bits()) return kLoadNoMemory;
      ToBgrOverWhite(pixels.data(), dib.RowFromTop(static_cast<LONG>(y)), width);
    }
  } else {
    pixels.resize(rowBytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + y * rowBytes;
    png_read_image(reader.png, rows.data());
    DibRows dib(*out);
    if (!dib.Bits()) return kLoadNoMemory;
    for (png_uint_32 y = 0; y < height; ++y) ToBgrOverWhite(rows[y], dib.RowFromTop(static_cast<LONG>(y)), width);
  }
  png_read_end(reader.png, nullptr);
  return kLoadOk;
}

}  // namespace

extern "C" ZORPPNG_EXPORT int LoadPNG(LPCSTR path, HGLOBAL* dib) {
  if (!dib) return kLoadInvalid;
  *dib = nullptr;
  std::unique_ptr<FILE, FileCloser> file(path ? std::fopen(path, "rb") : nullptr);
  if (!file) return kLoadUnreadable;
  png_byte signature[8];
  if (std::fread(signature, 1, 8, file.get()) != 8) return kLoadUnreadable;
  if (png_sig_cmp(signature, 0, 8) != 0) return kLoadUnsupported;
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!reader.png) return kLoadNoMemory;
  reader.info = png_create_info_struct(reader.png);
  if (!reader.info) return kLoadNoMemory;
  png_set_sig_bytes(reader.png, 8);
  // Pictures from cameras and scanners are large; libpng's default limit on
  // rows would refuse them.
  png_set_user_limits(reader.png, 0x7FFFFFFF, 0x7FFFFFFF);
  std::vector<BYTE> pixels;
  std::vector<png_bytep> rows;
  HGLOBAL block = nullptr;
  const int result = Decode(file.get(), reader, pixels, rows, &block);
  if (result != kLoadOk) {
    if (block) GlobalFree(block);
    return result;
  }
  *dib = block;
  return kLoadOk;
}
