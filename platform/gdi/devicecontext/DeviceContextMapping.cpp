// Mapping modes: logical units to device pixels and back.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/devicecontext/DeviceContext.h"

namespace {

// The drawing calls work in a device space of 27 bits: a coordinate beyond
// it (or not a number) is held at its edge rather than wrapped, so that
// coordinates and the sum or difference of two of them stay ints.
constexpr double kCoordinateLimit = (1 << 27) - 1;

// Device and logical coordinates round to the nearest integer, halves
// upward, as the fixed-point transform of the drawing calls does.
LONG RoundCoordinate(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<LONG>(std::floor(std::clamp(v, -kCoordinateLimit, kCoordinateLimit) + 0.5));
}

LONG RoundHalfAway(double v) { return static_cast<LONG>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

}  // namespace

double DeviceContext::ScaleX() const {
  return static_cast<double>(m_state.viewportExt.cx) / m_state.windowExt.cx;
}

double DeviceContext::ScaleY() const {
  return static_cast<double>(m_state.viewportExt.cy) / m_state.windowExt.cy;
}

DevicePoint DeviceContext::LogicalToDeviceExact(double x, double y) const {
  return DevicePoint{(x - m_state.windowOrg.x) * ScaleX() + m_state.viewportOrg.x,
                     (y - m_state.windowOrg.y) * ScaleY() + m_state.viewportOrg.y};
}

DevicePoint DeviceContext::DeviceToLogicalExact(double x, double y) const {
  return DevicePoint{(x - m_state.viewportOrg.x) / ScaleX() + m_state.windowOrg.x,
                     (y - m_state.viewportOrg.y) / ScaleY() + m_state.windowOrg.y};
}

POINT DeviceContext::LogicalToDevice(POINT p) const {
  DevicePoint d = LogicalToDeviceExact(p.x, p.y);
  return POINT{RoundCoordinate(d.x), RoundCoordinate(d.y)};
}

POINT DeviceContext::DeviceToLogical(POINT p) const {
  DevicePoint l = DeviceToLogicalExact(p.x, p.y);
  return POINT{RoundCoordinate(l.x), RoundCoordinate(l.y)};
}

DevicePoint DeviceContext::DevPoint(POINT p) const {
  POINT d = LogicalToDevice(p);
  return DevicePoint{static_cast<double>(d.x), static_cast<double>(d.y)};
}

int DeviceContext::SetMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = m_state.mapMode;
  RecordCall("SetMapMode", {mode}, {});
  m_state.mapMode = mode;
  const DeviceCaps& caps = m_device->Caps();
  // Units per inch of the fixed modes; the viewport is the device's pixels
  // per inch, y growing upward.
  int unitsPerInch = 0;
  switch (mode) {
    case MM_TEXT:
      m_state.windowExt = SIZE{1, 1};
      m_state.viewportExt = SIZE{1, 1};
      return old;
    case MM_LOMETRIC: unitsPerInch = 254; break;
    case MM_HIMETRIC: unitsPerInch = 2540; break;
    case MM_LOENGLISH: unitsPerInch = 100; break;
    case MM_HIENGLISH: unitsPerInch = 1000; break;
    case MM_TWIPS: unitsPerInch = 1440; break;
    case MM_ISOTROPIC:
      // Switching to the isotropic mode starts from the low-metric scale.
      unitsPerInch = 254;
      break;
    case MM_ANISOTROPIC:
      // The anisotropic mode keeps the scale in effect.
      return old;
  }
  m_state.windowExt = SIZE{unitsPerInch, unitsPerInch};
  m_state.viewportExt = SIZE{caps.logPixelsX, -caps.logPixelsY};
  return old;
}

POINT DeviceContext::SetWindowOrg(int x, int y) {
  POINT old = m_state.windowOrg;
  m_state.windowOrg = POINT{x, y};
  RecordCall("SetWindowOrgEx", {x, y}, {});
  return old;
}

POINT DeviceContext::SetViewportOrg(int x, int y) {
  POINT old = m_state.viewportOrg;
  m_state.viewportOrg = POINT{x, y};
  RecordCall("SetViewportOrgEx", {x, y}, {});
  return old;
}

POINT DeviceContext::OffsetWindowOrg(int dx, int dy) {
  POINT old = m_state.windowOrg;
  m_state.windowOrg.x += dx;
  m_state.windowOrg.y += dy;
  RecordCall("OffsetWindowOrgEx", {dx, dy}, {});
  return old;
}

POINT DeviceContext::OffsetViewportOrg(int dx, int dy) {
  POINT old = m_state.viewportOrg;
  m_state.viewportOrg.x += dx;
  m_state.viewportOrg.y += dy;
  RecordCall("OffsetViewportOrgEx", {dx, dy}, {});
  return old;
}

namespace {

// In the isotropic mode one logical unit must span the same physical length
// along both axes: the axis with the larger scale has its viewport extent
// reduced, keeping its sign.
void FixIsotropic(SIZE& viewport, const SIZE& window, const DeviceCaps& caps) {
  if (window.cx == 0 || window.cy == 0 || viewport.cx == 0 || viewport.cy == 0) return;
  double xInches = std::fabs(static_cast<double>(viewport.cx) / caps.logPixelsX / window.cx);
  double yInches = std::fabs(static_cast<double>(viewport.cy) / caps.logPixelsY / window.cy);
  if (xInches > yInches) {
    double cx = yInches * std::fabs(double(window.cx)) * caps.logPixelsX;
    viewport.cx = (viewport.cx < 0 ? -1 : 1) * RoundHalfAway(cx);
  } else if (yInches > xInches) {
    double cy = xInches * std::fabs(double(window.cy)) * caps.logPixelsY;
    viewport.cy = (viewport.cy < 0 ? -1 : 1) * RoundHalfAway(cy);
  }
  if (viewport.cx == 0) viewport.cx = 1;
  if (viewport.cy == 0) viewport.cy = 1;
}

}  // namespace

SIZE DeviceContext::SetWindowExt(int cx, int cy) {
  SIZE old = m_state.windowExt;
  if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) return old;
  if (cx == 0 || cy == 0) return old;
  RecordCall("SetWindowExtEx", {cx, cy}, {});
  m_state.windowExt = SIZE{cx, cy};
  if (m_state.mapMode == MM_ISOTROPIC) FixIsotropic(m_state.viewportExt, m_state.windowExt, m_device->Caps());
  return old;
}

SIZE DeviceContext::SetViewportExt(int cx, int cy) {
  SIZE old = m_state.viewportExt;
  if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) return old;
  if (cx == 0 || cy == 0) return old;
  RecordCall("SetViewportExtEx", {cx, cy}, {});
  m_state.viewportExt = SIZE{cx, cy};
  if (m_state.mapMode == MM_ISOTROPIC) FixIsotropic(m_state.viewportExt, m_state.windowExt, m_device->Caps());
  return old;
}

SIZE DeviceContext::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE old = m_state.viewportExt;
  if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) return old;
  if (xDenom == 0 || yDenom == 0) return old;
  SetViewportExt(static_cast<int>(static_cast<long long>(old.cx) * xNum / xDenom),
                 static_cast<int>(static_cast<long long>(old.cy) * yNum / yDenom));
  return old;
}

SIZE DeviceContext::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE old = m_state.windowExt;
  if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) return old;
  if (xDenom == 0 || yDenom == 0) return old;
  SetWindowExt(static_cast<int>(static_cast<long long>(old.cx) * xNum / xDenom),
               static_cast<int>(static_cast<long long>(old.cy) * yNum / yDenom));
  return old;
}
