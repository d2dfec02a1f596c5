#pragma once
// The largest file the test's process may write, lowered while the object
// lives. A write past it fails with EFBIG ("File too large") the way a
// write to a full disk fails with ENOSPC: a real failure of the system's
// write call, for tests that cannot fill a disk. The signal such a write
// raises is ignored meanwhile, so the failure comes back as an error.

#include <sys/resource.h>

#include <cstdint>

namespace testing_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_before{};
  void (*m_signal)(int) = nullptr;
};

}  // namespace testing_support
