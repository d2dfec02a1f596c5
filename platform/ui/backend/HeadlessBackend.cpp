/*
 * Keeps a thread's message loop from hanging when there is no display to supply input. A wait
 * first gives the thread's script one step, then sleeps on the thread's condition variable until
 * work arrives or the time runs out. Running out of time throws only when no deadline was given.
 */
#include "platform/ui/backend/HeadlessBackend.h"

#include <atomic>

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/UnansweredModal.h"
#include "platform/ui/detail/ThreadState.h"

namespace ui {

namespace {

// Atomic because SetGrace may run on another thread than the waiting loops.
std::atomic<long long> graceMs{300};

std::string Describe(HWND modal) {
  if (!modal) return "the message loop waits for input that the test script does not give";
  WCHAR caption[256] = {};
  GetWindowTextW(modal, caption, 256);
  WCHAR className[64] = {};
  GetClassNameW(modal, className, 64);
  return "modal window \"" + Utf16ToUtf8(caption) + "\" (" + Utf16ToUtf8(className) +
         ") waits for input that the test script does not give";
}

// The waits call this with the thread's mutex held; as their predicate it sends a spurious wake-up
// back to sleep.
bool QueueHasWork(detail::ThreadState& t) {
  return !t.posted.empty() || !t.input.empty() || !t.incomingSends.empty() || t.quitPosted;
}

}  // namespace

void HeadlessBackend::SetGrace(std::chrono::milliseconds grace) { graceMs = grace.count(); }

bool RunIdleScript(detail::ThreadState& thread) {
  if (!thread.idleScript) return false;
  const HWND modal = thread.modalStack.empty() ? nullptr : thread.modalStack.back();
  return thread.idleScript->RunNextStep(modal);
}

UINT HeadlessBackend::TrackPopupMenu(HMENU menu, UINT, POINT, HWND owner) {
  detail::ThreadState& thread = detail::ThreadState::Current();
  UINT command = 0;
  if (thread.idleScript && thread.idleScript->ChooseMenuCommand(menu, owner, command)) return command;
  throw UnansweredModal("a popup menu waits for a choice that the test script does not give");
}

void HeadlessBackend::WaitForInput(detail::ThreadState& thread,
                                   std::optional<std::chrono::steady_clock::time_point> deadline) {
  // The step runs before the mutex is taken; returning lets the loop look at its queues again.
  if (RunIdleScript(thread)) return;
  std::unique_lock lock(thread.mutex);
  if (deadline) {
    // Reaching the deadline is a normal return, not an unanswered wait.
    thread.wake.wait_until(lock, *deadline, [&] { return QueueHasWork(thread); });
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs.load());
  if (thread.wake.wait_until(lock, until, [&] { return QueueHasWork(thread); })) return;
  // Describe calls window functions, so the lock is let go first.
  lock.unlock();
  throw UnansweredModal(Describe(thread.modalStack.empty() ? nullptr : thread.modalStack.back()));
}

}  // namespace ui
