#include "platform/system/processes/ProcessStamp.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ProcessStamp ProcessStamp::Current() { return Of(static_cast<DWORD>(getpid())); }

ProcessStamp ProcessStamp::Of(DWORD pid) {
  ProcessStamp stamp;
  if (pid == 0) return stamp;
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  FILE* file = std::fopen(path.c_str(), "re");
  if (!file) return stamp;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof(line), file) != nullptr;
  std::fclose(file);
  // The command name in parentheses may hold blanks and ')': the fields
  // are counted from the last ')'. The start time is field 22; the state
  // (field 3) comes first after the name.
  const char* at = read ? std::strrchr(line, ')') : nullptr;
  if (!at) return stamp;
  for (int field = 2; field < 22 && at; ++field) at = std::strchr(at + 1, ' ');
  if (!at) return stamp;
  stamp.pid = pid;
  stamp.started = std::strtoull(at + 1, nullptr, 10);
  return stamp;
}

bool ProcessStamp::IsRunning() const {
  if (pid == 0) return false;
  const ProcessStamp now = Of(pid);
  return now.pid == pid && now.started == started;
}
