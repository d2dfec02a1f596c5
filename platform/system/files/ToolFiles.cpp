#include "platform/system/files/ToolFiles.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/runtime/HeldWithinMemory.h"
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

// Holds the rest of a pipe after the `head` read from it already, within
// half of the memory free. False with the reason in `error`, the bytes held
// given back.
bool HoldPipe(const std::string& path, ToolInput& input, std::span<const std::uint8_t> head, GrowingBuffer* held,
              const FreeMemory& memory, std::string* error) {
  held->Clear();
  const auto hold = [&](const std::uint8_t* bytes, std::size_t count) {
    std::string reason;
    return HoldWithinHalfOfFreeMemory(held, bytes, count, memory, &reason) || Fail(error, "read", path, reason);
  };
  bool ok = hold(head.data(), head.size());
  std::uint8_t buffer[65536];
  for (std::size_t got = 0; ok && (got = input.Read(buffer, sizeof buffer)) != 0;) ok = hold(buffer, got);
  if (ok && !input.Failed(error)) return true;
  held->Clear();
  return false;
}

// Whether a folder is there and may be used as `mode` (of access) says;
// false with "cannot VERB FOLDER: REASON" in `error`.
bool CheckFolder(const std::string& folder, const char* verb, int mode, std::string* error) {
  // stat answers ENOENT for an empty name, as for a folder that is not there.
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return Fail(error, verb, folder, std::strerror(errno));
  if (!S_ISDIR(info.st_mode)) return Fail(error, verb, folder, std::strerror(ENOTDIR));
  if (access(folder.c_str(), mode) != 0) return Fail(error, verb, folder, std::strerror(errno));
  return true;
}

}  // namespace

ToolInput::~ToolInput() {
  if (m_fd >= 0) close(m_fd);
}

bool ToolInput::Open(const std::string& path, std::string* error, std::uint64_t limit, std::uint64_t memory) {
  m_path = path;
  m_limit = limit;
  m_memory = memory;
  // Opened without waiting: the open of a pipe that no program writes into
  // would otherwise wait for one for ever.
  m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (m_fd < 0) return Fail(error, "read", path, std::strerror(errno));
  std::string reason;
  struct stat info {};
  if (fstat(m_fd, &info) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    reason = std::strerror(EISDIR);
  } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    // A device has no end a file format could hold (/dev/zero never ends).
    reason = "it is a device, not a file";
  } else if (S_ISFIFO(info.st_mode)) {
    m_pipe = true;
    return true;
  } else if (!S_ISREG(info.st_mode)) {
    reason = "it is not a file";
  } else {
    m_size = static_cast<std::uint64_t>(info.st_size);
    if (m_size > std::min(limit, memory)) {
      reason = TooLarge(m_size, limit, memory);
    } else if (m_size == 0) {
      reason = "the file is empty";
    } else {
      return true;
    }
  }
  close(m_fd);
  m_fd = -1;
  return Fail(error, "read", path, reason);
}

std::size_t ToolInput::Read(std::uint8_t* into, std::size_t most) {
  if (m_fd < 0 || !m_failure.empty()) return 0;
  for (;;) {
    const ssize_t got = read(m_fd, into, most);
    if (got < 0 && errno == EINTR) continue;
    // A pipe whose writer has nothing yet: wait for data or its end, as
    // any reader of a pipe does.
    if (got < 0 && errno == EAGAIN) {
      pollfd ready{m_fd, POLLIN, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return Stop(std::strerror(errno));
      continue;
    }
    if (got < 0) return Stop(std::strerror(errno));
    // A named pipe that no program holds open for writing reads as ended
    // at once.
    if (got == 0 && m_read == 0) return Stop(m_pipe ? "nothing was written into the pipe" : "the file is empty");
    m_read += static_cast<std::uint64_t>(got);
    // A pipe's reader bounds what it holds of it by the memory as it goes.
    const std::uint64_t most = m_pipe ? m_limit : std::min(m_limit, m_memory);
    if (m_read > most) return Stop(TooLarge(m_read, m_limit, m_memory));
    return static_cast<std::size_t>(got);
  }
}

bool ToolInput::Failed(std::string* error) const {
  if (m_failure.empty()) return false;
  if (error) *error = m_failure;
  return true;
}

std::size_t ToolInput::Stop(const std::string& reason) {
  Fail(&m_failure, "read", m_path, reason);
  return 0;
}

bool ReadToolInput(const std::string& path, GrowingBuffer* bytes, std::string* error, std::uint64_t limit,
                   const FreeMemory& memory) {
  bytes->Clear();
  ToolInput input;
  if (!input.Open(path, error, limit, memory())) return false;
  if (input.IsPipe()) return HoldPipe(path, input, {}, bytes, memory, error);
  if (!bytes->Reserve(static_cast<std::size_t>(input.FileSize()))) return Fail(error, "read", path, std::strerror(errno));
  std::uint8_t buffer[65536];
  for (std::size_t got = 0; (got = input.Read(buffer, sizeof buffer)) != 0;) {
    if (!bytes->Append(buffer, got)) {
      Fail(error, "read", path, std::strerror(errno));
      bytes->Clear();
      return false;
    }
  }
  if (!input.Failed(error)) return true;
  bytes->Clear();
  return false;
}

bool CheckToolInputFile(const std::string& path, std::string* error, std::uint64_t limit, std::uint64_t memory) {
  ToolInput input;
  if (!input.Open(path, error, limit, memory)) return false;
  if (input.IsPipe()) return Fail(error, "read", path, "it is a pipe, not a file");
  return true;
}

bool NamedToolInput::Open(const std::string& path, const ToolInputFormat& format, std::string* error,
                          std::uint64_t limit, const FreeMemory& memory) {
  m_path = path;
  m_pipe = false;
  m_held.Clear();
  ToolInput input;
  if (!input.Open(path, error, limit, memory())) return false;
  m_pipe = input.IsPipe();
  if (!m_pipe) return true;
  // The first bytes decide, before the rest is read: a pipe of anything
  // else (of zeros without end) is refused having given no more.
  std::vector<std::uint8_t> head(format.headBytes);
  std::size_t held = 0;
  for (std::size_t got = 0; held < head.size() && (got = input.Read(head.data() + held, head.size() - held)) != 0;) {
    held += got;
  }
  if (input.Failed(error)) return false;
  head.resize(held);
  if (!format.starts(head)) return Fail(error, "read", path, format.notOne);
  return HoldPipe(path, input, head, &m_held, memory, error);
}

bool WriteToolOutput(const std::string& path, std::string_view bytes, std::string* error) {
  const int reason = ReplaceFileContentsErrno(path, bytes);
  return reason == 0 ? true : Fail(error, "write", path, std::strerror(reason));
}

bool CheckNamed(const std::string& path, const char* verb, std::string* error) {
  return !path.empty() || Fail(error, verb, path, std::strerror(ENOENT));
}

bool CanWriteInto(const std::string& path, std::string* error) {
  if (!CheckNamed(path, "write", error)) return false;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Fail(error, "write", path, std::strerror(EISDIR));
  if (access(folder.c_str(), W_OK | X_OK) != 0) return Fail(error, "write", path, std::strerror(errno));
  return true;
}

bool CanWriteIntoFolder(const std::string& folder, std::string* error) {
  return CheckFolder(folder, "write into", W_OK | X_OK, error);
}

bool CanReadFromFolder(const std::string& folder, std::string* error) {
  return CheckFolder(folder, "read", X_OK, error);
}
