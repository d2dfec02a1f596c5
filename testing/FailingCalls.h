#pragma once
// System calls of the test's process made to fail as a file system or the
// kernel fails them where a test cannot have them fail so: a seccomp
// filter (which stays with the process for good: a child of the test
// installs it), or no file number left for a while.

#include <sys/resource.h>

#include <cstdint>

namespace testing_support {

// Makes every later call of the system call `call` by the calling process
// fail with `error`; with `argument` 0 to 5, only a call whose argument of
// that place is `value` (a write to one file number). False where it
// cannot.
bool FailCalls(long call, int error, int argument = -1, std::uint64_t value = 0);

// No file number is left to the process while the object lives: the next
// open, of whatever file, fails with EMFILE ("Too many open files"), as
// every open fails in a process that holds as many files as it may. The
// files open before stay open.
class NoFileNumberLeft {
 public:
  NoFileNumberLeft();
  ~NoFileNumberLeft();
  NoFileNumberLeft(const NoFileNumberLeft&) = delete;
  NoFileNumberLeft& operator=(const NoFileNumberLeft&) = delete;

 private:
  rlimit m_before{};
};

}  // namespace testing_support
