#include "platform/system/processes/ProcessLife.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"
#include "testing/ProcView.h"

namespace {

using testing_support::ProcView;

constexpr uid_t kOther = 65534;

// Whether the life's process runs, in words.
std::string Running(const ProcessLife& life) { return life.IsRunning() ? "running" : "ended"; }

std::string LifeFile(const ProcessLife& life) {
  return std::string(kSharedObjectFolder) + "/kavelo-life." + life.Text();
}

// A process that makes its life and tells it through a pipe, then waits
// to be killed: in a pid namespace of its own, or forked here; as root, or
// as the other user.
struct LivingProcess {
  testing_support::TestProcess process;
  ProcessLife life;
};
LivingProcess StartLiving(bool ownPidNamespace, uid_t user) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const auto body = [&] {
    close(ends[0]);
    if (user != 0 && (setgid(user) != 0 || setuid(user) != 0)) return 1;
    const std::string text = ProcessLife::Own().Text();
    if (write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 2;
    close(ends[1]);
    pause();
    return 0;
  };
  LivingProcess living;
  living.process = testing_support::StartProcess(body, ownPidNamespace);
  close(ends[1]);
  char text[64] = {};
  const ssize_t got = read(ends[0], text, sizeof(text) - 1);
  close(ends[0]);
  if (got <= 0 || !ProcessLife::FromText(std::string(text, static_cast<std::size_t>(got)), &living.life)) {
    living.life = {};
  }
  return living;
}

void Kill(const LivingProcess& living) {
  kill(living.process.pid, SIGKILL);
  testing_support::WaitForProcess(living.process);
}

}  // namespace

// Whether a process runs is told by the lock of its life file, whatever
// the pid namespace, the user and the view of /proc of the process that
// asks and of the one asked about: root's process, and one of root's and
// one of another user's each in a pid namespace of its own or here, run
// for another user's process that sees /proc as the machine mounts it,
// hidepid=2, hidden, or from a pid namespace of its own; each has ended
// once it was killed. (A process id means nothing outside its pid
// namespace: there kill and /proc answered for another process or none,
// and a print from a container took root's running job for one whose
// process had ended.)
TEST(ProcessLife, AProcessRunsUntilItEndsWhateverNamespaceUserOrProcViewAsks) {
  if (geteuid() != 0) GTEST_SKIP() << "another user and pid namespaces are only to be had as root";
  const ProcessLife self = ProcessLife::Own();
  ASSERT_TRUE(ProcessLife::IsKey(self.key));
  ASSERT_EQ(self.user, 0u);
  for (const bool ownPidNamespace : {true, false}) {
    for (const uid_t user : {uid_t{0}, kOther}) {
      SCOPED_TRACE(std::string(ownPidNamespace ? "in a pid namespace of its own" : "forked here") + " as " +
                   (user == 0 ? "root" : "the other user"));
      const LivingProcess living = StartLiving(ownPidNamespace, user);
      ASSERT_TRUE(ProcessLife::IsKey(living.life.key)) << "the process told no life";
      EXPECT_EQ(living.life.user, user);
      const auto look = [&](const std::string& when) {
        std::string told;
        for (const ProcView view : {ProcView::kAsMounted, ProcView::kOwnProcessesOnly, ProcView::kHidden}) {
          told += testing_support::InChildSeeingProcAs(view, [&] {
            if (setgid(kOther) != 0 || setuid(kOther) != 0) return std::string("cannot become the other user\n");
            return std::string(testing_support::ProcViewName(view)) + ": " + Running(self) + ", " +
                   Running(living.life) + "\n";
          });
        }
        const testing_support::TestProcess outside = testing_support::StartProcess(
            [&] {
              if (setgid(kOther) != 0 || setuid(kOther) != 0) return 3;
              return 10 + (self.IsRunning() ? 1 : 0) + (living.life.IsRunning() ? 2 : 0);
            },
            true);
        const int code = testing_support::WaitForProcess(outside) - 10;
        told += code < 0 || code > 3 ? "another pid namespace: not asked\n"
                                     : "another pid namespace: " + std::string(code & 1 ? "running" : "ended") + ", " +
                                           (code & 2 ? "running" : "ended") + "\n";
        return when + "\n" + told;
      };
      EXPECT_EQ(look("running"),
                "running\n/proc as mounted: running, running\n/proc mounted hidepid=2: running, running\n"
                "no /proc: running, running\nanother pid namespace: running, running\n");
      Kill(living);
      EXPECT_EQ(look("killed"),
                "killed\n/proc as mounted: running, ended\n/proc mounted hidepid=2: running, ended\n"
                "no /proc: running, ended\nanother pid namespace: running, ended\n");
    }
  }
}

