/*
 * Makes the files, pictures and memory blocks that browser tests work on, and reads them back for
 * comparison. Pictures all pass through WritePng, which asks a callback for each pixel; WritePhoto
 * and WriteDibPng just supply different callbacks. The DIB helpers share one view of a packed
 * block, a 40-byte header, then the colour table, then the pixel rows, and take the sizes from
 * ComputeDibLayout while the block is locked.
 */
#include "app/browser/tests/BrowserTestSupport.h"

#include <cairo.h>
#include <sys/stat.h>
#include <utime.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/PackedDib.h"
#include "testing/TestOutput.h"

namespace browsertest {

fs::path Scratch(const std::string& name) { return testing_support::FreshTestFolder("browser/" + name); }

fs::path SourceFolder() {
  const char* source = std::getenv("KAVELO_SOURCE_DIR");
  return fs::path(source ? source : ".");
}

void WritePng(const fs::path& path, int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    // RGB24 keeps each pixel in a 32-bit word whose top byte is unused, so that byte is masked
    // off.
    for (int x = 0; x < width; ++x) row[x] = colour(x, y) & 0xFFFFFF;
  }
  // Cairo has to be told that the pixels were changed behind its back before it uses the surface
  // again.
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

void WritePhoto(const fs::path& path, int width, int height, std::uint32_t colour) {
  WritePng(path, width, height, [&](int x, int y) {
    // Brightness climbs diagonally from 40 to just under 200: in a 100 by 100 picture (0,0) gets
    // 40 and (99,99) gets 40 + 160 * 198 / 200 = 198.
    const int shade = 40 + 160 * (x + y) / (width + height);
    const auto part = [&](int shift) { return static_cast<std::uint32_t>(((colour >> shift) & 0xFF) * shade / 255); };
    return (part(16) << 16) | (part(8) << 8) | part(0);
  });
}

void SetModified(const fs::path& path, long long seconds) {
  utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
  utime(path.c_str(), &times);
}

long long Modified(const fs::path& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return static_cast<long long>(st.st_mtime);
}

// A file that can't be opened gives an empty vector, the same as an empty file.
std::vector<BYTE> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

HGLOBAL MakeDib(LONG width, LONG height, WORD bitCount, BYTE seed) {
  HGLOBAL block = NewPackedDib(width, height, bitCount);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  DibLayout layout;
  ComputeDibLayout(ReadDibHeader(p), &layout);
  // Table entries are four bytes each; entry i becomes grey level i.
  for (DWORD i = 0; i < layout.tableBytes / 4; ++i) {
    p[40 + 4 * i] = p[40 + 4 * i + 1] = p[40 + 4 * i + 2] = static_cast<BYTE>(i);
  }
  BYTE* bits = p + 40 + layout.tableBytes;
  // The sum wraps at 256, so seed 250 gives 250, 1, 8 and so on; different seeds give different
  // pixels.
  for (DWORD i = 0; i < layout.imageBytes; ++i) bits[i] = static_cast<BYTE>(seed + i * 7);
  GlobalUnlock(block);
  return block;
}

std::vector<BYTE> BlockBytes(HGLOBAL block) {
  const auto* p = static_cast<const BYTE*>(GlobalLock(block));
  DibLayout layout;
  ComputeDibLayout(ReadDibHeader(p), &layout);
  std::vector<BYTE> bytes(p, p + layout.totalBytes);
  GlobalUnlock(block);
  return bytes;
}

std::uint32_t DibPixel(HGLOBAL block, int x, int y) {
  const auto* p = static_cast<const BYTE*>(GlobalLock(block));
  const DibHeader header = ReadDibHeader(p);
  DibLayout layout;
  ComputeDibLayout(header, &layout);
  // Rows are stored bottom-up, so with height 10, y = 0 reads stored row 9. This relies on a
  // positive height.
  const BYTE* row = p + 40 + layout.tableBytes + static_cast<size_t>(header.height - 1 - y) * layout.stride;
  // 8-bit pixels take their colour from the table.
  const BYTE* pixel = header.bitCount == 8 ? p + 40 + 4 * row[x] : row + 3 * x;
  const std::uint32_t colour = (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
  GlobalUnlock(block);
  return colour;
}

void WriteDibPng(HGLOBAL block, const fs::path& path) {
  const auto* p = static_cast<const BYTE*>(GlobalLock(block));
  const DibHeader header = ReadDibHeader(p);
  // DibPixel takes its own lock for each pixel, so this one ends once the header is copied.
  GlobalUnlock(block);
  WritePng(path, header.width, header.height, [&](int x, int y) { return DibPixel(block, x, y); });
}

std::vector<BYTE> Deflate(const std::vector<BYTE>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<BYTE> out(size);
  // On entry size is the worst-case capacity; compress2 replaces it with the length written, which
  // the resize then trims to.
  compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9);
  out.resize(size);
  return out;
}

std::vector<BYTE> Inflate(const BYTE* data, size_t size) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = const_cast<BYTE*>(data);
  z.avail_in = static_cast<uInt>(size);
  std::vector<BYTE> out;
  BYTE chunk[65536];
  int rc = Z_OK;
  // Each pass yields up to 65536 bytes, so 100000 bytes take two, the second adding 34464. The end
  // of the stream or an error, including input that runs out early, stops the loop and keeps what
  // was decoded.
  while (rc == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  }
  inflateEnd(&z);
  return out;
}

TestApp::TestApp(const std::string& name) : program(Scratch(name) / "program") {
  fs::create_directories(program);
  app.m_strProgramFolder = program.c_str();
}

}  // namespace browsertest
