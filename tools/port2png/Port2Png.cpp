#include "tools/port2png/Port2Png.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/system/ToolFiles.h"
#include "tools/port2png/PortDecoder.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "usage: port2png [-o PREFIX] PORTFILE\n"
    "Writes each sheet of the printer data in PORTFILE (a port file or a\n"
    "capture of printer data) as PREFIX-N.png; PREFIX defaults to PORTFILE\n"
    "without its extension.\n";

bool WritePng(const PortSheet& sheet, const std::string& path, std::string* reason) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(sheet.width), static_cast<int>(sheet.height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    *reason = "sheet too large for a picture";
    return false;
  }
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (unsigned y = 0; y < sheet.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(stride) * y);
    const std::uint8_t* from = sheet.pixels.data() + static_cast<std::size_t>(sheet.width) * sheet.channels * y;
    for (unsigned x = 0; x < sheet.width; ++x) {
      const std::uint8_t* p = from + static_cast<std::size_t>(x) * sheet.channels;
      row[x] = sheet.channels == 3 ? (p[0] << 16) | (p[1] << 8) | p[2] : (p[0] << 16) | (p[0] << 8) | p[0];
    }
  }
  cairo_surface_mark_dirty(surface);
  const std::string temporary = path + ".tmp";
  const cairo_status_t status = cairo_surface_write_to_png(surface, temporary.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::remove(temporary.c_str());
    *reason = cairo_status_to_string(status);
    return false;
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    *reason = error.message();
    return false;
  }
  return true;
}

}  // namespace

int RunPort2Png(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string prefix, input;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << kUsage;
      return 0;
    }
    if (args[i] == "-o" && i + 1 < args.size()) {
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
    if (!WritePng(data.sheets[i], path, &reason)) {
      err << "port2png: cannot write " << path << ": " << reason << "\n";
      return 1;
    }
    out << path << ": " << data.sheets[i].width << " x " << data.sheets[i].height << " at "
        << data.sheets[i].resolution[0] << " dpi\n";
  }
  if (!data.error.empty()) {
    err << "port2png: " << input << ": " << data.error << "\n";
    return 1;
  }
  return 0;
}
