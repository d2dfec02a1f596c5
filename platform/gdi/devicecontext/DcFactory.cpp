/*
 * Builds devices, wraps them in contexts and hands out handles to them. The makers check their
 * arguments where needed, assemble a device and pass it to CreateDeviceDC, the one place where a
 * context enters the GDI object table. The other functions go the opposite way, from a handle back
 * to its context.
 */
#include "platform/gdi/devicecontext/DcFactory.h"

#include <cairo.h>

#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/api/GdiObjectTable.h"
#include "platform/gdi/devices/PdfDevice.h"
#include "platform/gdi/devices/OffsetDevice.h"
#include "platform/gdi/devices/RasterDevice.h"
#include "platform/gdi/devices/RecordingDevice.h"

HDC CreateDeviceDC(std::unique_ptr<DcDevice> device, bool memory) {
  if (!device) return nullptr;
  // The context takes the device and the table takes the context, so the caller is left with just
  // the handle.
  auto dc = std::make_unique<DeviceContext>(std::move(device), memory);
  return static_cast<HDC>(GdiObjectTable::Instance().Add(std::move(dc)));
}

HDC CreateImageDC(cairo_surface_t* surface, int dpi) {
  // The width and height read below exist only for image surfaces.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  DeviceCaps caps = DeviceCaps::Display(cairo_image_surface_get_width(surface),
                                        cairo_image_surface_get_height(surface), dpi);
  return CreateDeviceDC(std::make_unique<RasterDevice>(surface, caps));
}

HDC CreateImageDCAt(cairo_surface_t* surface, int x, int y, int dpi) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  // Describes the whole surface, not the part beyond (x, y).
  DeviceCaps caps = DeviceCaps::Display(cairo_image_surface_get_width(surface),
                                        cairo_image_surface_get_height(surface), dpi);
  return CreateDeviceDC(std::make_unique<OffsetDevice>(std::make_unique<RasterDevice>(surface, caps), x, y));
}

HDC CreatePdfDC(const std::string& path, double widthMm, double heightMm, int dpi) {
  if (path.empty() || widthMm <= 0 || heightMm <= 0 || dpi <= 0) return nullptr;
  return CreateDeviceDC(std::make_unique<PdfDevice>(path, widthMm, heightMm, dpi));
}

HDC CreateRecordingDC(std::unique_ptr<DcDevice> forward, const DeviceCaps& caps) {
  // A null forward still yields a context, because the recording device itself is not null.
  return CreateDeviceDC(std::make_unique<RecordingDevice>(std::move(forward), caps));
}

BOOL SetVisibleRegion(HDC hdc, HRGN region) {
  DeviceContext* dc = DcFromHandle(hdc);
  const RegionObject* visible = GdiFind<RegionObject>(region);
  // An unknown region handle fails and leaves the earlier limit in place.
  if (!dc || !visible) return FALSE;
  dc->SetVisibleRegion(visible->region);
  return TRUE;
}

RecordingDevice* RecordingDeviceOf(HDC hdc) {
  DeviceContext* dc = DcFromHandle(hdc);
  // Looks at the outermost device only. The pointer is borrowed from the context and must not
  // outlive it.
  return dc ? dynamic_cast<RecordingDevice*>(&dc->Device()) : nullptr;
}
