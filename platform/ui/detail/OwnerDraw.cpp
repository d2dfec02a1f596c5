/*
 * Asks a control's parent to measure or paint an item, passing a structure on the stack. That
 * works because SendMessageW returns only after the parent has handled it.
 */
#include "platform/ui/detail/OwnerDraw.h"

namespace ui::detail {

UINT MeasureItem(HWND control, UINT ctlType, UINT itemId, UINT defaultHeight, ULONG_PTR data) {
  RECT r{};
  GetClientRect(control, &r);
  MEASUREITEMSTRUCT mis{ctlType, static_cast<UINT>(GetDlgCtrlID(control)), itemId, static_cast<UINT>(r.right),
                        defaultHeight, data};
  if (HWND parent = GetParent(control)) SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // The height starts as the default, so a parent that ignores the message leaves it standing; a
  // height of 0 also falls back to it.
  return mis.itemHeight ? mis.itemHeight : defaultHeight;
}

void DrawItem(HWND control, UINT ctlType, UINT itemId, UINT action, UINT state, HDC hdc, const RECT& rect,
              ULONG_PTR data) {
  if (!hdc) return;
  DRAWITEMSTRUCT dis{ctlType, static_cast<UINT>(GetDlgCtrlID(control)), itemId, action, state, control, hdc, rect, data};
  // Disabled and focus flags come from the control's present state and are added to the caller's.
  if (!IsWindowEnabled(control)) dis.itemState |= ODS_DISABLED;
  if (GetFocus() == control) dis.itemState |= ODS_FOCUS;
  if (HWND parent = GetParent(control)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

}  // namespace ui::detail
