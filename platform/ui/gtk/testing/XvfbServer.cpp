#include "platform/ui/gtk/testing/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's names (None, Status) would clash with others'.
#include <X11/Xlib.h>

namespace uitest {

namespace {

// Starts `args` as a process that ends with the test, however the test
// ends, with its standard input on /dev/null and its output on `output`;
// `handedOver`, when not negative, becomes its descriptor 3. It keeps none
// of the test's other descriptors (a child holding the test's output open
// would keep whoever reads that output waiting after the test ended).
// Answers its pid, or -1.
pid_t Spawn(std::vector<std::string> args, const char* output, int handedOver) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  const int out = open(output, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (null < 0 || out < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
      dup2(out, STDERR_FILENO) < 0)
    _exit(127);
  if (handedOver >= 0) {
    // dup2 onto itself would leave the descriptor closed on exec.
    if (handedOver == 3 ? fcntl(3, F_SETFD, 0) < 0 : dup2(handedOver, 3) < 0) _exit(127);
    close_range(4, ~0U, 0);
  } else {
    close_range(3, ~0U, 0);
  }
  execvp(argv[0], argv.data());
  _exit(127);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

// Whether a window manager has taken the screen's manager selection.
bool Managed(Display* x) {
  const std::string name = "WM_S" + std::to_string(DefaultScreen(x));
  return XGetSelectionOwner(x, XInternAtom(x, name.c_str(), False)) != 0;
}

}  // namespace

XvfbServer::~XvfbServer() {
  Stop(windowManager_);
  Stop(pid_);
}

bool XvfbServer::Start(std::string* why) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *why = "no pipe";
    return false;
  }
  // The server writes its display number to descriptor 3 once it accepts
  // connections.
  pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-nolock"}, "/dev/null",
               fds[1]);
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

bool XvfbServer::StartWindowManager(const std::string& log, std::string* why) {
  // One connection stays open while the window manager starts: a server
  // whose last client goes starts afresh, and a window manager that comes
  // in the meantime cannot open the display.
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    *why = "the X server takes no connection";
    return false;
  }
  windowManager_ = Spawn({"openbox", "--sm-disable"}, log.c_str(), -1);
  if (windowManager_ < 0) *why = "no process for openbox";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool managed = false;
  while (windowManager_ > 0 && !(managed = Managed(x))) {
    int status = 0;
    if (waitpid(windowManager_, &status, WNOHANG) == windowManager_) {
      windowManager_ = -1;
      *why = "openbox is not installed, or ended at once (see " + log + ")";
    } else if (std::chrono::steady_clock::now() > until) {
      *why = "the window manager did not start (see " + log + ")";
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  XCloseDisplay(x);
  return managed;
}

}  // namespace uitest
