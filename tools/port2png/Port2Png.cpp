#include "tools/port2png/Port2Png.h"

#include <png.h>

#include <algorithm>
#include <filesystem>

#include "platform/system/files/ToolFiles.h"
#include "driver/output/PortDecoder.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "usage: port2png [--square] [-o PREFIX] PORTFILE\n"
    "Writes each sheet of the printer data in PORTFILE (a port file or a\n"
    "capture of printer data) as PREFIX-N.png at the sheet's own resolutions;\n"
    "PREFIX defaults to PORTFILE without its extension.\n"
    "  --square   scale each sheet to square pixels at the smaller of its\n"
    "             two resolutions, so that it shows in its true shape\n";

// PNG keeps a resolution in pixels per metre.
png_uint_32 PixelsPerMetre(unsigned dpi) { return static_cast<png_uint_32>((dpi * 10000ull + 127) / 254); }

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

bool WritePng(const PortSheet& sheet, const std::string& path, std::string* reason) {
  std::string bytes;
  // Grey sheets are widened to RGB a row at a time.
  std::vector<png_byte> row(std::size_t{sheet.width} * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    *reason = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *reason = "sheet too large for a picture";
    return false;
  }
  png_set_write_fn(png, &bytes, AppendBytes, nullptr);
  png_set_IHDR(png, info, sheet.width, sheet.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (sheet.resolution[0] > 0 && sheet.resolution[1] > 0) {
    png_set_pHYs(png, info, PixelsPerMetre(sheet.resolution[0]), PixelsPerMetre(sheet.resolution[1]),
                 PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  for (unsigned y = 0; y < sheet.height; ++y) {
    const std::uint8_t* from = sheet.pixels.data() + std::size_t{sheet.width} * sheet.channels * y;
    if (sheet.channels == 3) {
      std::copy(from, from + row.size(), row.begin());
    } else {
      for (unsigned x = 0; x < sheet.width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = from[x];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return WriteToolOutput(path, bytes, reason);
}

}  // namespace

PortSheet SquarePixels(const PortSheet& sheet) {
  const unsigned rx = sheet.resolution[0], ry = sheet.resolution[1];
  if (rx == 0 || ry == 0 || rx == ry || sheet.width == 0 || sheet.height == 0) return sheet;
  // The denser axis is averaged down to the other's resolution: each new
  // pixel is the mean of the pixels it covers, so nothing is made up.
  const bool acrossDenser = rx > ry;
  const unsigned low = std::min(rx, ry), high = std::max(rx, ry);
  const unsigned from = acrossDenser ? sheet.width : sheet.height;
  const unsigned to = std::max(1u, static_cast<unsigned>((std::uint64_t{from} * low + high / 2) / high));
  PortSheet square;
  square.channels = sheet.channels;
  square.width = acrossDenser ? to : sheet.width;
  square.height = acrossDenser ? sheet.height : to;
  square.resolution[0] = square.resolution[1] = low;
  square.pixels.resize(std::size_t{square.width} * square.height * square.channels);
  const std::size_t c = sheet.channels;
  for (unsigned y = 0; y < square.height; ++y) {
    for (unsigned x = 0; x < square.width; ++x) {
      const unsigned i = acrossDenser ? x : y;
      const unsigned first = static_cast<unsigned>(std::uint64_t{i} * from / to);
      const unsigned last = std::max(first + 1, static_cast<unsigned>(std::uint64_t{i + 1} * from / to));
      for (std::size_t k = 0; k < c; ++k) {
        unsigned sum = 0;
        for (unsigned j = first; j < last; ++j) {
          const std::size_t sx = acrossDenser ? j : x, sy = acrossDenser ? y : j;
          sum += sheet.pixels[(sy * sheet.width + sx) * c + k];
        }
        square.pixels[(std::size_t{y} * square.width + x) * c + k] =
            static_cast<std::uint8_t>((sum + (last - first) / 2) / (last - first));
      }
    }
  }
  return square;
}

int RunPort2Png(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string prefix, input;
  bool square = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << kUsage;
      return 0;
    }
    if (args[i] == "--square") {
      square = true;
    } else if (args[i] == "-o" && i + 1 < args.size()) {
      prefix = args[++i];
    } else if (input.empty() && !args[i].empty() && args[i][0] != '-') {
      input = args[i];
    } else {
      err << kUsage;
      return 2;
    }
  }
  if (input.empty()) {
    err << kUsage;
    return 2;
  }
  if (prefix.empty()) prefix = (fs::path(input).parent_path() / fs::path(input).stem()).string();
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!ReadToolInput(input, &bytes, &reason, kPrintJobDataLimit)) {
    err << "port2png: " << reason << "\n";
    return 1;
  }
  // Decoding takes long: a folder the pictures cannot go into is told first.
  if (!CanWriteInto(prefix + "-1.png", &reason)) {
    err << "port2png: " << reason << "\n";
    return 1;
  }
  std::string framing;
  const std::vector<std::uint8_t> plain = UnframeCapture(bytes, &framing);
  const PortData data = DecodePortData(framing.empty() ? plain : bytes);
  if (data.sheets.empty()) {
    err << "port2png: " << input << ": " << (data.error.empty() ? "no sheets" : data.error) << "\n";
    return 1;
  }
  for (std::size_t i = 0; i < data.sheets.size(); ++i) {
    const std::string path = prefix + "-" + std::to_string(i + 1) + ".png";
    PortSheet squared;
    if (square) squared = SquarePixels(data.sheets[i]);
    const PortSheet& sheet = square ? squared : data.sheets[i];
    if (!WritePng(sheet, path, &reason)) {
      err << "port2png: " << (reason.rfind("cannot write", 0) == 0 ? "" : "cannot write " + path + ": ") << reason
          << "\n";
      return 1;
    }
    out << path << ": " << sheet.width << " x " << sheet.height << " at " << sheet.resolution[0] << " x "
        << sheet.resolution[1] << " dpi\n";
  }
  if (!data.error.empty()) {
    err << "port2png: " << input << ": " << data.error << "\n";
    return 1;
  }
  return 0;
}
