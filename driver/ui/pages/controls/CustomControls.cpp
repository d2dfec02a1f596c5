/*
 * Ties the ink meter and the track bar to their window classes and sends a paint request to the
 * right painter. Both classes share one WNDCLASSA that differs in procedure and name.
 */
#include "driver/ui/pages/controls/CustomControls.h"

#include "driver/ui/pages/controls/InkMeter.h"
#include "driver/ui/pages/controls/TrackBar.h"
#include "platform/ui/window/WinUser.h"

BOOL RegisterCustomControls(HMODULE module) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  // Extra bytes per window; PaintCustomControl reads the state pointer from offset 0, and a null
  // pointer there means nothing is painted.
  wc.cbWndExtra = 40;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpfnWndProc = &InkMeterWndProc;
  wc.lpszClassName = "ODInkMeterLIB";
  RegisterClassA(&wc);
  wc.lpfnWndProc = &TrackBarWndProc;
  wc.lpszClassName = "ODTrackBarLIB";
  RegisterClassA(&wc);
  return 1;
}

BOOL UnregisterCustomControls(HMODULE module) {
  UnregisterClassA("ODInkMeterLIB", module);
  return UnregisterClassA("ODTrackBarLIB", module);
}

void PaintCustomControl(HWND window, HDC dc) {
  WCHAR className[20] = {};
  GetClassNameW(window, className, 20);
  if (lstrcmpW(className, u"ODTrackBarLIB") == 0) {
    if (auto* s = reinterpret_cast<TrackBarState*>(GetWindowLongPtrW(window, 0))) PaintTrackBar(window, dc, s);
  } else if (auto* s = reinterpret_cast<InkMeterState*>(GetWindowLongPtrW(window, 0))) {
    PaintInkMeter(window, dc, s);
  }
}
