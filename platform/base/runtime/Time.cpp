/*
 * Takes tick counts from the steady clock, which setting the wall clock does not move, and
 * calendar times from the realtime clock through one shared filler.
 */
#include "platform/base/runtime/Time.h"

#include <chrono>
#include <ctime>
#include <thread>

ULONGLONG GetTickCount64() {
  using namespace std::chrono;
  return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Keeps the low 32 bits, which wrap after about 49.7 days; the unsigned difference of two counts
// stays right across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

namespace {
void fill(SYSTEMTIME* time, bool local) {
  if (!time) return;
  timespec now{};
  // One reading supplies both the seconds and the milliseconds, so they belong to the same
  // instant.
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm parts{};
  if (local)
    localtime_r(&now.tv_sec, &parts);
  else
    gmtime_r(&now.tv_sec, &parts);
  time->wYear = static_cast<WORD>(parts.tm_year + 1900);
  time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time->wDay = static_cast<WORD>(parts.tm_mday);
  time->wHour = static_cast<WORD>(parts.tm_hour);
  time->wMinute = static_cast<WORD>(parts.tm_min);
  time->wSecond = static_cast<WORD>(parts.tm_sec);
  time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}
}  // namespace

void GetLocalTime(SYSTEMTIME* time) { fill(time, true); }

void GetSystemTime(SYSTEMTIME* time) { fill(time, false); }
