#include "platform/ui/gtk/testing/XvfbServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace uitest {

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool XvfbServer::Start(std::string* why) {
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return false;
  }
  // The server writes its display number to the pipe once it accepts
  // connections.
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-nolock"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    pid_ = -1;
    *why = "Xvfb is not installed";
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
    *why = "Xvfb did not start";
    return false;
  }
  display.resize(display.find('\n'));
  setenv("DISPLAY", (":" + display).c_str(), 1);
  return true;
}

}  // namespace uitest
