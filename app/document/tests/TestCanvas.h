#pragma once
// A white picture to draw on in the tests: a device context on an image
// surface (one unit per pixel until a test maps it), its pixels, and a PNG
// of it under the test output to look at.

#include <cairo.h>

#include <filesystem>
#include <string>

#include "app/document/tests/DocumentTestSupport.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "testing/TestOutput.h"

class TestCanvas {
 public:
  TestCanvas(int width, int height, int dpi = 96)
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
    m_dc.Attach(CreateImageDC(m_surface, dpi));
    const RECT all{0, 0, width, height};
    m_dc.FillSolidRect(&all, RGB(255, 255, 255));
  }
  ~TestCanvas() {
    m_dc.DeleteDC();
    cairo_surface_destroy(m_surface);
  }
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  CDC* Dc() { return &m_dc; }
  COLORREF Pixel(int x, int y) {
    cairo_surface_flush(m_surface);
    const auto* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Writes the picture to the folder "pictures" of the test output, where
  // it stays to be looked at after the run.
  std::string Save(const std::string& name) {
    static const std::filesystem::path folder = [] {
      const std::filesystem::path pictures = testing_support::TestOutputFolder() / "pictures";
      std::filesystem::create_directories(pictures);
      return pictures;
    }();
    const std::string path = (folder / name).string();
    WriteSurfacePng(m_surface, path);
    return path;
  }

 private:
  cairo_surface_t* m_surface;
  CDC m_dc;
};
