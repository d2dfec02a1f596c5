#include "platform/system/files/SharedLockFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"
#include "platform/system/tests/ForkedChild.h"
#include "platform/system/tests/TracedChild.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"
#include "testing/ProcView.h"
#include "testing/SmallSharedObjectFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOther = 65534;

// A lock file's name in the shared-object folder that no other test run uses.
std::string LockPath(const char* stem) {
  return std::string(kSharedObjectFolder) + "/kavelo-test-" + stem + "." + std::to_string(getpid());
}

// Makes a forked process the user's (0: root).
bool Become(uid_t user) { return user == 0 || (setgid(user) == 0 && setuid(user) == 0); }

// Takes the lock in a process of the user, without waiting for it, and
// lets go of it: what came of it, in words.
std::string TakeAndLetGoAs(uid_t user, const std::string& path) {
  return testing_support::OutputOfChild([&] {
    if (!Become(user)) return std::string("cannot become the user\n");
    CSharedLockFile lock;
    std::string place;
    const DWORD error = lock.Take(path, "the lock file", 20, [] { return false; }, &place);
    if (error == ERROR_SUCCESS) return std::string("took it\n");
    return error == ERROR_CANCELLED ? std::string("held by another\n") : place + "\n";
  });
}

// Takes the lock in this process as the user, with a umask that keeps
// what it makes from everyone else, without waiting for it, and lets go
// of it: the exit status of a process that does (0 once it took it).
int MakeAndLetGoAs(uid_t user, const std::string& path) {
  if (!Become(user)) return 1;
  umask(077);
  CSharedLockFile lock;
  std::string place;
  return lock.Take(path, "the lock file", 20, [] { return false; }, &place) == ERROR_SUCCESS ? 0 : 2;
}

// What `body` answered, run in a child where /proc is not mounted (an
// empty folder is there) and that has a /dev/shm of its own, where other
// tests' lock files stay out of what is left, followed by "left:" and the
// names then in the folder; "skip: WHY" where no such child can be had.
std::string InFolderOfItsOwnWithoutProc(const std::function<std::string()>& body) {
  return testing_support::InSmallSharedObjectFolder(64, 64, [&] {
    const std::string refused = testing_support::SeeProcAs(testing_support::ProcView::kHidden);
    return refused.empty() ? body() : "skip: " + refused;
  });
}

// The names in the shared-object folder.
std::set<std::string> NamesInFolder() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSharedObjectFolder)) names.insert(entry.path().filename());
  return names;
}

// The owner of what `path` names, or -1 when nothing is there.
int OwnerOf(const std::string& path) {
  struct stat named {};
  return lstat(path.c_str(), &named) == 0 ? static_cast<int>(named.st_uid) : -1;
}

// A lock file being made by a process whose umask keeps what it makes
// from everyone else is never there under its name with a mode that
// shuts another user out: at every system call of its maker taking the
// lock, the name is missing or a file every user may read, and another
// user's process that takes the lock at the first moment the name is
// there opens it and finds it held by its maker. (The file was made under
// its name as the umask left it, and only then given its mode: another
// user's print that came in between failed at once, its lock file "of
// the user root cannot be opened: Permission denied".)
TEST(SharedLockFile, AFileBeingMadeIsNeverShutToAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const std::string path = LockPath("making");
  std::set<unsigned> modes;
  std::string other;
  const int maker = RunTracedChild(
      [&] { return MakeAndLetGoAs(0, path); },
      [&] {
        struct stat named {};
        if (lstat(path.c_str(), &named) != 0) return true;
        modes.insert(named.st_mode & 07777);
        if (other.empty()) other = TakeAndLetGoAs(kOther, path);
        return true;
      });
  EXPECT_EQ(maker, 0);
  EXPECT_EQ(modes, std::set<unsigned>{0644});
  EXPECT_EQ(other, "held by another\n");
  EXPECT_EQ(OwnerOf(path), -1) << "its maker left its lock file";
  fs::remove(path);
}

