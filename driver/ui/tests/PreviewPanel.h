#pragma once
// The print preview panel the driver's sheet opens, for the sheet's tests.

#include "platform/system/processes/Thread.h"
#include "platform/ui/window/WinUser.h"

namespace driver_ui_testing {

// The preview panel: the thread's window that has the panel's close button.
inline HWND FindPreviewPanel() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND window, LPARAM result) -> BOOL {
    if (!GetDlgItem(window, 3958)) return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace driver_ui_testing
