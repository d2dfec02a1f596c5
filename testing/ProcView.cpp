/*
 * Runs test code in processes that see /proc in a chosen way or have process numbers of their own.
 * SeeProcAs changes the mounts of whoever calls it, so InChildSeeingProcAs calls it in a forked
 * child. StartProcess gives back a process that WaitForProcess later reaps; with a namespace of
 * its own, a middle process stands between the test and the body and hands on its exit status.
 */
#include "testing/ProcView.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "testing/ChildOutput.h"

namespace testing_support {

const char* ProcViewName(ProcView view) {
  switch (view) {
    case ProcView::kAsMounted: return "/proc as mounted";
    case ProcView::kOwnProcessesOnly: return "/proc mounted hidepid=2";
    case ProcView::kHidden: return "no /proc";
  }
  return "";
}

// Empty means the view is in place; otherwise the text says which step failed, and the system's
// reason.
std::string SeeProcAs(ProcView view) {
  if (view == ProcView::kAsMounted) return {};
  if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of its own: ") + std::strerror(errno);
  // Mounts made here stay here.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("the mounts cannot be made private: ") + std::strerror(errno);
  }
  constexpr unsigned long kFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;
  // A /proc of its own has options of its own: the machine's keeps its own.
  const bool mounted = view == ProcView::kOwnProcessesOnly
                           ? mount("proc", "/proc", "proc", kFlags, "hidepid=2") == 0
                           : mount("kavelo-test", "/proc", "tmpfs", kFlags, "size=4k") == 0;
  return mounted ? std::string() : std::string("no /proc of its own can be mounted: ") + std::strerror(errno);
}

std::string InChildSeeingProcAs(ProcView view, const std::function<std::string()>& body) {
  return OutputOfChild([&] {
    // A refused view keeps the body from running, and the answer then begins with "skip: ".
    const std::string refused = SeeProcAs(view);
    return refused.empty() ? body() : "skip: " + refused;
  });
}

TestProcess StartProcess(const std::function<int()>& body, bool ownPidNamespace) {
  if (!ownPidNamespace) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    return child < 0 ? TestProcess{} : TestProcess{child, child};
  }
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t parent = fork();
  if (parent < 0) {
    close(ends[0]);
    close(ends[1]);
    return {};
  }
  if (parent == 0) {
    close(ends[0]);
    // It ends with the test, should the test end first.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      _exit(126);
    }
    // Unsharing the PID namespace leaves the caller in its old one; only its next child enters the
    // new one, as process 1. The number fork returns here is the one the outer namespace knows, so
    // the test can use it.
    const pid_t first = fork();
    if (first == 0) {
      close(ends[1]);
      // A fork does not inherit this setting, so the inner process asks for it again, now tied to
      // the middle one.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // A proc mount shows the PID namespace of the process that mounts it, so it is made from
      // inside.
      if (mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) _exit(126);
      _exit(body());
    }
    const int told = first > 0 && write(ends[1], &first, sizeof(first)) == static_cast<ssize_t>(sizeof(first));
    close(ends[1]);
    int status = 0;
    if (!told || waitpid(first, &status, 0) != first) _exit(126);
    // A body returning 3 gives 3; one killed by signal 9 gives 137, as WaitForProcess would report
    // it.
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  // With this copy closed, the read below returns 0 if the middle process ends without telling a
  // number.
  close(ends[1]);
  TestProcess process;
  pid_t first = -1;
  if (read(ends[0], &first, sizeof(first)) == static_cast<ssize_t>(sizeof(first))) process.pid = first;
  close(ends[0]);
  process.parent = parent;
  // The middle process is reaped here, since the caller gets nothing to wait for.
  if (process.pid < 0) WaitForProcess(process);
  return process.pid < 0 ? TestProcess{} : process;
}

int WaitForProcess(const TestProcess& process) {
  int status = 0;
  if (process.parent < 0 || waitpid(process.parent, &status, 0) != process.parent) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace testing_support
