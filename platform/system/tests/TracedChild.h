#pragma once
// Runs a piece of a test in a second process that stops at each of its
// system calls, as it enters and as it leaves one, for a moment between
// two calls of the code under test that no test could wait for otherwise
// (a file made and not yet given its mode, a number taken and not yet
// recorded): the test looks at the machine while the child stands there,
// and may kill it there, as a process is killed at any moment. The child
// ends with _exit, so that nothing of the test framework runs twice, and
// with the test's process, should that end first.

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// How the child ended: its exit status, 128 + the signal that ended it
// (SIGKILL when `atStop` answered false), or -1 when it could not be
// traced. `atStop` is asked at each stop, while the child stands still,
// whether it goes on.
inline int RunTracedChild(const std::function<int()>& body, const std::function<bool()>& atStop) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    raise(SIGSTOP);
    _exit(body());
  }
  int status = 0;
  const auto ended = [&] {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  };
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (!WIFSTOPPED(status)) return -1;
  if (ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  int signal = 0;  // the first stop's SIGSTOP is the tracer's alone
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, signal);
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (!WIFSTOPPED(status)) return ended();
    signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // a signal of its own, passed on
    } else if (!atStop()) {
      kill(pid, SIGKILL);
      if (waitpid(pid, &status, 0) != pid) return -1;
      return ended();
    }
  }
}
