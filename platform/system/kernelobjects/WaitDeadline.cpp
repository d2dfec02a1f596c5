/*
 * Fixes the end of a wait once, at construction, and measures every later answer against it in
 * nanoseconds. An infinite wait leaves that end at zero, so its remaining time also reads as zero;
 * callers must ask whether it is infinite first.
 */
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

timespec FromNanos(long long t) {
  return timespec{static_cast<time_t>(t / kNanosPerSecond), static_cast<long>(t % kNanosPerSecond)};
}

// The pause before poll `round`: 1, 2, 4, 8 ms, then 10 ms per round.
long long PauseNanos(int round) { return std::min(10LL, 1LL << std::min(round, 3)) * 1000000LL; }

}  // namespace

CWaitDeadline::CWaitDeadline(DWORD milliseconds) : m_infinite(milliseconds == INFINITE) {
  if (m_infinite) return;
  m_end = FromNanos(ToNanos(Now()) + static_cast<long long>(milliseconds) * 1000000LL);
}

bool CWaitDeadline::Expired() const { return !m_infinite && ToNanos(Now()) >= ToNanos(m_end); }

timespec CWaitDeadline::Remaining() const { return FromNanos(std::max(0LL, ToNanos(m_end) - ToNanos(Now()))); }

DWORD CWaitDeadline::RemainingMilliseconds() const {
  if (m_infinite) return INFINITE;
  const timespec left = Remaining();
  // Rounds down: with 1.9 ms left it answers 1, and below 1 ms it answers 0 although the deadline
  // has not yet expired.
  return static_cast<DWORD>(left.tv_sec * 1000 + left.tv_nsec / 1000000);
}

void CWaitDeadline::Pause(int round) const {
  long long pause = PauseNanos(round);
  // Round 2 asks for 4 ms, but with 1.5 ms left it sleeps 1.5 ms.
  if (!m_infinite) pause = std::min(pause, ToNanos(Remaining()));
  if (pause <= 0) return;
  const timespec t = FromNanos(pause);
  nanosleep(&t, nullptr);
}

timespec CWaitDeadline::PauseEnd(int round) const {
  long long end = ToNanos(Now()) + PauseNanos(round);
  // Once the deadline has passed this lies in the past, so a sleep until then ends at once.
  if (!m_infinite) end = std::min(end, ToNanos(m_end));
  return FromNanos(end);
}
