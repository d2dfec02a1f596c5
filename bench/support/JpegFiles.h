#pragma once
// The benchmarks' JPEG files: pictures written row by row at quality 90,
// and the plain libjpeg decode of a whole file, the baseline the picture
// benchmarks measure themselves against.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

// Writes a width x height RGB picture; fill(y, row) sets the 3 x width
// bytes of row y. False when the file cannot be made.
template <class Fill>
bool WriteJpeg(const std::string& path, int width, int height, Fill&& fill) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  while (c.next_scanline < static_cast<JDIMENSION>(height)) {
    fill(static_cast<int>(c.next_scanline), row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
  return true;
}

// The whole file decoded with libjpeg's defaults into one buffer.
inline bool PlainJpegDecode(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  const size_t stride = static_cast<size_t>(d.output_width) * d.output_components;
  std::unique_ptr<JSAMPLE[]> pixels(new JSAMPLE[stride * d.output_height]);
  while (d.output_scanline < d.output_height) {
    JSAMPROW rows[1] = {pixels.get() + stride * d.output_scanline};
    jpeg_read_scanlines(&d, rows, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  benchmark::DoNotOptimize(pixels.get());
  return true;
}
