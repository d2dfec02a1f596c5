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

// A process of the test that runs `body` and ends with its answer: forked
// here, or, with `ownPidNamespace`, with a pid namespace of its own and a
// /proc that shows it, as `unshare -p -f --mount-proc` starts one (a
// container, a sandbox), where the process ids of the test mean nothing,
// nor do its own here. Its id in the test's namespace (1 in its own), to
// be killed or waited for (WaitForProcess), or -1 where it cannot be
// started.
struct TestProcess {
  int pid = -1;     // the process, as the test's namespace numbers it
  int parent = -1;  // the test's child that ends with it (itself, forked here)
};
TestProcess StartProcess(const std::function<int()>& body, bool ownPidNamespace);
// How it ended: its exit code, 128 + the signal that ended it, or -1.
int WaitForProcess(const TestProcess& process);

}  // namespace testing_support
