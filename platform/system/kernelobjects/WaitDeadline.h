#pragma once
// A time-out in milliseconds turned into a point on the monotonic clock, so
// that a wait that wakes early and waits again still ends on time.

#include <ctime>

#include "platform/base/types/WinTypes.h"

class CWaitDeadline {
 public:
  explicit CWaitDeadline(DWORD milliseconds);

  bool IsInfinite() const { return m_infinite; }
  bool Expired() const;
  // Milliseconds left (0 once expired); INFINITE for an infinite wait.
  DWORD RemainingMilliseconds() const;
  // The deadline as an absolute CLOCK_MONOTONIC time (for clock-based locks).
  timespec MonotonicTime() const { return m_end; }
  // The time left as a relative interval (for futex waits); zero once expired.
  timespec Remaining() const;

  // Sleeps a little before the next poll of an object that cannot block:
  // short at first, longer the more rounds have passed, never past the deadline.
  void Pause(int round) const;
  // When that pause would end, as an absolute CLOCK_MONOTONIC time.
  timespec PauseEnd(int round) const;

 private:
  bool m_infinite;
  timespec m_end{};
};
