#include "platform/print/PortLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/base/runtime/Time.h"
#include "platform/base/strings/NameHash.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"

namespace {

constexpr std::string_view kLockFilePrefix = "kavelo-port.";
// Readable by every user, whose jobs wait on it; writable by its maker.
constexpr mode_t kLockFileMode = 0644;

std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof(text), "%llx", value);
  return text;
}

// What a port reaches, as a name: the same for every name of one port.
std::string PortIdentity(const std::string& port, bool command) {
  if (command) {
    // Port names compare regardless of case, as the printer store compares them.
    std::string lower;
    for (const char c : port) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return "command." + Hex(NameHash(lower));
  }
  struct stat node {};
  if (stat(port.c_str(), &node) == 0 && !S_ISREG(node.st_mode) && !S_ISDIR(node.st_mode)) {
    return "node." + Hex(node.st_dev) + "." + Hex(node.st_ino);
  }
  // A port file is replaced by every job, which makes it a new file: it
  // goes by the place the name leads to, its links followed.
  std::string file = port;
  if (char resolved[PATH_MAX]; realpath(port.c_str(), resolved)) file = resolved;
  const std::size_t slash = file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  struct stat place {};
  if (stat(folder.c_str(), &place) != 0) return "name." + Hex(NameHash(port));
  return "file." + Hex(place.st_dev) + "." + Hex(place.st_ino) + "." + Hex(NameHash(name));
}

// The name of a user, or the user's number where it has none.
std::string UserName(uid_t user) {
  passwd entry {};
  passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(user, &entry, buffer, sizeof(buffer), &found) == 0 && found) return found->pw_name;
  return std::to_string(user);
}

// What a node that is no plain file is, in words.
const char* KindInWords(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

// A lock file that is there and cannot be used, as ERROR_LOCK_FAILED with
// what is wrong with it in `place`: what the name is when it is no plain
// file (`node`, as it was opened, or else as it is named), or why the file
// could not be opened (`error`), and whose it is, as another user's job
// may have left it or planted it.
DWORD UnusableLockFile(const std::string& path, const struct stat* node, int error, std::string* place) {
  struct stat named {};
  if (!node && lstat(path.c_str(), &named) == 0) node = &named;
  const std::string file = "the port's lock file " + path;
  if (!node) {
    *place = file + " cannot be opened: " + std::strerror(error);
  } else if (S_ISREG(node->st_mode)) {
    *place = file + " of the user " + UserName(node->st_uid) + " cannot be opened: " + std::strerror(error);
  } else {
    *place = file + " is " + KindInWords(node->st_mode) + " of the user " + UserName(node->st_uid) +
             ", not a plain file";
  }
  return ERROR_LOCK_FAILED;
}

// Opens the lock file, making it when it is not there: ERROR_SUCCESS, or
// the failure with its place (CPortLock::Acquire).
DWORD OpenLockFile(const std::string& path, int* file, std::string* place) {
  for (;;) {
    int opened = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0 && errno == ENOENT) {
      opened = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
      if (opened < 0 && errno == EEXIST) continue;  // another job made it this moment
      // A file that cannot be made is the folder's failure: no room, or no
      // free name, left in it.
      if (opened < 0) {
        *place = kSharedObjectFolder;
        return WinErrorFromErrno(errno);
      }
      // The umask may have taken from other users what they need of it.
      if (fchmod(opened, kLockFileMode) != 0) {
        const int error = errno;
        unlink(path.c_str());
        close(opened);
        *place = path;
        return WinErrorFromErrno(error);
      }
    }
    if (opened < 0) return UnusableLockFile(path, nullptr, errno, place);
    struct stat info {};
    if (fstat(opened, &info) != 0) {
      const int error = errno;
      close(opened);
      return UnusableLockFile(path, nullptr, error, place);
    }
    if (!S_ISREG(info.st_mode)) {
      close(opened);
      return UnusableLockFile(path, &info, 0, place);
    }
    *file = opened;
    return ERROR_SUCCESS;
  }
}

// Whether the path still names the open file.
bool StillNamed(int file, const std::string& path) {
  struct stat held {}, named {};
  return fstat(file, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Removes the lock files that nobody holds and this user may remove: what
// jobs killed while they held their port left. Each goes locked, as a job
// lets go of its own.
void RemoveUnheldLockFiles() {
  DIR* folder = opendir(kSharedObjectFolder);
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    if (std::string_view(entry->d_name).substr(0, kLockFilePrefix.size()) != kLockFilePrefix) continue;
    const std::string path = std::string(kSharedObjectFolder) + "/" + entry->d_name;
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) continue;
    struct stat info {};
    if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && flock(file, LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(file, path)) {
      unlink(path.c_str());
    }
    close(file);
  }
  closedir(folder);
}

}  // namespace

std::string CPortLock::LockFilePath(const std::string& port, bool command) {
  return std::string(kSharedObjectFolder) + "/" + std::string(kLockFilePrefix) + PortIdentity(port, command);
}

CPortLock::~CPortLock() {
  if (m_file < 0) return;
  // The lock file goes as the lock is let go, so that the folder keeps no
  // file of every port ever printed to; a job that waits on it meanwhile
  // finds it gone once it has the lock, and takes the port's next file.
  // (Only the file's maker may remove it from the sticky folder: another
  // user's job leaves it for the next.)
  unlink(m_path.c_str());
  close(m_file);
}

DWORD CPortLock::Acquire(const std::string& port, bool command, const std::function<bool()>& wanted,
                         std::string* place) {
  RemoveUnheldLockFiles();
  const std::string path = LockFilePath(port, command);
  for (;;) {
    int file = -1;
    if (const DWORD error = OpenLockFile(path, &file, place); error != ERROR_SUCCESS) return error;
    while (flock(file, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error != EWOULDBLOCK || !wanted()) {
        close(file);
        if (error == EWOULDBLOCK) return ERROR_PRINT_CANCELLED;
        *place = path;
        return WinErrorFromErrno(error);
      }
      Sleep(kWaitStepMs);
    }
    if (StillNamed(file, path)) {
      m_file = file;
      m_path = path;
      break;
    }
    // The job before removed the file as it let go: the port is locked by
    // the file that has its name now.
    close(file);
  }
  // A job cancelled as the port came free is no more to send.
  return wanted() ? ERROR_SUCCESS : ERROR_PRINT_CANCELLED;
}