// A lock file is made where /proc is not mounted (in a container or a
// chroot without it), by root as by another user, and its maker, killed
// at any of its system calls as it makes the file and takes the lock,
// leaves nothing once its user's next process has taken the lock: a
// process of the other user takes the lock after the kill and leaves
// what the killed maker left as it was, and the next of the maker's user
// removes it all. (The file was made without a name and linked under its
// name through /proc/self/fd, so that where /proc was not mounted every
// print, root's and any user's, failed with "cannot write into /dev/shm:
// No such file or directory".)
TEST(SharedLockFile, IsMadeWithoutProcAndAMakerKilledAnywhereLeavesNothingToItsUsersNext) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const std::string path = LockPath("killed");
  for (const uid_t maker : {uid_t{0}, kOther}) {
    const uid_t taker = maker == 0 ? kOther : 0;
    for (int stop = 1;; ++stop) {
      SCOPED_TRACE("the user " + std::to_string(maker) + "'s maker killed at its stop " + std::to_string(stop));
      const std::string told = InFolderOfItsOwnWithoutProc([&] {
        int stops = 0;
        const int ended = RunTracedChild([&] { return MakeAndLetGoAs(maker, path); }, [&] { return ++stops < stop; });
        if (ended != 128 + SIGKILL) return "ended with " + std::to_string(ended) + "\n";
        const std::set<std::string> left = NamesInFolder();
        std::string after = "another user: " + TakeAndLetGoAs(taker, path);
        if (NamesInFolder() != left) after += "the other user's process changed what the killed maker left\n";
        return after + "its user: " + TakeAndLetGoAs(maker, path);
      });
      if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
      if (told.rfind("ended with ", 0) == 0) {
        // It took the lock and let go of it before the stop came.
        EXPECT_EQ(told, "ended with 0\nleft:");
        break;
      }
      EXPECT_EQ(told, "another user: took it\nits user: took it\nleft:");
      ASSERT_LT(stop, 1000) << "the maker never came to its end";
    }
  }
}

// Whichever of its system calls a maker stands at when another process
// comes, it goes on to take the lock and leaves nothing of its own once
// it has let go: where a process of its user took the lock and let go of
// it meanwhile (whose look for files being made that nobody holds never
// takes the maker's for one), and where another user's process put a
// file under the lock's name (which the maker then takes, and leaves
// there).
TEST(SharedLockFile, AMakerStoppedAnywhereTakesTheLockAndLeavesNothingOfItsOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const std::string path = LockPath("meanwhile");
  const struct {
    const char* name;
    std::function<std::string()> meanwhile;  // what it did, in words
  } cases[] = {
      {"a process of its user takes the lock",
       [&] {
         TakeAndLetGoAs(0, path);
         return std::string();
       }},
      {"another user's process leaves a file under its name",
       [&] {
         const int planted = RunInChild([&] {
           return Become(kOther) && open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644) >= 0 ? 0 : 1;
         });
         // Not where the maker's own file has the name already.
         return std::string(planted == 0 ? "another user's file there\n" : "");
       }},
  };
  for (const auto& c : cases) {
    for (int stop = 1;; ++stop) {
      SCOPED_TRACE(std::string(c.name) + " at the maker's stop " + std::to_string(stop));
      const std::string told = InFolderOfItsOwnWithoutProc([&] {
        std::string done;
        int stops = 0;
        const int ended = RunTracedChild([&] { return MakeAndLetGoAs(0, path); },
                                         [&] {
                                           if (++stops == stop) done = c.meanwhile();
                                           return true;
                                         });
        return done + (stops < stop ? "came to its end: " : "ended with ") + std::to_string(ended) + "\n";
      });
      if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
      if (told.rfind("came to its end: ", 0) == 0) {
        EXPECT_EQ(told, "came to its end: 0\nleft:");
        break;
      }
      if (told.rfind("another user's file there\n", 0) == 0) {
        EXPECT_EQ(told, "another user's file there\nended with 0\nleft: " + fs::path(path).filename().string());
      } else {
        EXPECT_EQ(told, "ended with 0\nleft:");
      }
      ASSERT_LT(stop, 1000) << "the maker never came to its end";
    }
  }
}

// A process lets go of a lock file of its own user's by removing it, as
// it sweeps one that nobody holds, and leaves another user's where it is,
// root's process as the other user's. (Root's process removed the other
// user's file as it let go of it or swept it, where the other user's
// processes left root's.)
TEST(SharedLockFile, AProcessRemovesOnlyItsOwnUsersLockFile) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const std::string path = LockPath("leftover");
  const struct {
    const char* name;
    uid_t maker, taker;
    bool stays;
  } cases[] = {
      {"the other user's, taken by root", kOther, 0, true},
      {"root's, taken by the other user", 0, kOther, true},
      {"root's, taken by root", 0, 0, false},
      {"the other user's, taken by the other user", kOther, kOther, false},
  };
  for (const auto& c : cases) {
    for (const bool swept : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (swept ? ", swept" : ", let go of"));
      // Left as a process leaves it that ends while it holds the lock.
      ASSERT_EQ(RunInChild([&] {
                  if (!Become(c.maker)) return 1;
                  umask(077);
                  CSharedLockFile lock;
                  std::string place;
                  if (lock.Take(path, "the lock file", 20, [] { return false; }, &place) != ERROR_SUCCESS) return 2;
                  _exit(0);
                }),
                0);
      ASSERT_EQ(OwnerOf(path), static_cast<int>(c.maker));
      if (swept) {
        EXPECT_EQ(RunInChild([&] { return Become(c.taker) ? (CSharedLockFile::RemoveUnheld(path), 0) : 1; }), 0);
      } else {
        EXPECT_EQ(TakeAndLetGoAs(c.taker, path), "took it\n");
      }
      EXPECT_EQ(OwnerOf(path), c.stays ? static_cast<int>(c.maker) : -1);
      fs::remove(path);
    }
  }
}

