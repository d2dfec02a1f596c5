#include "platform/system/processes/ProcessStamp.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether the system has a process under `pid`, whichever user's: only
// ESRCH says it has none. An id beyond pid_t would name a process group.
bool Exists(DWORD pid) {
  if (pid == 0 || pid > static_cast<DWORD>(INT_MAX)) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// The start time of the process under `pid` as /proc tells it; 0 where it
// cannot be read.
ULONGLONG StartTimeOf(DWORD pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  FILE* file = std::fopen(path.c_str(), "re");
  if (!file) return 0;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof(line), file) != nullptr;
  std::fclose(file);
  // The command name in parentheses may hold blanks and ')': the fields
  // are counted from the last ')'. The start time is field 22; the state
  // (field 3) comes first after the name.
  const char* at = read ? std::strrchr(line, ')') : nullptr;
  if (!at) return 0;
  for (int field = 2; field < 22 && at; ++field) at = std::strchr(at + 1, ' ');
  return at ? std::strtoull(at + 1, nullptr, 10) : 0;
}

}  // namespace

ProcessStamp ProcessStamp::Current() { return Of(static_cast<DWORD>(getpid())); }

ProcessStamp ProcessStamp::Of(DWORD pid) {
  if (!Exists(pid)) return {};
  return {pid, StartTimeOf(pid)};
}

bool ProcessStamp::IsRunning() const {
  if (!Exists(pid)) return false;
  if (started == 0) return true;
  const ULONGLONG now = StartTimeOf(pid);
  return now == 0 || now == started;
}
