#pragma once
// Where windows get their device contexts: by default the surfaces of
// WindowSurfaces; another provider can be installed (null puts the default
// back).

#include "platform/ui/window/WinUser.h"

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
