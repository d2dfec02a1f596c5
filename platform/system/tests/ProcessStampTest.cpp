#include "platform/system/processes/ProcessStamp.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testing/ChildOutput.h"
#include "testing/ProcView.h"

namespace {

using testing_support::ProcView;

constexpr uid_t kOther = 65534;

// Whether the stamp's process runs, in words.
std::string Running(const ProcessStamp& stamp) { return stamp.IsRunning() ? "running" : "ended"; }

}  // namespace

// Whether a process runs is the system's answer, however /proc shows it to
// the process that asks (here another user's, which hidepid=2 shows none
// of root's processes): root's processes, this one and a child, run; a
// child that ended has ended; the child's id stamped with another start
// time is a process that ended and whose id was taken again where /proc
// tells the start time, and the child itself where it cannot, as is a
// stamp made without one. A process's own stamp is its own id, and its
// start time where /proc tells it, as a process with the machine's /proc
// reads it. (Where /proc showed no process, every process had ended, and
// every process's own stamp was 0.0.)
TEST(ProcessStamp, AProcessRunsOrHasEndedAsTheSystemSaysHoweverProcShowsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const pid_t sleeper = fork();
  if (sleeper == 0) {
    pause();
    _exit(0);
  }
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const ProcessStamp self = ProcessStamp::Current();
  const ProcessStamp child = ProcessStamp::Of(static_cast<DWORD>(sleeper));
  ASSERT_EQ(self.pid, static_cast<DWORD>(getpid()));
  ASSERT_NE(self.started, 0u);
  ASSERT_EQ(child.pid, static_cast<DWORD>(sleeper));
  const struct {
    ProcView view;
    std::string told;
  } cases[] = {
      {ProcView::kAsMounted,
       "this process: running\nthe child: running\nthe ended child: ended\nthe child started at another time: "
       "ended\nthe child stamped without its start time: running\nits own: its id, started as read from outside\n"},
      {ProcView::kOwnProcessesOnly,
       "this process: running\nthe child: running\nthe ended child: ended\nthe child started at another time: "
       "running\nthe child stamped without its start time: running\nits own: its id, started as read from outside\n"},
      {ProcView::kHidden,
       "this process: running\nthe child: running\nthe ended child: ended\nthe child started at another time: "
       "running\nthe child stamped without its start time: running\nits own: its id, start time not known\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing_support::ProcViewName(c.view));
    const std::string told = testing_support::OutputOfChild([&] {
      const ProcessStamp outside = ProcessStamp::Current();
      const std::string refused = testing_support::SeeProcAs(c.view);
      if (!refused.empty()) return "skip: " + refused;
      if (setgid(kOther) != 0 || setuid(kOther) != 0) return std::string("cannot become the other user\n");
      const ProcessStamp own = ProcessStamp::Current();
      const std::string words =
          "this process: " + Running(self) + "\nthe child: " + Running(child) +
          "\nthe ended child: " + Running(ProcessStamp{static_cast<DWORD>(ended), child.started}) +
          "\nthe child started at another time: " + Running(ProcessStamp{child.pid, child.started + 1}) +
          "\nthe child stamped without its start time: " + Running(ProcessStamp{child.pid, 0}) + "\nits own: ";
      if (own.pid != static_cast<DWORD>(getpid())) return words + "the id " + std::to_string(own.pid) + "\n";
      if (own.started == 0) return words + "its id, start time not known\n";
      return words + (own.started == outside.started ? "its id, started as read from outside\n"
                                                     : "its id, started at another time\n");
    });
    if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
    EXPECT_EQ(told, c.told);
  }
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);
}
