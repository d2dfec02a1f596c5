#pragma once
// /proc as a process of a test sees it: as the machine mounts it, mounted
// so that each user sees only his own processes (hidepid=2, a common
// hardening of machines that several people use), or not at all (a
// container or a chroot may have none). A child of the test, in a mount
// namespace of its own, sees it so; only it and the programs it starts do.

#include <functional>
#include <string>

namespace testing_support {

enum class ProcView { kAsMounted, kOwnProcessesOnly, kHidden };

// The view in words, for a test's trace.
const char* ProcViewName(ProcView view);

// Gives the calling process, a child of the test with one thread, the
// view of /proc (a mount namespace of its own, where it is not the
// machine's own view): empty, or why it cannot have it (a user who may not
// mount).
std::string SeeProcAs(ProcView view);

// What `body` answered, run in a child that sees /proc as `view`; "skip:
// WHY" where it cannot.
std::string InChildSeeingProcAs(ProcView view, const std::function<std::string()>& body);

// A process with a pid namespace of its own and a /proc that shows it, as
// `unshare -p -f --mount-proc` starts one (a container, a sandbox): the
// process ids of the test mean nothing there, nor do its own here. It runs
// `body` and ends with its answer. Its id in the test's namespace (it is 1
// in its own), to be killed or waited for (WaitForOwnPidNamespace), or -1
// where it cannot be started.
struct PidNamespaceProcess {
  int pid = -1;     // the process, as the test's namespace numbers it
  int parent = -1;  // the test's child that started it and ends with it
};
PidNamespaceProcess StartInOwnPidNamespace(const std::function<int()>& body);
// How it ended: its exit code, 128 + the signal that ended it, or -1.
int WaitForOwnPidNamespace(const PidNamespaceProcess& process);

}  // namespace testing_support
