/*
 * Saves pixels as PNG through cairo, either straight from a surface or by way of a copy made from
 * a pixel view. Bitmaps and device contexts take the second path, and a false result covers both a
 * missing source and a failed write.
 */
#include "platform/gdi/bitmaps/PngWriter.h"

#include <cstring>

#include <cairo.h>

#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/api/GdiObjectTable.h"

namespace {

bool WritePixels(const PixelView& view, const std::string& path) {
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.width, view.height);
  if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(copy);
  unsigned char* data = cairo_image_surface_get_data(copy);
  int stride = cairo_image_surface_get_stride(copy);
  // Copied row by row because the strides differ: cairo counts bytes, the view counts 4-byte
  // pixels.
  for (int y = 0; y < view.height; ++y) {
    std::memcpy(data + static_cast<size_t>(y) * stride, view.data + static_cast<size_t>(y) * view.stride,
                static_cast<size_t>(view.width) * 4);
  }
  // Cairo must be told that the pixels were changed behind its back before it reads them.
  cairo_surface_mark_dirty(copy);
  bool ok = cairo_surface_write_to_png(copy, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(copy);
  return ok;
}

}  // namespace

bool WriteSurfacePng(cairo_surface_t* surface, const std::string& path) {
  if (!surface) return false;
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool WriteBitmapPng(HBITMAP handle, const std::string& path) {
  BitmapObject* bitmap = GdiFind<BitmapObject>(handle);
  if (!bitmap) return false;
  // Brings in changes made through the DIB's own bits, and the flush then finishes pending
  // drawing. Both must come before the pixels are read.
  bitmap->SyncFromDib();
  cairo_surface_flush(bitmap->Surface());
  PixelView view{bitmap->Pixels(), bitmap->Width(), bitmap->Height(), bitmap->StridePixels(), false};
  return WritePixels(view, path);
}

bool WriteDcPng(HDC hdc, const std::string& path) {
  DeviceContext* dc = DcFromHandle(hdc);
  if (!dc) return false;
  std::optional<PixelView> view = dc->Device().Pixels();
  // A device without pixels gives an empty optional, and nothing is written.
  return view && WritePixels(*view, path);
}
