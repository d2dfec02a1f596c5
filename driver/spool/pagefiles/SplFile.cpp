/*
 * Gives file access by POSIX descriptor to callers that use UTF-16 paths and Windows-style error
 * codes. An open or create call hands back an object holding the descriptor, and reads and writes
 * then name their own offsets, so no file position is shared between calls. A system call that
 * fails leaves its reason in errno, which is turned into the thread's last error before false or a
 * failure value is returned.
 */
#include "driver/spool/pagefiles/SplFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/base/types/WinError.h"

namespace {

// Must run straight after the failed call, before anything else can change errno.
bool Fail() {
  SetLastError(WinErrorFromErrno(errno));
  return false;
}

}  // namespace

std::string SplNativePath(const WString& path) { return Utf16ToUtf8(path); }

bool SplRemoveFile(const WString& path) { return unlink(SplNativePath(path).c_str()) == 0 || Fail(); }

// Ownership moves: the old descriptor is closed and the source is left at -1, so one descriptor is
// not closed twice.
SplFile& SplFile::operator=(SplFile&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

bool SplFile::OpenWith(const WString& path, int flags, SplFile* file) {
  // A symbolic link as the last part of the path makes the open fail; the 0600 mode counts only
  // when O_CREAT makes a new file.
  const int fd = open(SplNativePath(path).c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Fail();
  *file = SplFile(fd);
  return true;
}

bool SplFile::CreateTemp(const WString& folder, const WCHAR* prefix, SplFile* file, WString* path) {
  // The whole prefix is kept (it may say which process made the file), so
  // the name is made here rather than by the system's 3-letter temp names.
  unsigned start = 0;
  if (getrandom(&start, sizeof(start), 0) != sizeof(start)) start = static_cast<unsigned>(getpid());
  const std::string base = SplNativePath(folder) + "/" + Utf16ToUtf8(prefix);
  for (unsigned attempt = 0; attempt < 0xFFFF; ++attempt) {
    char number[8];
    // The number stays within 1 to FFFF and wraps: a start of 0xFFFE gives FFFF, then 1.
    std::snprintf(number, sizeof(number), "%X", (start + attempt) % 0xFFFF + 1);
    const std::string name = base + number + ".tmp";
    // O_EXCL makes the test for a free name and the creation one step, so two processes cannot
    // both get the same file.
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      *path = Utf8ToUtf16(name);
      *file = SplFile(fd);
      return true;
    }
    if (errno != EEXIST) return Fail();
  }
  errno = EEXIST;
  return Fail();
}

bool SplFile::CreateAlways(const WString& path, SplFile* file) {
  SplFile opened;
  // O_TRUNC is left out so that the old content is still there if the mode check below fails.
  if (!OpenWith(path, O_RDWR | O_CREAT, &opened)) return false;
  // A file that was there keeps its mode through the open: it is made its
  // user's alone, as a new one is, before anything of it is changed.
  struct stat info {};
  if (fstat(opened.m_fd, &info) != 0) return Fail();
  if (S_ISREG(info.st_mode)) {
    // A mode of 0644 has 044 for others and becomes 0600; 0400 is left as it is.
    if ((info.st_mode & 077) != 0 && fchmod(opened.m_fd, info.st_mode & 0600) != 0) return Fail();
    if (ftruncate(opened.m_fd, 0) != 0) return Fail();
  }
  *file = std::move(opened);
  return true;
}

bool SplFile::OpenExisting(const WString& path, bool write, SplFile* file) {
  return OpenWith(path, write ? O_RDWR : O_RDONLY, file);
}

void SplFile::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

// Succeeds only with the full count; on failure the buffer may already be partly filled.
bool SplFile::ReadAt(std::uint64_t offset, void* data, std::size_t bytes) const {
  auto* at = static_cast<BYTE*>(data);
  for (std::size_t done = 0; done < bytes;) {
    const ssize_t got = pread(m_fd, at + done, bytes - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // End of file sets no errno, so a short file would otherwise report a stale error.
      if (got == 0) errno = EIO;
      return Fail();
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool SplFile::WriteAt(std::uint64_t offset, const void* data, std::size_t bytes) const {
  const auto* at = static_cast<const BYTE*>(data);
  for (std::size_t done = 0; done < bytes;) {
    const ssize_t put = pwrite(m_fd, at + done, bytes - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Fail();
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool SplFile::Append(const void* data, std::size_t bytes) const {
  const std::uint64_t size = Size();
  // UINT64_MAX is the failure mark of Size, since 0 is a valid size, and must not be used as an
  // offset.
  return size != UINT64_MAX && WriteAt(size, data, bytes);
}

std::uint64_t SplFile::Size() const {
  struct stat info {};
  if (fstat(m_fd, &info) != 0) {
    Fail();
    return UINT64_MAX;
  }
  return static_cast<std::uint64_t>(info.st_size);
}
