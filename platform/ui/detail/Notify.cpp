/*
 * Sends a control's notifications to its parent and window changes to the current backend. Without
 * a parent, nothing is sent.
 */
#include "platform/ui/detail/Notify.h"

namespace ui::detail {

void NotifyCommand(HWND control, WORD code) {
  const HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

// The parent gets the caller's own record, so what it writes there is visible to the caller after
// the call.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header.code = code;
  const HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void Changed(HWND hwnd, WindowChange what) { CurrentBackend().WindowChanged(hwnd, what); }

}  // namespace ui::detail
