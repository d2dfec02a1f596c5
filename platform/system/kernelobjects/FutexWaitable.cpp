/*
 * Blocks a thread until the derived object can be taken or the deadline passes. A waiter sleeps
 * only while the sequence word still has the value it read before trying, and a waker raises that
 * word before it calls the kernel.
 */
#include "platform/system/kernelobjects/FutexWaitable.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

#include "platform/system/kernelobjects/WaitDeadline.h"

void CFutexWaitable::Sleep(std::uint32_t* word, std::uint32_t seen, const timespec* until) {
  // FUTEX_WAIT_BITSET takes an absolute CLOCK_MONOTONIC time (null: none).
  // The futex is not private: the word may be in memory shared with other
  // processes.
  syscall(SYS_futex, word, FUTEX_WAIT_BITSET, seen, until, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void CFutexWaitable::WakeAll() const { WakeAllOn(SequenceWord()); }

void CFutexWaitable::WakeAllOn(std::uint32_t* word) {
  std::atomic_ref<std::uint32_t>(*word).fetch_add(1, std::memory_order_acq_rel);
  syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

DWORD CFutexWaitable::Wait(DWORD milliseconds) {
  const CWaitDeadline deadline(milliseconds);
  std::uint32_t* word = SequenceWord();
  for (int round = 0;; ++round) {
    // Read before the try: a wake that falls between the two changes the word, and the sleep then
    // returns at once.
    const std::uint32_t seen = std::atomic_ref<std::uint32_t>(*word).load(std::memory_order_acquire);
    const DWORD result = TryAcquire();
    // The try comes first, so even a wait of 0 milliseconds can succeed.
    if (result != WAIT_TIMEOUT || deadline.Expired()) return result;
    const bool looksAgain = WakeWordMissesChanges();
    const timespec end = looksAgain ? deadline.PauseEnd(round) : deadline.MonotonicTime();
    // Why the sleep ended does not matter, as the next round tries again and checks the deadline.
    Sleep(word, seen, looksAgain || !deadline.IsInfinite() ? &end : nullptr);
  }
}
