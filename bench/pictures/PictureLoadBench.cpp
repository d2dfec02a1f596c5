// Loading and preparing a 24-megapixel JPEG as a picture part: decoding
// through the JPEG module, keeping the file's bytes, reducing to the
// working picture and building the processed picture of a brightness
// adjustment. The JPEG is made once with libjpeg.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/drawlib/parts/VwImageParts.h"

#include <jpeglib.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const std::string& TestJpeg() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "kavelo-bench-24mp.jpg").string();
    FILE* f = std::fopen(file.c_str(), "wb");
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(kWidth * 3);
    while (c.next_scanline < kHeight) {
      const unsigned y = c.next_scanline;
      for (int x = 0; x < kWidth; ++x) {
        row[3 * x] = static_cast<JSAMPLE>(x * 255 / kWidth);
        row[3 * x + 1] = static_cast<JSAMPLE>(y * 255 / kHeight);
        row[3 * x + 2] = static_cast<JSAMPLE>((x ^ y) & 0xFF);
      }
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return file;
  }();
  return path;
}

void BM_LoadJpegAsPicturePart(benchmark::State& state) {
  const std::string& path = TestJpeg();
  for (auto _ : state) {
    CVwImageParts part;
    if (!part.LoadFile(path.c_str(), nullptr, nullptr)) {
      state.SkipWithError("the JPEG did not load");
      break;
    }
    BYTE block[IMAGE_ATTR::kSize];
    part.GetAttribute(CVwImageParts::kAttrImage, block, 0);
    IMAGE_ATTR attr;
    attr.Read(block);
    attr.brightness = 20;
    attr.Write(block);
    part.SetAttribute(CVwImageParts::kAttrImage, reinterpret_cast<INT_PTR>(block), 0);
    benchmark::DoNotOptimize(part.GetProcessedDib());
  }
  state.counters["megapixels"] = kWidth * kHeight / 1e6;
}
BENCHMARK(BM_LoadJpegAsPicturePart)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
