/*
 * Puts the framework's file class on top of a POSIX descriptor. Open turns the mode and share
 * flags into open flags and an flock lock, and reports failure through its result and pError; the
 * later operations throw a CFileException built from errno instead. m_fd is negative while no file
 * is open, and closing or aborting brings it back there. Close reports an error, Abort swallows
 * it.
 */
#include "platform/framework/files/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/base/types/WinError.h"
#include "platform/framework/files/FileException.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

CString AbsolutePath(LPCSTR path) {
  if (path[0] == '/') return CString(path);
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return CString(path);
  CString full(cwd);
  if (full.Right(1) != "/") full += '/';
  return full + path;
}

int OpenFlagsToPosix(UINT nOpenFlags) {
  // O_CLOEXEC keeps the descriptor, and the lock held through it, out of programs this process
  // starts.
  int flags = O_CLOEXEC;
  switch (nOpenFlags & 3) {
    case CFile::modeWrite: flags |= O_WRONLY; break;
    case CFile::modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (nOpenFlags & CFile::modeCreate) {
    flags |= O_CREAT;
    // modeNoTruncate counts only together with modeCreate; without modeCreate, existing content is
    // kept anyway.
    if (!(nOpenFlags & CFile::modeNoTruncate)) flags |= O_TRUNC;
  }
  return flags;
}

}  // namespace

CFile::CFile() = default;

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  // Open leaves no descriptor behind on failure, so nothing leaks although the destructor does not
  // run for a throwing constructor.
  if (!Open(lpszFileName, nOpenFlags, &error)) error.ThrowCopy();
}

CFile::~CFile() {
  // Abort, since a destructor must not throw. Call Close first where a write error has to be
  // noticed.
  if (m_fd >= 0) Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // An object already holding a file refuses a second Open and keeps the first file.
  if (m_fd >= 0 || lpszFileName == nullptr || *lpszFileName == '\0') {
    if (pError != nullptr) {
      pError->m_cause = m_fd >= 0 ? CFileException::genericException : CFileException::badPath;
      pError->m_lOsError = static_cast<LONG>(ERROR_INVALID_PARAMETER);
      pError->m_strFileName = lpszFileName;
      pError->m_nErrno = 0;
    }
    return FALSE;
  }
  const CString path = AbsolutePath(lpszFileName);
  // O_TRUNC is applied only after the share lock is held, so a refused open
  // leaves the other opener's file whole.
  const int posixFlags = OpenFlagsToPosix(nOpenFlags);
  int fd = ::open(path, posixFlags & ~O_TRUNC, 0666);
  int err = fd < 0 ? errno : 0;
  // A folder opens for reading here but is no file to read.
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
  if (fd >= 0 && err == 0) {
    const UINT share = nOpenFlags & 0x70;
    int lock = 0;
    if (share == shareExclusive) lock = LOCK_EX;
    if (share == shareDenyWrite || share == shareDenyRead) lock = LOCK_SH;
    // LOCK_NB fails at once instead of waiting for the other opener. Shared locks coexist, so
    // several shareDenyWrite readers can open one file, while a shareExclusive opener gets EBUSY.
    // The lock is advisory: it binds only openers that use flock too.
    if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0) {
      err = errno == EWOULDBLOCK ? EBUSY : errno;
    } else if ((posixFlags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
      err = errno;
    }
  }
  // Closing also gives up a lock already taken. The cause is in err, because close may change
  // errno.
  if (fd >= 0 && err != 0) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    if (pError != nullptr) {
      pError->m_cause = err == EBUSY ? CFileException::sharingViolation : CFileException::ErrnoToException(err);
      pError->m_lOsError = static_cast<LONG>(WinErrorFromErrno(err));
      pError->m_strFileName = lpszFileName;
      pError->m_nErrno = err;
    }
    return FALSE;
  }
  m_fd = fd;
  m_strFileName = path;
  return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  auto* out = static_cast<char*>(lpBuf);
  UINT done = 0;
  // One read may return fewer bytes than asked, so the loop goes on until the count is met or the
  // file ends. Asking for 10 bytes with 4 left reads 4, then 0, and returns 4.
  while (done < nCount) {
    const ssize_t n = ::read(m_fd, out + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  const auto* in = static_cast<const char*>(lpBuf);
  UINT done = 0;
  while (done < nCount) {
    const ssize_t n = ::write(m_fd, in + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    // Zero bytes written is taken as a full disk; otherwise the loop would never end.
    if (n == 0) ThrowErrno(ENOSPC);
    done += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  const int whence = nFrom == end ? SEEK_END : (nFrom == current ? SEEK_CUR : SEEK_SET);
  const off_t at = ::lseek(m_fd, static_cast<off_t>(lOff), whence);
  if (at < 0) {
    // EINVAL is how lseek refuses, for instance, a position before the start of the file.
    if (errno == EINVAL) AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(ERROR_INVALID_PARAMETER), m_strFileName);
    ThrowErrno(errno);
  }
  return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  // Growing the file fills the new part with zeros; the current position does not move.
  if (::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) ThrowErrno(errno);
}

ULONGLONG CFile::GetPosition() const {
  const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
  if (at < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(at);
}

void CFile::Flush() {
  // EINVAL and EROFS mean the descriptor does not support syncing, which is not a lost write. A
  // closed file is skipped.
  if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
  const int fd = m_fd;
  // Cleared before close can fail, so the object counts as closed even when this throws, and a
  // later Abort does not close the descriptor twice.
  m_fd = -1;
  m_strFileName.Empty();
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const {
  const CString path = GetFilePath();
  return path.Mid(path.ReverseFind('/') + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  // A dot in first place is part of the name: ".profile" stays whole, while "a.tar.gz" gives
  // "a.tar".
  return dot > 0 ? name.Left(dot) : name;
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
  // An existing target is replaced. Both names must be on the same file system, or rename fails
  // and the exception names the old path.
  if (::rename(lpszOldName, lpszNewName) != 0) CFileException::ThrowErrno(errno, lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName) {
  if (::unlink(lpszFileName) != 0) CFileException::ThrowErrno(errno, lpszFileName);
}

void CFile::ThrowErrno(int nErrno) const { CFileException::ThrowErrno(nErrno, m_strFileName); }
