#include "platform/system/files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/types/WinError.h"

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ResolvedPath(const std::string& path) {
  if (char resolved[PATH_MAX]; realpath(path.c_str(), resolved)) return resolved;
  return path;
}

// The temporary names of replacements: "<name>.~" is followed by the
// writer's process id, a dot and mkstemp's six letters. A name too long to
// take that suffix within the folder's limit on names is cut, whole
// characters at a time, so that every name the file system takes can be
// replaced.
constexpr std::string_view kTemporaryMark = ".~";
constexpr std::size_t kUniqueLetters = 6;
constexpr std::size_t kLongestPid = 9;

// The longest name, in bytes, the folder takes.
std::size_t LongestName(const std::string& folderPath) {
  const long longest = pathconf(folderPath.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

std::string TemporarySuffix(pid_t pid) {
  return std::string(kTemporaryMark) + std::to_string(pid) + "." + std::string(kUniqueLetters, 'X');
}

// The part of the target's name that leads its temporary names: the whole
// name, or as much of it as leaves room for the suffix, cut before a
// character's first byte (names are UTF-8 here), never to nothing.
std::string_view TemporaryLead(std::string_view base, std::size_t suffixLength, std::size_t longest) {
  if (base.size() + suffixLength <= longest) return base;
  std::size_t length = longest > suffixLength ? longest - suffixLength : 0;
  while (length > 0 && (static_cast<unsigned char>(base[length]) & 0xC0) == 0x80) --length;
  return base.substr(0, std::max<std::size_t>(length, 1));
}

// Whether the name is a temporary name of the target named `base` (of any
// target when `base` is empty) in a folder whose names are at most
// `longest` bytes.
bool IsTemporaryName(std::string_view name, std::string_view base, std::size_t longest) {
  const std::string_view whole = name;
  if (name.size() < kUniqueLetters + 1) return false;
  const std::string_view letters = name.substr(name.size() - kUniqueLetters);
  for (char letter : letters) {
    if (!std::isalnum(static_cast<unsigned char>(letter))) return false;
  }
  name.remove_suffix(kUniqueLetters);
  if (name.back() != '.') return false;
  name.remove_suffix(1);
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view digits = name.substr(mark + kTemporaryMark.size());
  if (digits.empty() || digits.size() > kLongestPid) return false;
  if (!base.empty() && name.substr(0, mark) != TemporaryLead(base, whole.size() - mark, longest)) return false;
  for (char digit : digits) {
    if (!std::isdigit(static_cast<unsigned char>(digit))) return false;
  }
  return true;
}

// A lock of the whole file, of this open file description, which closing
// another descriptor of the file never lets go; false with errno set.
bool Lock(int file, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(file, F_OFD_SETLK, &lock) == 0;
}

// Whether the name in the folder names the file open as `file`.
bool Names(int folder, const char* name, int file) {
  struct stat held {}, named {};
  return fstat(file, &held) == 0 && fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Removes the regular files of `folder` that are temporary names of `base`
// (of any target when `base` is empty) whose writer has ended: whose read
// lock this process can take. The lock is held as the name goes, so that a
// writer that has not yet locked its file this moment finds it taken and
// makes another. One this process may not read, another user's, may be
// being written: it stays.
void RemoveStaleTemporaries(const std::string& folderPath, std::string_view base) {
  DIR* folder = opendir(folderPath.c_str());
  if (!folder) return;
  const int folderFd = dirfd(folder);
  const std::size_t longest = LongestName(folderPath);
  while (const dirent* entry = readdir(folder)) {
    if (!IsTemporaryName(entry->d_name, base, longest)) continue;
    const int file = openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) continue;
    struct stat info {};
    if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && Lock(file, F_RDLCK) &&
        Names(folderFd, entry->d_name, file)) {
      unlinkat(folderFd, entry->d_name, 0);
    }
    close(file);
  }
  closedir(folder);
}

}  // namespace

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

DWORD FileReplacement::Fail(int error, const std::string& step) {
  m_errno = error;
  m_step = step;
  return WinErrorFromErrno(error);
}

