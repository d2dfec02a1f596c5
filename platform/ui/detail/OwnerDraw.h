#pragma once
// Owner-drawn items: the WM_MEASUREITEM and WM_DRAWITEM exchanges with the
// control's parent.

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

UINT MeasureItem(HWND control, UINT ctlType, UINT itemId, UINT defaultHeight, ULONG_PTR data);
// Sends WM_DRAWITEM when there is a device context to draw on.
void DrawItem(HWND control, UINT ctlType, UINT itemId, UINT action, UINT state, HDC hdc, const RECT& rect,
              ULONG_PTR data);

}  // namespace ui::detail
