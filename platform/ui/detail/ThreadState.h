#pragma once
// Everything the window layer keeps per thread: the message queue (sent,
// posted and input messages, the quit flag), timers, hooks, focus, capture,
// the keyboard state, and the stack of modal loops.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

using Clock = std::chrono::steady_clock;

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapseMs = 0;
  TIMERPROC proc = nullptr;
  Clock::time_point due;
};

struct Hook {
  HHOOK handle = nullptr;
  int kind = 0;
  HOOKPROC proc = nullptr;
};

// A message sent from another thread, waiting for this thread to run it.
struct CrossThreadSend {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<struct ThreadState> sender;
};

// What a message loop waits for when the queue is empty and no timer is
// due: the test driver's script (headless) or nothing.
class IdleScript {
 public:
  virtual ~IdleScript() = default;
  // Runs the next scripted step for the loop of the given modal window (null
  // outside modal loops). Answers false when the script has no step left.
  virtual bool RunNextStep(HWND modalWindow) = 0;
  // Picks a command of a popup menu being tracked (0: the menu is
  // dismissed). Answers false when the script has no answer for it.
  virtual bool ChooseMenuCommand(HMENU menu, HWND owner, UINT& command) = 0;
};

struct ThreadState : std::enable_shared_from_this<ThreadState> {
  static ThreadState& Current();
  static std::shared_ptr<ThreadState> ForThread(DWORD threadId);

  DWORD threadId = 0;

  // Shared with other threads, under the mutex.
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  std::deque<std::shared_ptr<CrossThreadSend>> incomingSends;
  bool quitPosted = false;
  int quitCode = 0;

  // This thread only.
  std::vector<Timer> timers;
  std::vector<Hook> hooks;  // most recent first
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  HCURSOR cursor = nullptr;
  BYTE keyState[256] = {};
  int crossThreadDepth = 0;
  MSG lastMessage{};
  std::vector<HWND> modalStack;
  // The owner each running modal loop disabled, by its modal window; an
  // owner that was disabled already (by an outer loop) is not listed.
  std::vector<std::pair<HWND, HWND>> disabledOwners;
  IdleScript* idleScript = nullptr;
  UINT_PTR nextThreadTimerId = 1;
  HWND mouseTracked = nullptr;
  // The last press of a mouse button, which a second one soon after and
  // near it makes a double click of.
  struct Press {
    HWND hwnd = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT screen{};
  } lastPress;

  // Runs every message other threads sent to this one.
  void RunIncomingSends();
  // The next due time of a timer, if there are timers.
  std::optional<Clock::time_point> NextTimerDue() const;
  void Wake();
};

// Calls the hooks of one kind of the current thread, most recent first,
// through CallNextHookEx. Answers 0 when there are none.
LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam);
bool HasHooks(int kind);

}  // namespace ui::detail