// A process forked from one that has its life has none of its parent's:
// it makes its own at its first ask, and ends alone. Another user can
// neither keep an ended process running (it may not write its life file,
// and a read lock of it keeps nothing) nor pass a file of its own under
// the name for it; a life file that is gone is an ended process's; and
// the ended processes' files of this user go, a running one's stay. An
// empty or malformed life names no process.
TEST(ProcessLife, NoOtherProcessCanHaveOrKeepAProcesssLife) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const ProcessLife self = ProcessLife::Own();
  const LivingProcess child = StartLiving(false, 0);
  ASSERT_TRUE(ProcessLife::IsKey(child.life.key));
  EXPECT_NE(child.life.key, self.key) << "a forked process named itself by its parent's life";
  EXPECT_TRUE(child.life.IsRunning());
  Kill(child);
  EXPECT_TRUE(self.IsRunning()) << "the parent's life ended with its child";
  EXPECT_FALSE(child.life.IsRunning());

  // Another user's process holds what it can of the ended child's file: a
  // read lock, where the file is still there (any of root's processes that
  // print may have removed it by now).
  const std::string held = testing_support::OutputOfChild([&] {
    if (setgid(kOther) != 0 || setuid(kOther) != 0) return std::string("cannot become the other user");
    const int writable = open(LifeFile(child.life).c_str(), O_RDWR | O_CLOEXEC);
    const int readable = open(LifeFile(child.life).c_str(), O_RDONLY | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    if (readable >= 0) fcntl(readable, F_OFD_SETLK, &lock);
    return std::string(writable < 0 ? "not writable" : "writable") + ": " + Running(child.life);
  });
  EXPECT_EQ(held, "not writable: ended");

  // A file of the other user under the name of an ended process's life.
  ProcessLife::RemoveEnded();
  EXPECT_FALSE(std::filesystem::exists(LifeFile(child.life))) << "an ended process's life file stayed";
  EXPECT_TRUE(std::filesystem::exists(LifeFile(self))) << "a running process's life file went";
  const int planted = open(LifeFile(child.life).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(planted, 0);
  ASSERT_EQ(fchown(planted, kOther, kOther), 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(fcntl(planted, F_OFD_SETLK, &lock), 0);
  EXPECT_FALSE(child.life.IsRunning()) << "another user's file kept an ended process running";
  close(planted);
  unlink(LifeFile(child.life).c_str());

  ProcessLife none;
  EXPECT_FALSE(none.IsRunning());
  for (const char* text : {"", "0", "0.", ".0123456789ABCDEF", "0.0123456789abcdef", "0.0123456789ABCDE",
                           "x.0123456789ABCDEF", "99999999999.0123456789ABCDEF"}) {
    EXPECT_FALSE(ProcessLife::FromText(text, &none)) << text;
  }
  ASSERT_TRUE(ProcessLife::FromText(self.Text(), &none));
  EXPECT_EQ(none.key, self.key);
  EXPECT_TRUE(none.IsRunning());
}

// A life file that cannot be made, or given its mode, is told by the step,
// the file and the system's words for why, and leaves no file behind: no
// file number left, no room left in the folder, and a mode the file system
// does not let its maker give. (All were told as "cannot write into
// /dev/shm: REASON", naming the folder for the file; then the full folder
// still was.)
TEST(ProcessLife, ALifeFileThatCannotBeMadeSaysWhichFileAndWhy) {
  const std::string file = std::string(kSharedObjectFolder) + "/kavelo-life." + std::to_string(geteuid()) + ".";
  const struct {
    const char* name;
    long call;
    int error;
    int argument;  // of the calls that fail, -1: every call
    std::uint64_t value;
    std::string before, after;  // the words about the file's path
  } cases[] = {
      // (The life file is the only file opened with its mode.)
      {"no file number", SYS_openat, EMFILE, 3, 0644, "cannot make the life file ", ": Too many open files"},
      {"no room", SYS_openat, ENOSPC, 3, 0644, "cannot make the life file ", ": No space left on device"},
      {"a mode not permitted", SYS_fchmod, EPERM, -1, 0, "cannot give the life file ",
       " its mode: Operation not permitted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string told = testing_support::OutputOfChild([&] {
      if (!testing_support::FailCalls(c.call, c.error, c.argument, c.value)) return std::string("skip");
      DWORD error = ERROR_SUCCESS;
      std::string place;
      const ProcessLife life = ProcessLife::Own(&error, &place);
      return life.key.empty() ? FailureInWords(error, place, {}) : "made " + life.Text();
    });
    if (told == "skip") GTEST_SKIP() << "no seccomp filter";
    const std::string start = c.before + file;
    ASSERT_EQ(told.substr(0, start.size()), start);
    ASSERT_TRUE(told.ends_with(c.after)) << told;
    const std::string path = told.substr(c.before.size(), told.size() - c.before.size() - c.after.size());
    EXPECT_TRUE(ProcessLife::IsKey(path.substr(file.size()))) << path;
    EXPECT_FALSE(std::filesystem::exists(path)) << "the file was left behind";
  }
}

// A temp file's name tells its maker only when it is made as the files
// are: the prefix, a life's key, "s", one to four upper-case hex digits and
// ".tmp". Any other name in the folder is left alone by the clean-up that
// removes the files of ended processes.
TEST(ProcessLife, OnlyANameMadeAsTheTempFilesAreTellsItsMaker) {
  std::string stem;
  ASSERT_TRUE(ProcessLife::OwnFileStem("odi", &stem));
  const std::string key = stem.substr(3, stem.size() - 4);
  const struct {
    std::string name;
    bool maker;
  } cases[] = {
      {stem + "1.tmp", true},           {stem + "FFFF.tmp", true},     {stem + ".tmp", false},
      {stem + "10000.tmp", false},      {stem + "ff.tmp", false},      {stem + "foo.tmp", false},
      {stem + "1.txt", false},          {"DSP" + key + "s1.tmp", false}, {"odi" + key + "x1.tmp", false},
      {"odi" + key.substr(1) + "s1.tmp", false},
  };
  for (const auto& c : cases) {
    ProcessLife maker;
    EXPECT_EQ(ProcessLife::MakerOfFile(c.name, "odi", &maker), c.maker) << c.name;
    if (c.maker) EXPECT_EQ(maker.key, key) << c.name;
  }
}
