#pragma once
// The backend without a display: windows live only as window objects. When
// a message loop has nothing to take, the thread's test script acts (if it
// has a step left), a timer is waited for, or another thread is given a
// short grace to post; after that the wait raises UnansweredModal instead of
// hanging.

#include "platform/ui/backend/Backend.h"

namespace ui {

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  bool ShowsWindows() const override { return false; }
  // Popup menus are answered by the test script.
  UINT TrackPopupMenu(HMENU menu, UINT flags, POINT screen, HWND owner) override;
  void WaitForInput(detail::ThreadState& thread,
                    std::optional<std::chrono::steady_clock::time_point> deadline) override;

  // How long a loop with nothing to do waits for another thread to post.
  static void SetGrace(std::chrono::milliseconds grace);
};

// Runs the script of the thread, if any, for the innermost modal loop;
// answers false when there is none or it has no step left. Backends with a
// display call it too, so that tests can drive them.
bool RunIdleScript(detail::ThreadState& thread);

}  // namespace ui
