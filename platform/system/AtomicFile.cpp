/*
 * Replaces a file so that readers find either the old contents or the new, not a mixture. Begin
 * makes an empty temporary beside the target with its final mode, the caller fills it through
 * TemporaryPath, and Commit renames it over the target, while Abandon deletes it.
 * ReplaceFileContents runs these steps in order for bytes held in memory.
 */
#include "platform/system/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/base/WinError.h"

namespace {

// "a.ini" gives ".", "/a.ini" gives "/" and "/etc/a.ini" gives "/etc".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

DWORD WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return WinErrorFromErrno(errno);
    }
    // One write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD FileReplacement::Begin(const std::string& path, mode_t newFileMode) {
  Abandon();
  std::string target = path;
  // Follows a symbolic link, so that the rename replaces the file it leads to and not the link. A
  // path that does not exist yet stays as given.
  if (char resolved[PATH_MAX]; realpath(path.c_str(), resolved)) target = resolved;

  mode_t mode = newFileMode;
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) return ERROR_ACCESS_DENIED;
    mode = existing.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so it is put back at once. A mode of 0666 with mask
    // 022 becomes 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  // Never hand a file to everyone for writing, whatever the old mode said.
  mode &= ~static_cast<mode_t>(S_IWOTH);

  // The temporary sits in the target's folder because rename cannot cross file systems.
  std::vector<char> temporary(target.begin(), target.end());
  const std::string suffix = ".XXXXXX";
  temporary.insert(temporary.end(), suffix.begin(), suffix.end());
  temporary.push_back('\0');
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return WinErrorFromErrno(errno);
  DWORD error = fchmod(fd, mode) == 0 ? ERROR_SUCCESS : WinErrorFromErrno(errno);
  if (close(fd) != 0 && error == ERROR_SUCCESS) error = WinErrorFromErrno(errno);
  if (error != ERROR_SUCCESS) {
    unlink(temporary.data());
    return error;
  }
  m_target = target;
  m_temporary = temporary.data();
  return ERROR_SUCCESS;
}

DWORD FileReplacement::Commit() {
  if (m_temporary.empty()) return ERROR_INVALID_FUNCTION;
  if (rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    // Taken before Abandon, whose unlink may change errno.
    const DWORD error = WinErrorFromErrno(errno);
    Abandon();
    return error;
  }
  m_temporary.clear();
  // The rename itself must reach the disk too.
  if (const int folder = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return ERROR_SUCCESS;
}

void FileReplacement::Abandon() {
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
}

DWORD ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t newFileMode) {
  FileReplacement replacement;
  if (const DWORD error = replacement.Begin(path, newFileMode); error != ERROR_SUCCESS) return error;
  const int fd = open(replacement.TemporaryPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return WinErrorFromErrno(errno);
  DWORD error = WriteAll(fd, bytes);
  // The bytes must be on disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (error == ERROR_SUCCESS && fsync(fd) != 0) error = WinErrorFromErrno(errno);
  if (close(fd) != 0 && error == ERROR_SUCCESS) error = WinErrorFromErrno(errno);
  return error == ERROR_SUCCESS ? replacement.Commit() : error;
}
