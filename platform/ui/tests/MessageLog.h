#pragma once
// A window class for tests that records the messages it gets.

#include <string>
#include <vector>

#include "platform/ui/window/WinUser.h"

namespace uitest {

struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT notifyCode;  // the code of a WM_NOTIFY, read while its record lived
};

// The messages logged by windows of the "TestLog" class, in order.
std::vector<Logged>& Log();
// Registers the class (once) and creates a top-level window of it.
HWND CreateLogWindow(const char16_t* title = u"log", DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr);
// The messages of the log, as numbers, that are in the given set.
std::vector<UINT> Messages(const std::vector<UINT>& interesting);

}  // namespace uitest
