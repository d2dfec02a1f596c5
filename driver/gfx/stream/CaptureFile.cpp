/*
 * Wraps POSIX descriptors in heap-allocated handles and reports failures the Windows way, as FALSE
 * or null with the last error translated from errno. Reads and writes name their offset and loop
 * until the whole length is done, so they neither use nor move the file position. Appending looks
 * up the size and writes there.
 */
#include "driver/gfx/stream/CaptureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/types/WinError.h"

namespace {

// A capture handle is the address of one of these.
struct CaptureFileHandle {
  int fd;
};

// A null handle becomes descriptor -1, which the system calls refuse with an errno that Fail can
// translate.
int Descriptor(HANDLE file) { return file ? static_cast<CaptureFileHandle*>(file)->fd : -1; }

BOOL Fail() {
  SetLastError(WinErrorFromErrno(errno));
  return FALSE;
}

}  // namespace

HANDLE CaptureFileCreate(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Fail();
    return nullptr;
  }
  return new CaptureFileHandle{fd};
}

HANDLE CaptureFileOpen(const std::string& path) {
  // Unlike creation, this needs an existing file, keeps its contents and refuses a symbolic link
  // as the last part of the path.
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    Fail();
    return nullptr;
  }
  return new CaptureFileHandle{fd};
}

// The handle is freed even when close reports an error, so it must not be used or closed again.
BOOL CaptureFileClose(HANDLE file) {
  if (!file) return FALSE;
  auto* handle = static_cast<CaptureFileHandle*>(file);
  const int result = close(handle->fd);
  delete handle;
  return result == 0 ? TRUE : Fail();
}

BOOL CaptureFileReadAt(HANDLE file, DWORD offset, void* data, DWORD bytes) {
  auto* at = static_cast<BYTE*>(data);
  for (DWORD done = 0; done < bytes;) {
    const ssize_t got = pread(Descriptor(file), at + done, bytes - done, static_cast<off_t>(offset) + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // End of file leaves errno untouched, so a short file needs an error of its own here.
      if (got == 0) errno = EIO;
      return Fail();
    }
    done += static_cast<DWORD>(got);
  }
  return TRUE;
}

BOOL CaptureFileWriteAt(HANDLE file, DWORD offset, const void* data, DWORD bytes) {
  const auto* at = static_cast<const BYTE*>(data);
  for (DWORD done = 0; done < bytes;) {
    const ssize_t put = pwrite(Descriptor(file), at + done, bytes - done, static_cast<off_t>(offset) + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Fail();
    done += static_cast<DWORD>(put);
  }
  return TRUE;
}

BOOL CaptureFileSize(HANDLE file, ULONGLONG* size) {
  struct stat info {};
  if (fstat(Descriptor(file), &info) != 0) return Fail();
  *size = static_cast<ULONGLONG>(info.st_size);
  return TRUE;
}

BOOL CaptureFileAppend(HANDLE file, const void* data, DWORD bytes) {
  struct stat info {};
  if (fstat(Descriptor(file), &info) != 0) return Fail();
  return CaptureFileWriteAt(file, static_cast<DWORD>(info.st_size), data, bytes);
}
