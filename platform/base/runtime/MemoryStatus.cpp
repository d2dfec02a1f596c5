/*
 * Fills the memory record from sysinfo's counters, but takes the available figure from
 * /proc/meminfo when it can. That one figure feeds the available physical memory, the available
 * page file and the load.
 */
#include "platform/base/runtime/MemoryStatus.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/base/types/WinError.h"

namespace {

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
DWORDLONG AvailableFromMeminfo() {
  FILE* file = std::fopen("/proc/meminfo", "r");
  if (!file) return 0;
  char line[256];
  unsigned long long kib = 0;
  while (std::fgets(line, sizeof(line), file)) {
    if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) break;
  }
  std::fclose(file);
  return static_cast<DWORDLONG>(kib) * 1024;
}

}  // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
  if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  // The sysinfo counters are in units of mem_unit bytes; a unit of 0 is taken as single bytes.
  const DWORDLONG unit = info.mem_unit ? info.mem_unit : 1;
  // Clears everything after dwLength, so the extended field, which is not set below, reads 0.
  std::memset(reinterpret_cast<BYTE*>(status) + sizeof(DWORD), 0, sizeof(MEMORYSTATUSEX) - sizeof(DWORD));
  status->ullTotalPhys = static_cast<DWORDLONG>(info.totalram) * unit;
  DWORDLONG available = AvailableFromMeminfo();
  // Free and buffer memory leave out the page cache, so this fallback tends to be lower than
  // MemAvailable.
  if (available == 0) available = static_cast<DWORDLONG>(info.freeram + info.bufferram) * unit;
  status->ullAvailPhys = available;
  status->ullTotalPageFile = status->ullTotalPhys + static_cast<DWORDLONG>(info.totalswap) * unit;
  status->ullAvailPageFile = available + static_cast<DWORDLONG>(info.freeswap) * unit;
  status->ullTotalVirtual = status->ullAvailVirtual = ~DWORDLONG{0} >> 17;  // 128 TiB of user address space
  if (status->ullTotalPhys > 0) {
    // With 16 GiB in all and 4 GiB available this is 100 - 25 = 75.
    status->dwMemoryLoad = static_cast<DWORD>(100 - available * 100 / status->ullTotalPhys);
  }
  return TRUE;
}
