#pragma once
// A small image context for the drawing tests: an RGB24 cairo surface with
// a device context on it, and pixel access.

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/gdi/DcFactory.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngWriter.h"
#include "platform/gdi/RasterDevice.h"
#include "platform/gdi/RecordingDevice.h"
#include "platform/gdi/Gdi.h"

class ImageDc {
 public:
  ImageDc(int width, int height, COLORREF fill = RGB(255, 255, 255)) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    hdc = CreateImageDC(surface);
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
    const uint32_t* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                            static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
    uint32_t p = row[x] & 0xFFFFFF;
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  std::vector<uint32_t> Snapshot() const {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                              static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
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
};

// Where tests write pictures to look at.
inline std::string TestOutputPath(const std::string& name) {
  const char* dir = std::getenv("KAVELO_BINARY_DIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}
