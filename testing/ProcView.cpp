#include "testing/ProcView.h"

#include <sched.h>
#include <sys/mount.h>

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
    const std::string refused = SeeProcAs(view);
    return refused.empty() ? body() : "skip: " + refused;
  });
}

}  // namespace testing_support
