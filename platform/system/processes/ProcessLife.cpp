#include "platform/system/processes/ProcessLife.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"

namespace {

constexpr char kPrefix[] = "kavelo-life.";
constexpr std::size_t kKeyDigits = 16;
// Readable by every user, whose processes ask; writable by its maker.
constexpr mode_t kLifeFileMode = 0644;

std::string LifeFilePath(uid_t user, const std::string& key) {
  return std::string(kSharedObjectFolder) + "/" + kPrefix + std::to_string(user) + "." + key;
}

// A lock of the whole file, of this open file description (never let go
// by closing another descriptor of the file); false with errno set.
bool Lock(int file, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(file, F_OFD_SETLK, &lock) == 0;
}

// Whether `path` names the file open as `file`.
bool Names(const std::string& path, int file) {
  struct stat held {}, named {};
  return fstat(file, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

std::string NewKey() {
  unsigned long long random = 0;
  if (getrandom(&random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random))) return {};
  char key[kKeyDigits + 1];
  std::snprintf(key, sizeof(key), "%016llX", random);
  return key;
}

// This process's life file, held for the life of the process: its
// descriptor is never closed, but in a child forked from it, which has a
// life of its own to make.
std::mutex g_lock;
int g_file = -1;
ProcessLife g_own;

// A process that ends by itself takes its life file with it; one killed
// leaves it to the next of its user's processes that removes ended ones.
void RemoveAtExit() {
  const std::lock_guard guard(g_lock);
  if (g_file < 0) return;
  const std::string path = LifeFilePath(g_own.user, g_own.key);
  if (Names(path, g_file)) unlink(path.c_str());
  close(g_file);
  g_file = -1;
  g_own = ProcessLife{};
}

void LockBeforeFork() { g_lock.lock(); }
void UnlockAfterFork() { g_lock.unlock(); }
void ForgetInChild() {
  // The parent holds the description still: the lock stays its.
  if (g_file >= 0) close(g_file);
  g_file = -1;
  g_own = ProcessLife{};
  g_lock.unlock();
}

// Makes and locks this process's life file: its descriptor, or -1 with the
// error and its place. A process of this user that removes ended life files
// may take one for ended between its making and its lock: it goes, and
// another is made.
int MakeLifeFile(ProcessLife* life, DWORD* error, std::string* place) {
  const uid_t user = geteuid();
  for (;;) {
    const std::string key = NewKey();
    if (key.empty()) {
      *error = WinErrorFromErrno(errno);
      *place = std::string("no key for a life file: ") + std::strerror(errno);
      return -1;
    }
    const std::string path = LifeFilePath(user, key);
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLifeFileMode);
    if (file < 0 && errno == EEXIST) continue;
    if (file < 0) {
      *error = LockFileMakingFailure(errno, "cannot make the life file " + path, place);
      return -1;
    }
    const bool locked = Lock(file, F_WRLCK);
    const int lockError = errno;
    if (locked && Names(path, file)) {
      if (fchmod(file, kLifeFileMode) == 0) {
        life->user = user;
        life->key = key;
        return file;
      }
      *error = LockFileMakingFailure(errno, "cannot give the life file " + path + " its mode", place);
      unlink(path.c_str());
      close(file);
      return -1;
    }
    // Taken for ended by a process that removes them (it held it, or has
    // removed it): that process sees to its name.
    if (locked || lockError == EAGAIN || lockError == EACCES) {
      close(file);
      continue;
    }
    unlink(path.c_str());
    close(file);
    *error = ERROR_LOCK_FAILED;
    *place = "the life file " + path + " cannot be locked: " + std::strerror(lockError);
    return -1;
  }
}

}  // namespace

ProcessLife ProcessLife::Own(DWORD* error, std::string* place) {
  static const bool registered =
      pthread_atfork(LockBeforeFork, UnlockAfterFork, ForgetInChild) == 0 && std::atexit(RemoveAtExit) == 0;
  (void)registered;
  const std::lock_guard guard(g_lock);
  if (g_file < 0) {
    DWORD failure = ERROR_SUCCESS;
    std::string where;
    ProcessLife made;
    g_file = MakeLifeFile(&made, &failure, &where);
    if (g_file < 0) {
      if (error) *error = failure;
      if (place) *place = where;
      return {};
    }
    g_own = made;
  }
  if (error) *error = ERROR_SUCCESS;
  return g_own;
}

bool ProcessLife::IsRunning() const {
  if (!IsKey(key)) return false;
  const std::string path = LifeFilePath(user, key);
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // Gone (or a link planted in its place): ended. Not to be looked at: it
  // may run.
  if (file < 0) return errno != ENOENT && errno != ELOOP;
  struct stat info {};
  const bool its = fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == user;
  const bool taken = its && Lock(file, F_RDLCK);
  close(file);
  // A read lock refused is the process's write lock, or a lock that could
  // not be asked for: it may run.
  return its && !taken;
}

std::string ProcessLife::Text() const { return std::to_string(user) + "." + key; }

bool ProcessLife::FromText(std::string_view text, ProcessLife* life) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 10 || !IsKey(text.substr(dot + 1))) return false;
  unsigned long long user = 0;
  for (const char digit : text.substr(0, dot)) {
    if (digit < '0' || digit > '9') return false;
    user = user * 10 + static_cast<unsigned long long>(digit - '0');
  }
  if (user > static_cast<uid_t>(-1)) return false;
  life->user = static_cast<uid_t>(user);
  life->key = std::string(text.substr(dot + 1));
  return true;
}

bool ProcessLife::IsKey(std::string_view text) {
  if (text.size() != kKeyDigits) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

void ProcessLife::RemoveEnded() {
  DIR* folder = opendir(kSharedObjectFolder);
  if (!folder) return;
  const std::string own = std::string(kPrefix) + std::to_string(geteuid()) + ".";
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.compare(0, own.size(), own) != 0 || !IsKey(std::string_view(name).substr(own.size()))) continue;
    const std::string path = std::string(kSharedObjectFolder) + "/" + name;
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) continue;
    // The read lock is held as the name goes, so that a maker that has
    // not yet locked its file this moment finds it taken and makes another.
    struct stat info {};
    if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && Lock(file, F_RDLCK) &&
        Names(path, file)) {
      unlink(path.c_str());
    }
    close(file);
  }
  closedir(folder);
}

bool ProcessLife::OwnFileStem(std::string_view prefix, std::string* stem) {
  DWORD error = ERROR_SUCCESS;
  std::string place;
  const ProcessLife self = Own(&error, &place);
  if (self.key.empty()) {
    SetLastErrorAt(error, place);
    return false;
  }
  *stem = std::string(prefix) + self.key + "s";
  return true;
}

bool ProcessLife::MakerOfFile(std::string_view name, std::string_view prefix, ProcessLife* maker) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() <= prefix.size() + kKeyDigits + 1 + kEnd.size() || !name.starts_with(prefix) ||
      name[prefix.size() + kKeyDigits] != 's' || !name.ends_with(kEnd) ||
      !IsKey(name.substr(prefix.size(), kKeyDigits))) {
    return false;
  }
  // The stem's number: one to four upper-case hex digits, as the files are
  // made; a name with anything else there is not one of them.
  const std::string_view number =
      name.substr(prefix.size() + kKeyDigits + 1, name.size() - prefix.size() - kKeyDigits - 1 - kEnd.size());
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  if (number.size() > 4 || !std::all_of(number.begin(), number.end(), hex)) return false;
  maker->user = geteuid();
  maker->key = std::string(name.substr(prefix.size(), kKeyDigits));
  return true;
}
