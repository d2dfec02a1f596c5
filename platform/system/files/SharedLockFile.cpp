#include "platform/system/files/SharedLockFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/runtime/Time.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/NodeInWords.h"

namespace {

// Readable by every user, whose processes take it; writable by its maker.
constexpr mode_t kLockFileMode = 0644;

// A lock file that is there and cannot be used, as ERROR_LOCK_FAILED with
// what is wrong with it in `place`: what the name is when it is no plain
// file (`node`, as it was opened, or else as it is named), or why the file
// could not be opened (`error`), and whose it is, as another user's
// process may have left it or planted it.
DWORD Unusable(const std::string& path, const std::string& what, const struct stat* node, int error,
               std::string* place) {
  struct stat named {};
  if (!node && lstat(path.c_str(), &named) == 0) node = &named;
  const std::string file = what + " " + path;
  if (!node) {
    *place = file + " cannot be opened: " + std::strerror(error);
  } else if (S_ISREG(node->st_mode)) {
    *place = file + " of the user " + UserNameOf(node->st_uid) + " cannot be opened: " + std::strerror(error);
  } else {
    *place = file + " " + NotAPlainFileInWords(*node);
  }
  return ERROR_LOCK_FAILED;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A lock file's name in its folder while it is being made, before it has
// the lock's name: the prefix and six characters that mkostemp chooses.
constexpr std::string_view kMakingPrefix = "kavelo-lock-making.";

// Whether `path` names the file open as `file`.
bool Names(const std::string& path, int file) {
  struct stat held {}, named {};
  return fstat(file, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Removes this user's lock files being made in `folder` whose makers hold
// them no more: what a maker killed before it renamed its file to the
// lock's name left there.
void RemoveUnheldMaking(const std::string& folder) {
  DIR* listed = opendir(folder.c_str());
  if (!listed) return;
  while (const dirent* entry = readdir(listed)) {
    if (!std::string_view(entry->d_name).starts_with(kMakingPrefix)) continue;
    CSharedLockFile::RemoveUnheld(folder + "/" + entry->d_name);
  }
  closedir(listed);
}

// Makes the lock file at `path` (`what` names it): under a name of its
// own in the same folder at first, held by its maker from then on, so that
// no process takes it for one whose maker was killed; given its mode (the
// umask may have taken from other users what they need of it); and only
// then renamed to the lock's name, unless a file has that name, so that no
// process ever finds it there shut to other users. The file, holding its
// lock, or -1 with errno set by the step that failed, which leaves nothing
// behind, and that step in words in `step` ("cannot give WHAT PATH its
// mode"); EEXIST when another process gave the name a file first.
int MakeLockFile(const std::string& path, const std::string& what, std::string* step) {
  for (;;) {
    std::string making = FolderOf(path) + "/" + std::string(kMakingPrefix) + "XXXXXX";
    const int made = mkostemp(making.data(), O_CLOEXEC);
    if (made < 0) {
      *step = "cannot make " + what + " " + path;
      return -1;
    }
    const bool held = flock(made, LOCK_EX | LOCK_NB) == 0;
    // A process of this user that opened it before it was held, taking it
    // for one nobody holds, removes its name, or has: another name then.
    if (held ? !Names(making, made) : errno == EWOULDBLOCK) {
      close(made);
      continue;
    }
    if (!held) {
      *step = what + " " + path + " cannot be locked";
    } else if (fchmod(made, kLockFileMode) != 0) {
      *step = "cannot give " + what + " " + path + " its mode";
    } else if (renameat2(AT_FDCWD, making.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
      *step = "cannot rename " + what + " " + making + " to " + path;
    } else {
      return made;
    }
    const int error = errno;
    if (Names(making, made)) unlink(making.c_str());
    close(made);
    errno = error;
    return -1;
  }
}

}  // namespace

CSharedLockFile::~CSharedLockFile() {
  if (m_file >= 0 && m_own) unlink(m_path.c_str());
  Close();
}

DWORD CSharedLockFile::Open(const std::string& path, const std::string& what, std::string* place) {
  for (;;) {
    int opened = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0 && errno == ENOENT) {
      std::string step;
      opened = MakeLockFile(path, what, &step);
      if (opened < 0 && errno == EEXIST) continue;  // another process made it this moment
      if (opened < 0) return LockFileMakingFailure(errno, step, place);
    }
    if (opened < 0) return Unusable(path, what, nullptr, errno, place);
    struct stat info {};
    if (fstat(opened, &info) != 0) {
      const int error = errno;
      close(opened);
      return Unusable(path, what, nullptr, error, place);
    }
    if (!S_ISREG(info.st_mode)) {
      close(opened);
      return Unusable(path, what, &info, 0, place);
    }
    m_file = opened;
    m_path = path;
    m_own = info.st_uid == geteuid();
    return ERROR_SUCCESS;
  }
}

DWORD CSharedLockFile::Take(const std::string& path, const std::string& what, DWORD stepMs,
                            const std::function<bool()>& wanted, std::string* place) {
  Close();
  RemoveUnheldMaking(FolderOf(path));
  for (;;) {
    if (const DWORD error = Open(path, what, place); error != ERROR_SUCCESS) return error;
    DWORD step = 1;
    while (flock(m_file, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error != EWOULDBLOCK || !wanted()) {
        Close();
        if (error == EWOULDBLOCK) return ERROR_CANCELLED;
        *place = what + " " + path + " cannot be locked: " + std::strerror(error);
        return ERROR_LOCK_FAILED;
      }
      Sleep(step);
      step = std::min(step * 2, stepMs);
    }
    if (Names(m_path, m_file)) return ERROR_SUCCESS;
    // The process before removed the file as it let go: the lock is the
    // file that has its name now.
    Close();
  }
}

void CSharedLockFile::RemoveUnheld(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return;
  struct stat info {};
  if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
      flock(file, LOCK_EX | LOCK_NB) == 0 && Names(path, file)) {
    unlink(path.c_str());
  }
  close(file);
}

void CSharedLockFile::Close() {
  if (m_file >= 0) close(m_file);
  m_file = -1;
  m_path.clear();
  m_own = false;
}