DWORD FileReplacement::Begin(const std::string& path, mode_t newFileMode, ReplacedFileMode replacedMode) {
  Abandon();
  m_errno = 0;
  m_step.clear();
  // An empty name names no file, as the system says of it, before the
  // folder it would be joined to (the current one) is touched.
  if (path.empty()) return Fail(ENOENT, "cannot replace a file of no name");
  const std::string target = ResolvedPath(path);
  const std::string beside = "cannot make a temporary file beside " + target;
  // Saves killed half-way left their temporary files in this folder, this
  // target's or another's; each goes once its writer has ended.
  RemoveStaleTemporaries(FolderOf(target), {});

  // A name the folder cannot hold is refused as the file system refuses it,
  // before anything is written.
  const std::string folder = FolderOf(target);
  const std::string name = target.substr(target.find_last_of('/') + 1);
  const std::size_t longest = LongestName(folder);
  if (name.size() > longest) return Fail(ENAMETOOLONG, beside);

  mode_t mode = newFileMode;
  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  // Windows answers access denied for a folder or device in the way.
  if (exists && !S_ISREG(existing.st_mode)) {
    return Fail(S_ISDIR(existing.st_mode) ? EISDIR : EACCES, "cannot replace " + target);
  }
  if (exists && replacedMode == ReplacedFileMode::Kept) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  // Never hand a file to everyone for writing, whatever the old mode said.
  mode &= ~static_cast<mode_t>(S_IWOTH);

  const std::string suffix = TemporarySuffix(getpid());
  const std::string lead = target.substr(0, target.size() - name.size()) +
                           std::string(TemporaryLead(name, suffix.size(), longest));
  std::vector<char> temporary(lead.begin(), lead.end());
  temporary.insert(temporary.end(), suffix.begin(), suffix.end());
  temporary.push_back('\0');
  // Held locked from its making on; a process that took it for a stale
  // one meanwhile (before it was locked) removes it, and another is made.
  const std::string folderPath = FolderOf(target);
  const int folderFd = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return Fail(errno, beside);
  for (;;) {
    std::vector<char> name = temporary;
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      close(folderFd);
      return Fail(error, beside);
    }
    const char* leaf = std::strrchr(name.data(), '/') ? std::strrchr(name.data(), '/') + 1 : name.data();
    const bool locked = Lock(fd, F_WRLCK);
    if (!locked && errno != EAGAIN && errno != EACCES) {
      const int error = errno;
      unlink(name.data());
      close(fd);
      close(folderFd);
      return Fail(error, "cannot lock the temporary file " + std::string(name.data()));
    }
    if (!locked || !Names(folderFd, leaf, fd)) {
      close(fd);
      continue;
    }
    close(folderFd);
    if (fchmod(fd, mode) != 0) {
      const int error = errno;
      unlink(name.data());
      close(fd);
      return Fail(error, "cannot give the temporary file " + std::string(name.data()) + " its mode");
    }
    m_target = target;
    m_temporary = name.data();
    m_held = fd;
    return ERROR_SUCCESS;
  }
}

DWORD FileReplacement::Commit() {
  if (m_temporary.empty()) return ERROR_INVALID_FUNCTION;
  if (rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    const int error = errno;
    const std::string step = "cannot rename the temporary file " + m_temporary + " over " + m_target;
    Abandon();
    return Fail(error, step);
  }
  m_temporary.clear();
  Abandon();
  // The rename itself must reach the disk too.
  if (const int folder = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return ERROR_SUCCESS;
}

void RemoveStaleReplacements(const std::string& path) {
  const std::string target = ResolvedPath(path);
  const std::size_t slash = target.find_last_of('/');
  RemoveStaleTemporaries(FolderOf(target), slash == std::string::npos ? target : target.substr(slash + 1));
}

void FileReplacement::Abandon() {
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
  if (m_held >= 0) close(m_held);
  m_held = -1;
}

int ReplaceFileContentsErrno(const std::string& path, std::string_view bytes, mode_t newFileMode) {
  FileReplacement replacement;
  if (replacement.Begin(path, newFileMode) != ERROR_SUCCESS) return replacement.LastErrno();
  const int fd = open(replacement.TemporaryPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return error;
  return replacement.Commit() == ERROR_SUCCESS ? 0 : replacement.LastErrno();
}

DWORD ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t newFileMode) {
  return WinErrorFromErrno(ReplaceFileContentsErrno(path, bytes, newFileMode));
}
