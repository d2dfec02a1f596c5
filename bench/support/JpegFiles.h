#pragma once
// The benchmarks' JPEG files: pictures written row by row at quality 90,
// and the baselines the picture benchmarks measure themselves against: the
// plain libjpeg decode of a whole file, and the picture reduced the way a
// general library would, libjpeg decoding at a reduced scale and cairo
// (pixman) scaling the rest of the way.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

// Writes a width x height RGB picture; fill(y, row) sets the 3 x width
// bytes of row y. `exif`, when given, is the payload of an APP1 segment
// written before the picture (a camera's Exif block). False when the file
// cannot be made.
template <class Fill>
bool WriteJpeg(const std::string& path, int width, int height, Fill&& fill,
               const std::vector<JOCTET>* exif = nullptr) {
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
  if (exif) jpeg_write_marker(&c, JPEG_APP0 + 1, exif->data(), static_cast<unsigned>(exif->size()));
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

// The picture scaled to width x height by cairo with its good filter.
inline void CairoScale(cairo_surface_t* source, int width, int height) {
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(target);
  cairo_scale(cr, static_cast<double>(width) / cairo_image_surface_get_width(source),
              static_cast<double>(height) / cairo_image_surface_get_height(source));
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
  cairo_surface_destroy(target);
}

// The file decoded by libjpeg straight into a cairo surface, at the
// smallest scale n/8 whose picture is no smaller than the picture fitted
// within box x box (whole when box is 0); *width and *height get the fitted
// size. Null when the file cannot be opened.
inline cairo_surface_t* JpegSurface(const std::string& path, int box, int* width, int* height) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  const double fit =
      box > 0 ? std::min(1.0, static_cast<double>(box) / std::max(d.image_width, d.image_height)) : 1.0;
  *width = static_cast<int>(d.image_width * fit);
  *height = static_cast<int>(d.image_height * fit);
  d.out_color_space = JCS_EXT_BGRX;
  d.scale_denom = 8;
  for (d.scale_num = 1; d.scale_num < 8; ++d.scale_num) {
    jpeg_calc_output_dimensions(&d);
    if (static_cast<int>(d.output_width) >= *width && static_cast<int>(d.output_height) >= *height) break;
  }
  jpeg_start_decompress(&d);
  cairo_surface_t* decoded = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(d.output_width),
                                                        static_cast<int>(d.output_height));
  unsigned char* pixels = cairo_image_surface_get_data(decoded);
  const int stride = cairo_image_surface_get_stride(decoded);
  while (d.output_scanline < d.output_height) {
    JSAMPROW rows[1] = {pixels + static_cast<size_t>(stride) * d.output_scanline};
    jpeg_read_scanlines(&d, rows, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  cairo_surface_mark_dirty(decoded);
  return decoded;
}

// The file fitted within box x box the general libraries' way: decoded
// by libjpeg at the reduced scale that still covers the fit (JpegSurface)
// and scaled the rest of the way by cairo. False when the file cannot be
// opened.
inline bool PlainJpegDecodeToFit(const std::string& path, int box) {
  int width = 0, height = 0;
  cairo_surface_t* decoded = JpegSurface(path, box, &width, &height);
  if (!decoded) return false;
  if (width != cairo_image_surface_get_width(decoded) || height != cairo_image_surface_get_height(decoded))
    CairoScale(decoded, width, height);
  cairo_surface_destroy(decoded);
  return true;
}
