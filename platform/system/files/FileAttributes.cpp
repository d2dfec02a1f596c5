/*
 * Maps stat results to Windows attribute data and converts FILETIME values, which count
 * 100-nanosecond ticks since 1601 in two 32-bit halves. A time can go from GetFileAttributesExW
 * through FileTimeToLocalFileTime to FileTimeToDosDateTime, which applies no zone shift itself, so
 * a caller wanting local time must make the middle call first.
 */
#include "platform/system/files/FileAttributes.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr long long kEpochSeconds = 11644473600LL;
constexpr long long kTicksPerSecond = 10000000LL;

FILETIME FromTimespec(const timespec& t) {
  // The epoch shift comes before the multiplication, so that times from 1601 to 1970 are no longer
  // negative when they become unsigned. A remainder under 100 ns is dropped: 250 ns gives 2 ticks.
  const unsigned long long ticks = static_cast<unsigned long long>(t.tv_sec + kEpochSeconds) * kTicksPerSecond +
                                   static_cast<unsigned long long>(t.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Unix seconds, negative before 1970; the fraction of a second is lost, so callers that need it
// must take it from the ticks.
long long Seconds(const FILETIME* t) {
  const unsigned long long ticks = (static_cast<unsigned long long>(t->dwHighDateTime) << 32) | t->dwLowDateTime;
  return static_cast<long long>(ticks / kTicksPerSecond) - kEpochSeconds;
}

}  // namespace

BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, void* information) {
  if (!path || !information || level != GetFileExInfoStandard) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string native = Utf16ToUtf8(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
  data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // Follows the owner's write bit alone, whoever the calling process runs as.
  if (!(st.st_mode & S_IWUSR)) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  data->ftCreationTime = FromTimespec(st.st_ctim);
  data->ftLastAccessTime = FromTimespec(st.st_atim);
  data->ftLastWriteTime = FromTimespec(st.st_mtim);
  const unsigned long long size = static_cast<unsigned long long>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (!utc || !local) return FALSE;
  const time_t seconds = static_cast<time_t>(Seconds(utc));
  struct tm parts {};
  if (!localtime_r(&seconds, &parts)) return FALSE;
  // The offset is the one in force at that moment, daylight saving included, not today's. Seconds
  // took the epoch shift off, so it is added back here.
  const long long shifted = Seconds(utc) + parts.tm_gmtoff + kEpochSeconds;
  // The part below a second, which Seconds dropped, is taken from the original ticks.
  const unsigned long long ticks = static_cast<unsigned long long>(shifted) * kTicksPerSecond +
                                   ((static_cast<unsigned long long>(utc->dwHighDateTime) << 32 | utc->dwLowDateTime) %
                                    kTicksPerSecond);
  *local = FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return TRUE;
}

BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime) {
  if (!time || !dosDate || !dosTime) return FALSE;
  const time_t seconds = static_cast<time_t>(Seconds(time));
  struct tm parts {};
  if (!gmtime_r(&seconds, &parts)) return FALSE;
  const int year = parts.tm_year + 1900;
  // The year has seven bits counted from 1980, so 2107 is the last that fits. Seconds are stored
  // halved: 2024-03-05 14:30:07 packs to date 44, 3, 5 (22629) and time 14, 30, 3 (29635), which
  // reads back as 14:30:06.
  if (year < 1980 || year > 2107) return FALSE;
  *dosDate = static_cast<WORD>(((year - 1980) << 9) | ((parts.tm_mon + 1) << 5) | parts.tm_mday);
  *dosTime = static_cast<WORD>((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
  return TRUE;
}
