#include "platform/system/files/SharedLockFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"
#include "platform/system/tests/ForkedChild.h"
#include "platform/system/tests/TracedChild.h"
#include "testing/ChildOutput.h"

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
// there has it. (The file was made under its name as the umask left it,
// and only then given its mode: another user's print that came in
// between failed at once, its lock file "of the user root cannot be
// opened: Permission denied".)
TEST(SharedLockFile, AFileBeingMadeIsNeverShutToAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const std::string path = LockPath("making");
  std::set<unsigned> modes;
  std::string other;
  const int maker = RunTracedChild(
      [&] {
        umask(077);
        CSharedLockFile lock;
        std::string place;
        return lock.Take(path, "the lock file", 20, [] { return true; }, &place) == ERROR_SUCCESS ? 0 : 1;
      },
      [&] {
        struct stat named {};
        if (lstat(path.c_str(), &named) != 0) return true;
        modes.insert(named.st_mode & 07777);
        if (other.empty()) other = TakeAndLetGoAs(kOther, path);
        return true;
      });
  EXPECT_EQ(maker, 0);
  EXPECT_EQ(modes, std::set<unsigned>{0644});
  EXPECT_EQ(other, "took it\n");
  EXPECT_EQ(OwnerOf(path), -1) << "its maker left its lock file";
  fs::remove(path);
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

}  // namespace
