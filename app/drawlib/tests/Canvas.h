#pragma once
// A white picture to draw on in the tests: a device context on an image
// surface (MM_TEXT, one logical unit per pixel unless the test maps it), its
// pixels, and a PNG of it to look at.

#include <cairo.h>

#include <string>

#include "app/drawlib/tests/BmpWriter.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/bitmaps/PngWriter.h"

class Canvas {
 public:
  Canvas(int width, int height) : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
    m_dc.Attach(CreateImageDC(m_surface, 96));
    const RECT all{0, 0, width, height};
    m_dc.FillSolidRect(&all, RGB(255, 255, 255));
  }
  ~Canvas() {
    m_dc.DeleteDC();
    cairo_surface_destroy(m_surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  CDC* Dc() { return &m_dc; }
  COLORREF Pixel(int x, int y) {
    cairo_surface_flush(m_surface);
    const auto* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Writes the picture into the tests' folder and answers its path.
  std::string Save(const std::string& name) {
    const std::string path = WriteTestFile(name, {});
    WriteSurfacePng(m_surface, path);
    return path;
  }

 private:
  cairo_surface_t* m_surface;
  CDC m_dc;
};
