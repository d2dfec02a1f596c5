#pragma once
// Device contexts for the drawing tests of the library: a recording context
// whose calls the tests read, and an image context whose pixels they probe.

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/DcCall.h"
#include "platform/gdi/DcFactory.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDevice.h"

// A recording context in MM_TEXT: one logical unit is one pixel.
class RecordingDc {
 public:
  RecordingDc() : hdc(CreateRecordingDC()) {}
  ~RecordingDc() { DeleteDC(hdc); }
  RecordingDc(const RecordingDc&) = delete;
  RecordingDc& operator=(const RecordingDc&) = delete;

  const std::vector<DcCall>& Calls() const { return RecordingDeviceOf(hdc)->Calls(); }
  void Clear() { RecordingDeviceOf(hdc)->ClearCalls(); }
  // The calls of one name, in order.
  std::vector<DcCall> Named(const std::string& name) const {
    std::vector<DcCall> out;
    for (const DcCall& call : Calls())
      if (call.name == name) out.push_back(call);
    return out;
  }

  HDC hdc;
};

// An RGB image with a context on it, filled with one colour.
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

  COLORREF At(int x, int y) const {
    cairo_surface_flush(surface);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                        static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
    const uint32_t p = row[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

  cairo_surface_t* surface;
  HDC hdc;
};

// Where tests leave pictures to look at: the build tree.
inline std::string TestOutputPath(const std::string& name) {
  const char* dir = std::getenv("KAVELO_BINARY_DIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

// Colours compared channel by channel within a tolerance.
inline bool NearColor(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
