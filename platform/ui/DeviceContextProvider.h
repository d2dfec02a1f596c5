#pragma once
// Where windows get their device contexts. The drawing layer installs a
// provider that paints into a surface per top-level window (which the GTK
// backend shows); without one, BeginPaint and GetDC answer a null HDC and
// painting code has nothing to draw on.

#include "platform/ui/WinUser.h"

namespace ui {

class DeviceContextProvider {
 public:
  virtual ~DeviceContextProvider() = default;
  // A context on the window's client area (or its whole window), clipped to
  // the given rectangle in client coordinates when there is one.
  virtual HDC Acquire(HWND hwnd, bool wholeWindow, const RECT* clip) = 0;
  virtual void Release(HWND hwnd, HDC hdc) = 0;
  // The bounding box of a region, for invalidation by region.
  virtual bool RegionBounds(HRGN region, RECT* bounds) = 0;
};

void SetDeviceContextProvider(DeviceContextProvider* provider);
DeviceContextProvider* CurrentDeviceContextProvider();

}  // namespace ui