// A step of making or taking a lock file that fails names the step, the
// lock file and why, in the system's words for its error, and leaves
// nothing of its own behind: the file that cannot be made (no file number
// left), a rename refused by a file system without RENAME_NOREPLACE
// (EINVAL) or across devices (EXDEV), a mode the file system does not let
// its maker give (EPERM), and a lock the kernel has no room for (ENOLCK),
// as the file is made or as a file there is taken, and a folder with no
// room left for the file or its rename. (These were told as "cannot write
// into /dev/shm" with no reason, and EPERM as "Permission denied"; then with
// the reason, but naming the folder for the file, as a full folder still
// was.)
TEST(SharedLockFile, AStepThatFailsSaysWhichFileAndWhyInTheSystemsWords) {
  const std::string path = LockPath("failing");
  const std::string name = fs::path(path).filename().string();
  const std::string folder = kSharedObjectFolder;
  const std::string making = folder + "/kavelo-lock-making.XXXXXX";
  const struct {
    const char* name;
    long call;
    int error;
    int argument;  // of the calls that fail, -1: every call
    std::uint64_t value;
    bool there;  // a file that nobody holds has the lock's name
    std::string told;
  } cases[] = {
      // (The file being made is the only one opened with its maker's mode.)
      {"no file number for the file made", SYS_openat, EMFILE, 3, 0600, false,
       "cannot make the lock file " + path + ": Too many open files\nleft:"},
      {"a rename without RENAME_NOREPLACE", SYS_renameat2, EINVAL, -1, 0, false,
       "cannot rename the lock file " + making + " to " + path + ": Invalid argument\nleft:"},
      {"a rename across devices", SYS_renameat2, EXDEV, -1, 0, false,
       "cannot rename the lock file " + making + " to " + path + ": Invalid cross-device link\nleft:"},
      {"a mode not permitted", SYS_fchmod, EPERM, -1, 0, false,
       "cannot give the lock file " + path + " its mode: Operation not permitted\nleft:"},
      {"no lock for the file made", SYS_flock, ENOLCK, -1, 0, false,
       "the lock file " + path + " cannot be locked: No locks available\nleft:"},
      {"no lock for the file there", SYS_flock, ENOLCK, -1, 0, true,
       "the lock file " + path + " cannot be locked: No locks available\nleft: " + name},
      {"no room for the file made", SYS_openat, ENOSPC, 3, 0600, false,
       "cannot make the lock file " + path + ": No space left on device\nleft:"},
      {"no room for the rename", SYS_renameat2, ENOSPC, -1, 0, false,
       "cannot rename the lock file " + making + " to " + path + ": No space left on device\nleft:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string told = testing_support::InSmallSharedObjectFolder(64, 64, [&] {
      if (c.there && open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644) < 0) {
        return std::string("cannot make the file there\n");
      }
      if (!testing_support::FailCalls(c.call, c.error, c.argument, c.value)) {
        return "skip: no seccomp filter: " + std::string(std::strerror(errno));
      }
      CSharedLockFile lock;
      std::string place;
      const DWORD error = lock.Take(path, "the lock file", 20, [] { return false; }, &place);
      const std::string code = error == ERROR_LOCK_FAILED ? "" : "code " + std::to_string(error) + ": ";
      return code + FailureInWords(error, place, {}) + "\n";
    });
    if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
    // The name the file was made under ends in six characters of chance.
    if (const std::size_t at = told.find(folder + "/kavelo-lock-making."); at != std::string::npos) {
      told.replace(at + making.size() - 6, 6, "XXXXXX");
    }
    EXPECT_EQ(told, c.told);
  }
}

}  // namespace
