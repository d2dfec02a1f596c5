// The drawing the visual-styles module does through the driver: it draws on
// the driver's device contexts with the driver's own drawing layer.

#include "driver/ui/sheetsupport/drawing/ThemeHelper.h"

#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/window/WinUser.h"

namespace {

BOOL FillWith(HDC dc, const RECT* rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  const int done = FillRect(dc, rect, brush);
  DeleteObject(brush);
  return done ? TRUE : FALSE;
}

BOOL FrameWith(HDC dc, const RECT* rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  const int done = FrameRect(dc, rect, brush);
  DeleteObject(brush);
  return done ? TRUE : FALSE;
}

int TextWith(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format, COLORREF colour) {
  const COLORREF previous = SetTextColor(dc, colour);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const int height = DrawTextW(dc, text, count, rect, format);
  SetBkMode(dc, mode);
  SetTextColor(dc, previous);
  return height;
}

// The parent paints its background (WM_ERASEBKGND) into the control's
// device context, shifted so that the parent's coordinates line up.
BOOL PaintParent(HWND control, HDC dc, const RECT* rect) {
  HWND parent = GetParent(control);
  if (!parent) return FALSE;
  POINT origin{0, 0};
  MapWindowPoints(control, parent, &origin, 1);
  POINT previous{};
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
  const int saved = SaveDC(dc);
  if (rect) IntersectClipRect(dc, rect->left + origin.x, rect->top + origin.y, rect->right + origin.x,
                              rect->bottom + origin.y);
  SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, saved);
  SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
  return TRUE;
}

}  // namespace

const KaveloThemeHost* ThemeHostTable() {
  static KaveloThemeHost host{sizeof(KaveloThemeHost), FALSE, &FillWith, &FrameWith, &TextWith, &PaintParent};
  host.showsWindows = ui::CurrentBackend().ShowsWindows() ? TRUE : FALSE;
  return &host;
}
