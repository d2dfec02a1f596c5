#pragma once
// What a file's directory entry says: attributes, times and size, and the
// conversion of a file time to the DOS date and time that records keep.
// File times are in UTC, 100-nanosecond ticks since 1601.

#include "platform/base/types/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};

// FALSE with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when there is no
// such file.
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, void* information);
// The local time of a UTC file time.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
// Date: day (bits 0-4), month (5-8), years since 1980 (9-15); time: seconds
// / 2 (0-4), minutes (5-10), hours (11-15). FALSE before 1980 or after 2107.
BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime);
