/*
 * Gives each thread its own state, created on first use, and a registry through which other
 * threads find it by id. A cross-thread send is queued on the receiver, run there by
 * RunIncomingSends, and answered under the sender's mutex.
 */
#include "platform/ui/detail/ThreadState.h"

#include <map>

#include "platform/system/processes/Thread.h"
#include "platform/ui/backend/Backend.h"

namespace ui::detail {

namespace {

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

// Weak pointers keep the registry from prolonging a state's life; the thread's slot owns it.
std::map<DWORD, std::weak_ptr<ThreadState>>& Registry() {
  static std::map<DWORD, std::weak_ptr<ThreadState>> r;
  return r;
}

// Its destructor runs at thread exit and takes the id out of the registry.
struct ThreadSlot {
  std::shared_ptr<ThreadState> state;
  ~ThreadSlot() {
    if (!state) return;
    std::lock_guard lock(RegistryMutex());
    Registry().erase(state->threadId);
  }
};

}  // namespace

ThreadState& ThreadState::Current() {
  thread_local ThreadSlot slot;
  if (!slot.state) {
    slot.state = std::make_shared<ThreadState>();
    slot.state->threadId = GetCurrentThreadId();
    std::lock_guard lock(RegistryMutex());
    Registry()[slot.state->threadId] = slot.state;
  }
  return *slot.state;
}

std::shared_ptr<ThreadState> ThreadState::ForThread(DWORD threadId) {
  // The calling thread gets its state created if needed; for another thread the answer is null
  // unless it has a live state.
  if (threadId == GetCurrentThreadId()) return Current().shared_from_this();
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(threadId);
  return it == Registry().end() ? nullptr : it->second.lock();
}

void ThreadState::RunIncomingSends() {
  for (;;) {
    std::shared_ptr<CrossThreadSend> send;
    {
      std::lock_guard lock(mutex);
      if (incomingSends.empty()) return;
      // The entry leaves the queue before it runs, and the mutex is free meanwhile, so the window
      // procedure can receive further sends or re-enter this function.
      send = incomingSends.front();
      incomingSends.pop_front();
    }
    ++crossThreadDepth;
    const LRESULT result = SendMessageW(send->hwnd, send->message, send->wParam, send->lParam);
    --crossThreadDepth;
    {
      // Result and done are set together under the sender's mutex, so a sender that sees done
      // while holding it also sees the result.
      std::lock_guard lock(send->sender->mutex);
      send->result = result;
      send->done = true;
    }
    send->sender->wake.notify_all();
  }
}

std::optional<Clock::time_point> ThreadState::NextTimerDue() const {
  std::optional<Clock::time_point> next;
  for (const auto& t : timers) {
    if (!next || t.due < *next) next = t.due;
  }
  return next;
}

void ThreadState::Wake() {
  // Both are signalled, the condition variable and the backend's own wake-up.
  wake.notify_all();
  ui::CurrentBackend().WakeUp();
}

bool HasHooks(int kind) {
  for (const auto& h : ThreadState::Current().hooks) {
    if (h.kind == kind) return true;
  }
  return false;
}

LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
  for (const auto& h : ThreadState::Current().hooks) {
    if (h.kind == kind) {
      // Only the first match is called; older hooks run if it passes the call on.
      const Hook hook = h;  // the procedure may unhook itself
      return hook.proc(code, wParam, lParam);
    }
  }
  return 0;
}

}  // namespace ui::detail
