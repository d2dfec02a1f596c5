/*
 * Provides a test window that appends each message it receives to one log shared by all such
 * windows, before default handling, so messages nested inside another come after it. Tests clear
 * the log before the step they examine and then filter it with Messages.
 */
#include "platform/ui/tests/MessageLog.h"

#include <algorithm>

namespace uitest {

std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

namespace {

LRESULT LogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT code = msg == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
  Log().push_back(Logged{hwnd, msg, wParam, lParam, code});
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

HWND CreateLogWindow(const char16_t* title, DWORD style, HWND parent) {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{sizeof(WNDCLASSEXW), CS_DBLCLKS, LogProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                   u"TestLog", nullptr};
    return RegisterClassExW(&wc);
  }();
  (void)atom;
  // For a child window the menu argument is its control id, here 7; other windows get no menu.
  return CreateWindowExW(0, u"TestLog", title, style, 10, 20, 300, 200, parent,
                         parent && (style & WS_CHILD) ? reinterpret_cast<HMENU>(7) : nullptr, nullptr, nullptr);
}

std::vector<UINT> Messages(const std::vector<UINT>& interesting) {
  std::vector<UINT> out;
  for (const auto& l : Log()) {
    if (std::find(interesting.begin(), interesting.end(), l.message) != interesting.end()) out.push_back(l.message);
  }
  return out;
}

}  // namespace uitest
