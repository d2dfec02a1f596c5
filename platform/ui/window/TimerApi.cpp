// Timers: each fires in its thread's message loop as WM_TIMER (or through
// its timer procedure) once per period; a late loop gets one message, not a
// backlog.

#include <algorithm>

#include "platform/system/processes/Thread.h"
#include "platform/base/types/WinError.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace {

// A period of 0 becomes 10 ms, so a timer cannot be due again at once.
constexpr UINT kMinimumMs = 10;
constexpr UINT kMaximumMs = 0x7FFFFFFF;

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  ThreadState& t = ThreadState::Current();
  if (hwnd) {
    Window* w = FindWindowObject(hwnd);
    if (!w) return 0;
    // Timers live in the calling thread's list, so a window of another thread is refused.
    if (w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  const UINT period = std::clamp(elapseMs, kMinimumMs, kMaximumMs);
  auto existing = std::find_if(t.timers.begin(), t.timers.end(), [&](const Timer& timer) {
    // A known window and id restarts that timer; without a window, id 0 matches nothing and makes
    // a new one.
    return timer.hwnd == hwnd && timer.id == id && (hwnd || id != 0);
  });
  if (existing == t.timers.end()) {
    Timer timer;
    timer.hwnd = hwnd;
    timer.id = hwnd ? id : t.nextThreadTimerId++;
    t.timers.push_back(timer);
    // push_back may move the elements, so the iterator is taken afresh.
    existing = std::prev(t.timers.end());
  }
  existing->elapseMs = period;
  existing->proc = proc;
  existing->due = Clock::now() + std::chrono::milliseconds(period);
  // Zero means failure, so id 0 is reported as 1. The timer itself still holds 0, and KillTimer
  // must be given 0.
  if (hwnd) return id ? id : 1;
  return existing->id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  // Searches the calling thread's timers only.
  auto& timers = ThreadState::Current().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}
