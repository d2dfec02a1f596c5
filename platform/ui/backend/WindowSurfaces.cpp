#include "platform/ui/backend/WindowSurfaces.h"

#include <cairo.h>

#include <algorithm>

#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"

namespace ui {

WindowSurfaces& WindowSurfaces::Instance() {
  static WindowSurfaces surfaces;
  return surfaces;
}

WindowSurfaces::~WindowSurfaces() {
  for (auto& [hwnd, surface] : surfaces_) cairo_surface_destroy(surface);
}

cairo_surface_t* WindowSurfaces::SurfaceOf(HWND topLevel) {
  RECT r{};
  if (!GetWindowRect(topLevel, &r)) return nullptr;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return nullptr;
  std::lock_guard lock(mutex_);
  // Windows that went away leave their surfaces behind until the next look.
  for (auto it = surfaces_.begin(); it != surfaces_.end();) {
    if (!IsWindow(it->first)) {
      cairo_surface_destroy(it->second);
      it = surfaces_.erase(it);
    } else {
      ++it;
    }
  }
  cairo_surface_t*& surface = surfaces_[topLevel];
  if (surface && (cairo_image_surface_get_width(surface) != width || cairo_image_surface_get_height(surface) != height)) {
    cairo_surface_destroy(surface);
    surface = nullptr;
  }
  if (!surface) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // A new surface shows the dialog face until something paints on it.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, GetRValue(face) / 255.0, GetGValue(face) / 255.0, GetBValue(face) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return surface;
}

void WindowSurfaces::Forget(HWND topLevel) {
  std::lock_guard lock(mutex_);
  auto it = surfaces_.find(topLevel);
  if (it == surfaces_.end()) return;
  cairo_surface_destroy(it->second);
  surfaces_.erase(it);
}

HDC WindowSurfaces::Acquire(HWND hwnd, bool wholeWindow, const RECT* clip) {
  if (!hwnd) return nullptr;
  const HWND root = GetAncestor(hwnd, GA_ROOT);
  cairo_surface_t* surface = SurfaceOf(root);
  if (!surface) return nullptr;
  RECT rootRect{}, windowRect{}, client{};
  GetWindowRect(root, &rootRect);
  GetWindowRect(hwnd, &windowRect);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  RECT area = client;
  if (wholeWindow) {
    origin = POINT{windowRect.left - rootRect.left, windowRect.top - rootRect.top};
    area = RECT{0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
  } else {
    ClientToScreen(hwnd, &origin);
    origin.x -= rootRect.left;
    origin.y -= rootRect.top;
  }
  if (clip) IntersectRect(&area, &area, clip);
  // The context's coordinates start at the window (or its client area);
  // its viewport origin is free for the window's own mapping.
  const HDC hdc = CreateImageDCAt(surface, origin.x, origin.y, 96);
  if (!hdc) return nullptr;
  // The window's area (within its update area when it paints) is where the
  // context draws, whatever clip region its painting selects: painting one
  // part over a picture must not reach the rest of the window, which is
  // not painted again.
  const HRGN visible = CreateRectRgn(area.left, area.top, area.right, area.bottom);
  // A window that clips its children leaves their pixels alone.
  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CLIPCHILDREN) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (!IsWindowVisible(child)) continue;
      RECT r{};
      GetWindowRect(child, &r);
      OffsetRect(&r, -(rootRect.left + origin.x), -(rootRect.top + origin.y));
      const HRGN covered = CreateRectRgn(r.left, r.top, r.right, r.bottom);
      CombineRgn(visible, visible, covered, RGN_DIFF);
      DeleteObject(covered);
    }
  }
  SetVisibleRegion(hdc, visible);
  DeleteObject(visible);
  return hdc;
}

void WindowSurfaces::Release(HWND, HDC hdc) {
  if (hdc) DeleteDC(hdc);
}

bool WindowSurfaces::RegionBounds(HRGN region, RECT* bounds) { return GetRgnBox(region, bounds) != ERROR; }

}  // namespace ui
