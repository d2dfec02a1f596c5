/*
 * Builds file stamps from fstat or stat and compares them field by field; a failed call gives no
 * stamp rather than a zeroed one.
 */
#include "platform/framework/files/FileStamp.h"

#include <sys/stat.h>

namespace {

FileStamp StampOf(const struct stat& status) {
  return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

}  // namespace

std::optional<FileStamp> FileStamp::OfOpenFile(int fd) {
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) return std::nullopt;
  return StampOf(status);
}

std::optional<FileStamp> FileStamp::OfPath(const char* path) {
  struct stat status {};
  if (path == nullptr || stat(path, &status) != 0) return std::nullopt;
  return StampOf(status);
}

// Both parts of the time count: two writes within one second can differ in tv_nsec alone.
bool FileStamp::operator==(const FileStamp& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}
