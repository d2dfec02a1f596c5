/*
 * Builds files as byte buffers in memory and stores them under a folder held in one shared
 * variable, so SetOutputFolder has to run before the first write. WriteBmp turns a cairo surface
 * into headers and pixel rows through Put16 and Put32, then hands the buffer to WriteFile. A false
 * result travels back up to the caller, which decides whether to go on.
 */
#include "app/res/ArtFiles.h"

#include <cstdio>
#include <utility>

namespace art {

namespace {

std::string g_folder;

}  // namespace

void SetOutputFolder(std::string folder) { g_folder = std::move(folder); }

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = g_folder + "/" + name;
  const std::string temporary = path + ".part";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "kavelo-res-art: cannot write %s\n", temporary.c_str());
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes, so a full disk may show up here even after fwrite has accepted
  // everything.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "kavelo-res-art: cannot write %s\n", path.c_str());
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool WriteBmp(const std::string& name, cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // BMP rows fill whole groups of four bytes: a width of 21 gives 63 bytes, rounded up to 64.
  const int rowBytes = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<unsigned>(14 + 40 + rowBytes * h));
  Put32(out, 0);
  Put32(out, 14 + 40);
  Put32(out, 40);
  Put32(out, static_cast<unsigned>(w));
  Put32(out, static_cast<unsigned>(h));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, static_cast<unsigned>(rowBytes * h));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      // A cairo pixel is a native 32-bit value with blue in its low byte, and BMP stores blue,
      // green, red.
      out.push_back(static_cast<std::uint8_t>(row[x] & 0xFF));
      out.push_back(static_cast<std::uint8_t>((row[x] >> 8) & 0xFF));
      out.push_back(static_cast<std::uint8_t>((row[x] >> 16) & 0xFF));
    }
    for (int pad = w * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return WriteFile(name, out);
}

}  // namespace art
