#pragma once
// An image context for drawing tests: an RGB24 cairo surface filled with one
// colour, a device context on it, and pixel access. Also where tests leave
// the pictures they draw, to be looked at.

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "testing/TestOutput.h"

class ImageDc {
 public:
  ImageDc(int width, int height, COLORREF fill = RGB(255, 255, 255), int dpi = 96) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    hdc = CreateImageDC(surface, dpi);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, width, height};
    FillRect(hdc, &all, brush);
    DeleteObject(brush);
  }
  ~ImageDc() {
    DeleteDC(hdc);
    cairo_surface_destroy(surface);
  }
  ImageDc(const ImageDc&) = delete;
  ImageDc& operator=(const ImageDc&) = delete;

  // The pixel as a COLORREF.
  COLORREF At(int x, int y) const {
    cairo_surface_flush(surface);
    const uint32_t p = Row(y)[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Every pixel, row by row, as 0xRRGGBB.
  std::vector<uint32_t> Snapshot() const {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y) {
      const uint32_t* row = Row(y);
      for (int x = 0; x < w; ++x) out.push_back(row[x] & 0xFFFFFF);
    }
    return out;
  }
  // Pixels of the given colour inside the rectangle.
  int Count(COLORREF c, int l, int t, int r, int b) const {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += At(x, y) == c;
    return n;
  }

  cairo_surface_t* surface;
  HDC hdc;

 private:
  const uint32_t* Row(int y) const {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                             static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
  }
};

// Where tests leave pictures to look at: their test output folder.
using testing_support::TestOutputPath;
