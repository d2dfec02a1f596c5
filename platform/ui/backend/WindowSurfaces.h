#pragma once
// Where windows paint: each top-level window has an image surface of its
// size, and the device contexts of the window and its children draw into
// it at their place, clipped to their area. The GTK backend shows these
// surfaces for windows it has no widget of its own for; tests read them.

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/ui/backend/DeviceContextProvider.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class WindowSurfaces : public DeviceContextProvider {
 public:
  static WindowSurfaces& Instance();
  ~WindowSurfaces() override;

  HDC Acquire(HWND hwnd, bool wholeWindow, const RECT* clip) override;
  void Release(HWND hwnd, HDC hdc) override;
  bool RegionBounds(HRGN region, RECT* bounds) override;

  // The surface of a top-level window (made or resized on demand), whose
  // origin is the window's top-left corner. Null for a window of no size.
  cairo_surface_t* SurfaceOf(HWND topLevel);
  // Frees the surface of a window that went away.
  void Forget(HWND topLevel);

 private:
  std::mutex mutex_;
  std::unordered_map<HWND, cairo_surface_t*> surfaces_;
};

}  // namespace ui
