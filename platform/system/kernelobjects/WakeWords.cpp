#include "platform/system/kernelobjects/WakeWords.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/system/kernelobjects/WaitDeadline.h"

CWakeWords::CWakeWords(const std::vector<std::shared_ptr<CKernelObject>>& objects) {
  for (const auto& object : objects) {
    m_words.push_back(object->WakeWord());
    if (!m_words.back() || object->WakeWordMissesChanges()) m_polled = true;
  }
  m_seen.resize(m_words.size());
}

void CWakeWords::Sample() {
  for (std::size_t i = 0; i < m_words.size(); ++i) Resample(i);
}

void CWakeWords::Resample(std::size_t index) {
  if (m_words[index]) m_seen[index] = std::atomic_ref<std::uint32_t>(*m_words[index]).load(std::memory_order_acquire);
}

void CWakeWords::Sleep(const CWaitDeadline& deadline, int round) const {
  // The words are not private futexes: the objects may be shared with
  // other processes, whose wakes come as shared ones.
  std::vector<futex_waitv> waiters;
  for (std::size_t i = 0; i < m_words.size(); ++i) {
    if (!m_words[i]) continue;
    futex_waitv waiter{};
    waiter.val = m_seen[i];
    waiter.uaddr = reinterpret_cast<std::uintptr_t>(m_words[i]);
    waiter.flags = FUTEX_32;
    waiters.push_back(waiter);
  }
  if (waiters.empty()) {
    deadline.Pause(round);
    return;
  }
  timespec end{};
  const timespec* until = nullptr;
  if (m_polled) {
    end = deadline.PauseEnd(round);
    until = &end;
  } else if (!deadline.IsInfinite()) {
    end = deadline.MonotonicTime();
    until = &end;
  }
  // Answers at once when a word has already moved on (EAGAIN). A kernel
  // without vectored futex waits (ENOSYS), or a sandbox that refuses the
  // call (EPERM under an older container profile), falls back to polling:
  // returning at once there would make every wait spin.
  if (syscall(SYS_futex_waitv, waiters.data(), static_cast<unsigned>(waiters.size()), 0, until, CLOCK_MONOTONIC) < 0 &&
      errno != EAGAIN && errno != ETIMEDOUT && errno != EINTR) {
    deadline.Pause(round);
  }
}
