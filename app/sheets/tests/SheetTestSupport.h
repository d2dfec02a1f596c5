#pragma once
// Helpers of the sheet tests: where pictures go, a window's picture as the
// headless window layer painted it, and pixels of it.

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/backend/WindowSurfaces.h"
#include "platform/ui/window/Styles.h"
#include "platform/ui/window/WinUser.h"
#include "testing/TestOutput.h"

namespace sheettest {

// A file in the run's test output, in the sheets' folder.
inline std::string OutputPath(const std::string& name) {
  const std::filesystem::path folder = testing_support::TestOutputFolder() / "sheets";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

// Paints everything pending and writes the top-level window of `hwnd` as
// PNG.
inline void SaveWindow(HWND hwnd, const std::string& name) {
  const HWND top = GetAncestor(hwnd, GA_ROOT);
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(top);
  cairo_surface_flush(surface);
  cairo_surface_write_to_png(surface, OutputPath(name).c_str());
}

// The colour at a point of a window's client area (the surface of its
// top-level window holds the whole window, frame included).
inline COLORREF PixelAt(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  const HWND top = GetAncestor(hwnd, GA_ROOT);
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT window{};
  GetWindowRect(top, &window);
  const POINT origin{window.left, window.top};
  cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(top);
  cairo_surface_flush(surface);
  const auto* row = cairo_image_surface_get_data(surface) + (p.y - origin.y) * cairo_image_surface_get_stride(surface);
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[p.x - origin.x];
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

}  // namespace sheettest

#include <memory>

#include "app/drawlib/bitmaps/Dib.h"
#include "platform/imaging/DibRows.h"
#include "platform/imaging/PackedDib.h"

namespace sheettest {

// A 24-bit picture of the size whose pixels `pixel(x, yFromTop)` gives.
template <typename Fn>
std::unique_ptr<CDIB> MakePicture(LONG width, LONG height, Fn pixel) {
  HGLOBAL block = NewPackedDib(width, height, 24);
  {
    DibRows rows(block);
    for (LONG y = 0; y < height; ++y) {
      BYTE* p = rows.RowFromTop(y);
      for (LONG x = 0; x < width; ++x, p += 3) {
        const COLORREF c = pixel(x, y);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
      }
    }
  }
  auto dib = std::make_unique<CDIB>();
  dib->Attach(block);
  return dib;
}

}  // namespace sheettest
