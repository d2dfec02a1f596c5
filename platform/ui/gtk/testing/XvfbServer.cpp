#include "platform/ui/gtk/testing/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace uitest {

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool XvfbServer::Start(std::string* why) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *why = "no pipe";
    return false;
  }
  // The server writes its display number to descriptor 3 once it accepts
  // connections. It keeps none of the test's other descriptors (a server
  // holding the test's output open would keep whoever reads that output
  // waiting after the test ended), and it ends with the test, however the
  // test ends.
  std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-nolock"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0)
      _exit(127);
    // dup2 onto itself would leave the descriptor closed on exec.
    if (fds[1] == 3 ? fcntl(3, F_SETFD, 0) < 0 : dup2(fds[1], 3) < 0) _exit(127);
    close_range(4, ~0U, 0);
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    *why = "no process for Xvfb";
    return false;
  }
  std::string display;
  pollfd wait{fds[0], POLLIN, 0};
  while (display.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    display.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (display.find('\n') == std::string::npos) {
    *why = "Xvfb is not installed, or did not start";
    return false;
  }
  display.resize(display.find('\n'));
  setenv("DISPLAY", (":" + display).c_str(), 1);
  return true;
}

}  // namespace uitest
