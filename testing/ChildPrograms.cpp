#include "testing/ChildPrograms.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {

namespace {

namespace fs = std::filesystem;

// The parent of a process by its /proc entry, 0 when it cannot be read.
// The command name in parentheses may hold spaces and parentheses, so the
// state and the parent are read after its last closing parenthesis.
pid_t ParentOf(const fs::path& entry) {
  std::ifstream in(entry / "stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 1));
  char state = 0;
  pid_t parent = 0;
  fields >> state >> parent;
  return fields ? parent : 0;
}

bool ChildRuns(const std::string& program) {
  const pid_t self = getpid();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos || ParentOf(entry.path()) != self) continue;
    // An ended child that is not reaped yet has no program any more.
    std::error_code unreadable;
    const fs::path running = fs::read_symlink(entry.path() / "exe", unreadable);
    if (!unreadable && running.filename() == program) return true;
  }
  return false;
}

}  // namespace

bool WaitForChildPrograms(const std::string& program, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (ChildRuns(program)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace testing_support
