#include "platform/system/files/ToolFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/system/files/AtomicFile.h"

namespace {

bool Fail(std::string* error, const char* verb, const std::string& path, const std::string& reason) {
  if (error) *error = std::string("cannot ") + verb + " " + path + ": " + reason;
  return false;
}

}  // namespace

bool ReadToolInput(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error, std::uint64_t limit,
                   std::uint64_t memory) {
  bytes->clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "read", path, std::strerror(errno));
  auto refuse = [&](const std::string& reason) {
    close(fd);
    std::vector<std::uint8_t>().swap(*bytes);
    return Fail(error, "read", path, reason);
  };
  struct stat info {};
  if (fstat(fd, &info) != 0) return refuse(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return refuse(std::strerror(EISDIR));
  // A device has no end a file format could hold (/dev/zero never ends).
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return refuse("it is a device, not a file");
  const std::uint64_t bound = std::min(limit, memory);
  // What the format cannot hold is said before what memory cannot.
  auto tooLarge = [&](std::uint64_t size) {
    return size > limit ? "larger than " + std::to_string(limit) + " bytes, more than the format can hold"
                        : "larger than the " + std::to_string(memory) + " bytes of memory free to hold it";
  };
  if (S_ISREG(info.st_mode)) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > bound) return refuse(tooLarge(size));
    bytes->reserve(static_cast<std::size_t>(size));
  }
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return refuse(std::strerror(errno));
    if (got == 0) break;
    const std::size_t size = bytes->size() + static_cast<std::size_t>(got);
    if (size > bound) return refuse(tooLarge(size));
    // The buffer grows as a vector would, but never past the bound.
    if (size > bytes->capacity()) {
      bytes->reserve(static_cast<std::size_t>(std::min<std::uint64_t>(std::max(size, 2 * bytes->capacity()), bound)));
    }
    bytes->insert(bytes->end(), buffer, buffer + got);
  }
  close(fd);
  if (bytes->empty()) return Fail(error, "read", path, "the file is empty");
  return true;
}

bool WriteToolOutput(const std::string& path, std::string_view bytes, std::string* error) {
  const int reason = ReplaceFileContentsErrno(path, bytes);
  return reason == 0 ? true : Fail(error, "write", path, std::strerror(reason));
}

bool CanWriteInto(const std::string& path, std::string* error) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Fail(error, "write", path, std::strerror(EISDIR));
  if (access(folder.c_str(), W_OK | X_OK) != 0) return Fail(error, "write", path, std::strerror(errno));
  return true;
}

bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}
