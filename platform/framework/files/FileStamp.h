#pragma once
// What tells one state of a file on disk from another: the device and
// inode it lies in (a file written elsewhere and renamed over the name is
// another inode), its size and its modification time to the nanosecond (a
// file written in place). Taken of an open file, it is the state that was
// read or written through it; of a path, the state there now.
//
// The file system sets a modification time from a clock that moves in
// steps of some milliseconds: a write in place that keeps the size within
// the same step as the stamp goes unseen.

#include <sys/types.h>

#include <ctime>
#include <optional>

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  // None when the file cannot be asked (a descriptor that is not open, a
  // path where nothing is or that cannot be reached).
  static std::optional<FileStamp> OfOpenFile(int fd);
  static std::optional<FileStamp> OfPath(const char* path);

  bool operator==(const FileStamp& other) const;
};
