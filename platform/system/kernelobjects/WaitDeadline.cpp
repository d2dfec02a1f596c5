#include "platform/system/kernelobjects/WaitDeadline.h"

#include <algorithm>

#include "platform/system/kernelobjects/KernelObject.h"

namespace {

constexpr long kNanosPerSecond = 1000000000L;

timespec Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

long long ToNanos(const timespec& t) { return static_cast<long long>(t.tv_sec) * kNanosPerSecond + t.tv_nsec; }

}  // namespace

CWaitDeadline::CWaitDeadline(DWORD milliseconds) : m_infinite(milliseconds == INFINITE) {
  if (m_infinite) return;
  const long long end = ToNanos(Now()) + static_cast<long long>(milliseconds) * 1000000LL;
  m_end.tv_sec = static_cast<time_t>(end / kNanosPerSecond);
  m_end.tv_nsec = static_cast<long>(end % kNanosPerSecond);
}

bool CWaitDeadline::Expired() const { return !m_infinite && ToNanos(Now()) >= ToNanos(m_end); }

timespec CWaitDeadline::Remaining() const {
  const long long left = std::max(0LL, ToNanos(m_end) - ToNanos(Now()));
  return timespec{static_cast<time_t>(left / kNanosPerSecond), static_cast<long>(left % kNanosPerSecond)};
}

DWORD CWaitDeadline::RemainingMilliseconds() const {
  if (m_infinite) return INFINITE;
  const timespec left = Remaining();
  return static_cast<DWORD>(left.tv_sec * 1000 + left.tv_nsec / 1000000);
}

void CWaitDeadline::Pause(int round) const {
  // 1, 2, 4, 8 ms, then 10 ms per round.
  long long pause = std::min(10LL, 1LL << std::min(round, 3)) * 1000000LL;
  if (!m_infinite) pause = std::min(pause, ToNanos(Remaining()));
  if (pause <= 0) return;
  const timespec t{static_cast<time_t>(pause / kNanosPerSecond), static_cast<long>(pause % kNanosPerSecond)};
  nanosleep(&t, nullptr);
}
