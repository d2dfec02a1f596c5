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
    if (std::uint32_t* word = object->WakeWord()) {
      m_words.push_back(word);
    } else {
      m_polled = true;
    }
  }
  m_seen.resize(m_words.size());
}

void CWakeWords::Sample() {
  for (std::size_t i = 0; i < m_words.size(); ++i) {
    m_seen[i] = std::atomic_ref<std::uint32_t>(*m_words[i]).load(std::memory_order_acquire);
  }
}

void CWakeWords::Sleep(const CWaitDeadline& deadline, int round) const {
  if (m_words.empty()) {
    deadline.Pause(round);
    return;
  }
  // The words are not private futexes: the objects may be shared with
  // other processes, whose wakes come as shared ones.
  std::vector<futex_waitv> waiters(m_words.size());
  for (std::size_t i = 0; i < m_words.size(); ++i) {
    waiters[i].val = m_seen[i];
    waiters[i].uaddr = reinterpret_cast<std::uintptr_t>(m_words[i]);
    waiters[i].flags = FUTEX_32;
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
  // Answers at once when a word has already moved on (EAGAIN); a kernel
  // without vectored futex waits falls back to polling.
  if (syscall(SYS_futex_waitv, waiters.data(), static_cast<unsigned>(waiters.size()), 0, until, CLOCK_MONOTONIC) < 0 &&
      errno == ENOSYS) {
    deadline.Pause(round);
  }
}
