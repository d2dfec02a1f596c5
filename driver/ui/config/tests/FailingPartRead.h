#pragma once
// The driver's user data files asked where a read of one part of a file
// fails: in a child process (the seccomp filter stays with the process for
// good), once the model has been read, every read of that part's size (as
// its reader reads it, at once) fails with EIO.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "driver/ui/config/files/UserDataFiles.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"

struct PartReadFailure {
  std::string answer;  // what `ask` answered; "skip" where no filter can be had
  std::string logged;  // what the driver logged meanwhile
};

// `ask` of the files `open` makes, with every read of `bytes` bytes
// failing; the driver's log goes through the file `log`.
inline PartReadFailure AskWithFailingReadsOf(std::size_t bytes, const std::filesystem::path& log,
                                             const std::function<std::unique_ptr<CUserDataFiles>()>& open,
                                             const std::function<std::string(CUserDataFiles&)>& ask) {
  PartReadFailure told;
  told.answer = testing_support::OutputOfChild([&] {
    const std::unique_ptr<CUserDataFiles> files = open();
    LONG count = 0;
    files->GetCount4(&count);  // the model is read first
    const int to = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (to < 0 || dup2(to, STDERR_FILENO) < 0) return std::string("no log");
    if (!testing_support::FailCalls(SYS_read, EIO, 2, bytes)) return std::string("skip");
    return ask(*files);
  });
  std::ifstream in(log);
  told.logged.assign(std::istreambuf_iterator<char>(in), {});
  return told;
}
