// System metrics and colours: the values of a classic 96-dpi desktop, with
// the screen size the backend reports.

#include <array>
#include <mutex>

#include "platform/gdi/api/Gdi.h"

#include "platform/base/types/WinError.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/window/WinUser.h"

// The screen size is fetched before the switch, so even a fixed metric such as SM_CXICON goes
// through the current backend.
int GetSystemMetrics(int index) {
  const SIZE screen = ui::CurrentBackend().ScreenSize();
  switch (index) {
    // The virtual screen equals the real one, in step with the single monitor reported under
    // SM_CMONITORS.
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
      return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return screen.cy;
    case SM_CYFULLSCREEN:
      // Subtracts the caption height, the 23 that SM_CYCAPTION returns; change both together. A
      // screen 768 high gives 745.
      return screen.cy - 23;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 19;
    case SM_CXMIN:
      return 136;
    case SM_CYMIN:
      return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 15;
    case SM_CMONITORS:
    case SM_MOUSEWHEELPRESENT:
      return 1;
    // Zero stands for an unknown index, and the last error is left alone.
    default:
      return 0;
  }
}

// The action decides what pvParam must point to: a UINT for the wheel lines, a RECT for the work
// area.
BOOL SystemParametersInfoW(UINT action, UINT, PVOID pvParam, UINT) {
  switch (action) {
    case SPI_GETWHEELSCROLLLINES:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = 3;
      return TRUE;
    // The work area is the full screen, with nothing set aside for a task bar.
    case SPI_GETWORKAREA: {
      if (!pvParam) return FALSE;
      const SIZE screen = ui::CurrentBackend().ScreenSize();
      *static_cast<RECT*>(pvParam) = RECT{0, 0, screen.cx, screen.cy};
      return TRUE;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

COLORREF GetSysColor(int index) {
  // The position in this table is the COLOR_ number, so order matters: entry 13 is
  // COLOR_HIGHLIGHT, RGB(0, 120, 215). Entry 25 has no named constant but keeps COLOR_HOTLIGHT at
  // 26.
  static constexpr std::array<COLORREF, 31> colours{
      RGB(200, 200, 200), RGB(58, 110, 165),  RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(240, 240, 240),
      RGB(240, 240, 240)};
  // The fallback 0 is also black, so a caller cannot tell a bad index from a black entry.
  if (index < 0 || index >= static_cast<int>(colours.size())) return 0;
  return colours[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  static std::mutex mutex;
  static std::array<HBRUSH, 31> brushes{};
  if (index < 0 || index >= static_cast<int>(brushes.size())) return nullptr;
  // Without the lock two threads could both find the slot empty and create two brushes for one
  // colour.
  std::lock_guard lock(mutex);
  HBRUSH& brush = brushes[static_cast<size_t>(index)];
  // Made on first use and kept; if creation gives null, the next call tries again.
  if (!brush) brush = CreateSolidBrush(GetSysColor(index));
  return brush;
}
