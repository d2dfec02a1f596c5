#include "platform/system/files/ToolFiles.h"

#include <fcntl.h>
#include <poll.h>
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

// Why an input of `size` bytes is refused: what the format cannot hold is
// said before what memory cannot.
std::string TooLarge(std::uint64_t size, std::uint64_t limit, std::uint64_t memory) {
  return size > limit ? "larger than " + std::to_string(limit) + " bytes, more than the format can hold"
                      : "larger than the " + std::to_string(memory) + " bytes of memory free to hold it";
}

// An input opened for reading: a file whose size is within the bound, or a
// pipe; -1 with the reason in `reason` for anything else.
struct OpenedInput {
  int fd = -1;
  bool pipe = false;
  std::uint64_t size = 0;  // a file's
};

OpenedInput OpenInput(const std::string& path, std::uint64_t limit, std::uint64_t memory, std::string* reason) {
  // Opened without waiting: the open of a pipe that no program writes into
  // would otherwise wait for one for ever.
  OpenedInput input;
  input.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (input.fd < 0) {
    *reason = std::strerror(errno);
    return input;
  }
  struct stat info {};
  if (fstat(input.fd, &info) != 0) {
    *reason = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    *reason = std::strerror(EISDIR);
  } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    // A device has no end a file format could hold (/dev/zero never ends).
    *reason = "it is a device, not a file";
  } else if (S_ISFIFO(info.st_mode)) {
    input.pipe = true;
    return input;
  } else if (!S_ISREG(info.st_mode)) {
    *reason = "it is not a file";
  } else {
    input.size = static_cast<std::uint64_t>(info.st_size);
    if (input.size > std::min(limit, memory)) {
      *reason = TooLarge(input.size, limit, memory);
    } else if (input.size == 0) {
      *reason = "the file is empty";
    } else {
      return input;
    }
  }
  close(input.fd);
  input.fd = -1;
  return input;
}

}  // namespace

bool ReadToolInput(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error, std::uint64_t limit,
                   std::uint64_t memory) {
  std::vector<std::uint8_t>().swap(*bytes);
  std::string reason;
  const OpenedInput input = OpenInput(path, limit, memory, &reason);
  if (input.fd < 0) return Fail(error, "read", path, reason);
  auto refuse = [&](const std::string& why) {
    close(input.fd);
    std::vector<std::uint8_t>().swap(*bytes);
    return Fail(error, "read", path, why);
  };
  const std::uint64_t bound = std::min(limit, memory);
  bytes->reserve(static_cast<std::size_t>(input.size));
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = read(input.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A pipe whose writer has nothing yet: wait for data or its end, as
    // any reader of a pipe does.
    if (got < 0 && errno == EAGAIN) {
      pollfd ready{input.fd, POLLIN, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return refuse(std::strerror(errno));
      continue;
    }
    if (got < 0) return refuse(std::strerror(errno));
    if (got == 0) break;
    const std::size_t size = bytes->size() + static_cast<std::size_t>(got);
    if (size > bound) return refuse(TooLarge(size, limit, memory));
    // The buffer grows as a vector would, but never past the bound.
    if (size > bytes->capacity()) {
      bytes->reserve(static_cast<std::size_t>(std::min<std::uint64_t>(std::max(size, 2 * bytes->capacity()), bound)));
    }
    bytes->insert(bytes->end(), buffer, buffer + got);
  }
  close(input.fd);
  // A named pipe that no program holds open for writing reads as ended at
  // once.
  if (bytes->empty()) return Fail(error, "read", path, input.pipe ? "nothing was written into the pipe" : "the file is empty");
  return true;
}

bool CheckToolInputFile(const std::string& path, std::string* error, std::uint64_t limit, std::uint64_t memory) {
  std::string reason;
  const OpenedInput input = OpenInput(path, limit, memory, &reason);
  if (input.fd < 0) return Fail(error, "read", path, reason);
  close(input.fd);
  if (input.pipe) return Fail(error, "read", path, "it is a pipe, not a file");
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
