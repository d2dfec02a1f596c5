#pragma once
// Making device contexts on our devices. Other layers make their own
// device (a window's backing store, a printer driving a driver) and wrap it
// with CreateDeviceDC.

#include <memory>
#include <string>

#include "platform/base/types/WinTypes.h"
#include "platform/gdi/devicecontext/DcDevice.h"

typedef struct _cairo_surface cairo_surface_t;
class RecordingDevice;

// A context on any device; memory contexts take bitmaps with SelectObject.
HDC CreateDeviceDC(std::unique_ptr<DcDevice> device, bool memory = false);

// A context drawing on a cairo image surface (CAIRO_FORMAT_RGB24 or ARGB32)
// at the given resolution.
HDC CreateImageDC(cairo_surface_t* surface, int dpi = 96);
// The same with its device origin at (x, y) of the surface: what a window's
// context draws on the surface of its top-level window. Its mapping starts
// at the window, and its viewport origin is (0, 0) like any new context's.
HDC CreateImageDCAt(cairo_surface_t* surface, int x, int y, int dpi = 96);
// Limits what a context may draw on to a region in device pixels, below
// any clip region its user selects (as a window's context is limited to
// its update area): SelectClipRgn(hdc, nullptr) does not widen it again.
BOOL SetVisibleRegion(HDC hdc, HRGN region);

// A printer-like context that prints its pages into a PDF file: pages of
// widthMm x heightMm drawn at dpi pixels per inch (StartDoc, StartPage,
// EndPage, EndDoc as for a printer).
HDC CreatePdfDC(const std::string& path, double widthMm, double heightMm, int dpi);

// A context that records its calls, forwarding them to the device when one
// is given; without one it has the given capabilities and draws nothing.
HDC CreateRecordingDC(std::unique_ptr<DcDevice> forward = nullptr,
                      const DeviceCaps& caps = DeviceCaps::Display(1024, 768));
// The recording device of a context made by CreateRecordingDC, else null.
RecordingDevice* RecordingDeviceOf(HDC hdc);
