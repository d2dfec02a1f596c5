#include "driver/output/PortSheetPng.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// PNG keeps a resolution in pixels per metre.
png_uint_32 PixelsPerMetre(unsigned dpi) { return static_cast<png_uint_32>((dpi * 10000ull + 127) / 254); }

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

bool EncodeSheetPng(const PortSheet& sheet, std::string* png, std::string* reason) {
  png->clear();
  // Every row is read whole: a sheet whose pixels stop short of its size
  // (the rows of a cut sheet, say) is refused before any is read.
  const std::size_t line = std::size_t{sheet.width} * sheet.channels;
  if (line == 0 || sheet.height == 0 || (sheet.channels != 1 && sheet.channels != 3) ||
      sheet.pixels.size() % line != 0 || sheet.pixels.size() / line != sheet.height) {
    *reason = "the sheet's pixels do not fill its size";
    return false;
  }
  // Grey sheets are widened to RGB a row at a time.
  std::vector<png_byte> row(std::size_t{sheet.width} * 3);
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = writer != nullptr ? png_create_info_struct(writer) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&writer, nullptr);
    *reason = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    png->clear();
    *reason = "sheet too large for a picture";
    return false;
  }
  png_set_write_fn(writer, png, AppendBytes, nullptr);
  png_set_IHDR(writer, info, sheet.width, sheet.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (sheet.resolution[0] > 0 && sheet.resolution[1] > 0) {
    png_set_pHYs(writer, info, PixelsPerMetre(sheet.resolution[0]), PixelsPerMetre(sheet.resolution[1]),
                 PNG_RESOLUTION_METER);
  }
  png_write_info(writer, info);
  for (unsigned y = 0; y < sheet.height; ++y) {
    const std::uint8_t* from = sheet.pixels.data() + line * y;
    if (sheet.channels == 3) {
      std::copy(from, from + line, row.begin());
    } else {
      for (unsigned x = 0; x < sheet.width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = from[x];
    }
    png_write_row(writer, row.data());
  }
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);
  return true;
}
