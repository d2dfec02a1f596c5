// Per-thread hooks. A hook is always local to one thread: a thread id of 0
// means the calling thread, as our processes have no system-wide hooks.

#include <algorithm>
#include <atomic>

#include "platform/system/processes/Thread.h"
#include "platform/base/types/WinError.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/ThreadState.h"

using namespace ui::detail;

namespace {

constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;

bool Supported(int kind) {
  return kind == WH_MSGFILTER || kind == WH_KEYBOARD || kind == WH_GETMESSAGE || kind == WH_CALLWNDPROC ||
         kind == WH_CBT;
}

}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!Supported(idHook)) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc || (threadId != 0 && threadId != GetCurrentThreadId())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Shared by all threads, hence atomic. Handles are plain numbers, 0x1000, 0x1004 and so on, that
  // point to nothing, so a stale one is simply not found.
  static std::atomic<UINT_PTR> next{0x1000};
  Hook hook;
  hook.handle = reinterpret_cast<HHOOK>(next.fetch_add(4));
  hook.kind = idHook;
  hook.proc = proc;
  auto& hooks = ThreadState::Current().hooks;
  // The newest hook goes to the front, so walking the list forward leads to older hooks.
  hooks.insert(hooks.begin(), hook);
  return hook.handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = ThreadState::Current().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  hooks.erase(it);
  return TRUE;
}

// Passes the call to the next older hook of the same kind on this thread; 0 when the handle is
// unknown or no such hook is left.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  const auto& hooks = ThreadState::Current().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) return 0;
  const int kind = it->kind;
  for (++it; it != hooks.end(); ++it) {
    if (it->kind == kind) {
      // Copied because the procedure may install or remove hooks, which changes the vector and
      // invalidates the iterator.
      const Hook next = *it;
      return next.proc(code, wParam, lParam);
    }
  }
  return 0;
}

BOOL CallMsgFilterW(LPMSG msg, int code) {
  // FALSE tells the caller that no filter took the message and that it should process it as usual.
  if (!HasHooks(WH_MSGFILTER)) return FALSE;
  return CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}
