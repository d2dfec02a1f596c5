#include "platform/base/runtime/UsableMemory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/base/runtime/MemoryStatus.h"

namespace {

// A "Name:   123 kB" line of /proc/self/status in bytes; 0 when missing.
std::uint64_t StatusBytes(const char* name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(name);
  while (std::getline(status, line)) {
    if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':') {
      return std::strtoull(line.c_str() + length + 1, nullptr, 10) * 1024;
    }
  }
  return 0;
}

// What a resource limit leaves beside what is in use; unlimited as the most.
std::uint64_t LimitLeft(int resource, const char* usedName) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  const std::uint64_t used = StatusBytes(usedName);
  return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

// One number of a control-group file; false for "max" or no file.
bool CgroupNumber(const std::string& path, std::uint64_t* value) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text) || text.empty() || text[0] < '0' || text[0] > '9') return false;
  *value = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

// What the process's control group (version 2) leaves of its memory limit.
std::uint64_t CgroupLeft() {
  std::ifstream membership("/proc/self/cgroup");
  std::string line;
  while (std::getline(membership, line)) {
    if (line.rfind("0::", 0) != 0) continue;
    const std::string folder = "/sys/fs/cgroup" + line.substr(3);
    std::uint64_t most = 0, used = 0;
    if (!CgroupNumber(folder + "/memory.max", &most)) return UINT64_MAX;
    CgroupNumber(folder + "/memory.current", &used);
    return most > used ? most - used : 0;
  }
  return UINT64_MAX;
}

constexpr char kFreeMemorySetting[] = "KAVELO_FREE_MEMORY";

// The bytes a KAVELO_FREE_MEMORY value names; false for a value that is not
// a number of bytes read whole.
bool SettingBytes(const char* value, std::uint64_t* bytes) {
  if (*value == '\0' || std::strspn(value, "0123456789") != std::strlen(value)) return false;
  errno = 0;
  *bytes = std::strtoull(value, nullptr, 10);
  return errno == 0;
}

// The most the process counts as free when KAVELO_FREE_MEMORY (bytes) says
// so: tests lower it to try a reader's bounds at small sizes.
std::uint64_t SettingLeft() {
  const char* value = std::getenv(kFreeMemorySetting);
  std::uint64_t bytes = 0;
  return value != nullptr && SettingBytes(value, &bytes) ? bytes : UINT64_MAX;
}

}  // namespace

std::uint64_t UsableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  std::uint64_t usable = GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : UINT64_MAX;
  usable = std::min(usable, LimitLeft(RLIMIT_AS, "VmSize"));
  usable = std::min(usable, LimitLeft(RLIMIT_DATA, "VmData"));
  usable = std::min(usable, SettingLeft());
  return std::min(usable, CgroupLeft());
}

bool CheckFreeMemorySetting(std::string* error) {
  const char* value = std::getenv(kFreeMemorySetting);
  std::uint64_t bytes = 0;
  if (value == nullptr || SettingBytes(value, &bytes)) return true;
  *error = std::string(kFreeMemorySetting) + " is \"" + value + "\", not a number of bytes";
  return false;
}
