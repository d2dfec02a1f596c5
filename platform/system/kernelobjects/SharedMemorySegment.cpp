#include "platform/system/kernelobjects/SharedMemorySegment.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/types/WinError.h"

namespace {

constexpr off_t kGuardByte = 0;
constexpr off_t kHolderByte = 1;

bool SetLock(int fd, short type, off_t byte, bool block) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  int rc;
  do {
    rc = fcntl(fd, block ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR && block);
  return rc == 0;
}

void* MapWhole(int fd, std::size_t size) {
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return base == MAP_FAILED ? nullptr : base;
}

}  // namespace

CSharedMemorySegment::CSharedMemorySegment(int fd, std::string posixName, std::size_t size, void* base)
    : m_fd(fd), m_name(std::move(posixName)), m_size(size), m_base(base) {}

std::unique_ptr<CSharedMemorySegment> CSharedMemorySegment::OpenNamed(const std::string& posixName, std::size_t size,
                                                                      Disposition disposition,
                                                                      const std::function<void(void*)>& initialise,
                                                                      bool* created) {
  if (created) *created = false;
  for (;;) {
    const int flags = O_RDWR | O_CLOEXEC | (disposition == Disposition::CreateOrOpen ? O_CREAT : 0);
    const int fd = shm_open(posixName.c_str(), flags, 0600);
    if (fd < 0) {
      SetLastError(WinErrorFromErrno(errno));
      return nullptr;
    }
    auto fail = [&](DWORD error) -> std::unique_ptr<CSharedMemorySegment> {
      close(fd);
      SetLastError(error);
      return nullptr;
    };
    if (!SetLock(fd, F_WRLCK, kGuardByte, true)) return fail(WinErrorFromErrno(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0) return fail(WinErrorFromErrno(errno));
    if (info.st_nlink == 0) {  // the last holder unlinked it while we waited
      close(fd);
      continue;
    }
    bool isNew = info.st_size == 0;
    if (isNew && disposition == Disposition::OpenExisting) return fail(ERROR_FILE_NOT_FOUND);  // still being made
    const std::size_t length = isNew ? size : static_cast<std::size_t>(info.st_size);
    if (length == 0) return fail(ERROR_INVALID_PARAMETER);
    if (isNew && ftruncate(fd, static_cast<off_t>(length)) != 0) return fail(WinErrorFromErrno(errno));
    void* base = MapWhole(fd, length);
    if (!base) return fail(WinErrorFromErrno(errno));
    if (isNew && initialise) initialise(base);
    SetLock(fd, F_RDLCK, kHolderByte, true);
    SetLock(fd, F_UNLCK, kGuardByte, false);
    if (created) *created = isNew;
    SetLastError(ERROR_SUCCESS);
    return std::unique_ptr<CSharedMemorySegment>(new CSharedMemorySegment(fd, posixName, length, base));
  }
}

void CSharedMemorySegment::RemoveUnheld(const std::string& posixPrefix) {
  // Named objects are the files of /dev/shm, their names without the '/'.
  DIR* folder = opendir("/dev/shm");
  if (!folder) return;
  const std::string prefix = posixPrefix.substr(posixPrefix.rfind('/') + 1);
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) continue;
    // An object being opened or closed right now is someone's: passed by.
    // Otherwise no lock on the holder byte means no process holds it.
    struct stat info {};
    if (SetLock(fd, F_WRLCK, kGuardByte, false) && fstat(fd, &info) == 0 && info.st_nlink != 0 &&
        info.st_uid == getuid() && SetLock(fd, F_WRLCK, kHolderByte, false)) {
      shm_unlink(("/" + name).c_str());
    }
    close(fd);
  }
  closedir(folder);
}

std::unique_ptr<CSharedMemorySegment> CSharedMemorySegment::CreateAnonymous(std::size_t size) {
  if (size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int fd = memfd_create("kavelo-anonymous", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
    SetLastError(WinErrorFromErrno(errno));
    if (fd >= 0) close(fd);
    return nullptr;
  }
  void* base = MapWhole(fd, size);
  if (!base) {
    SetLastError(WinErrorFromErrno(errno));
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<CSharedMemorySegment>(new CSharedMemorySegment(fd, std::string(), size, base));
}

CSharedMemorySegment::~CSharedMemorySegment() {
  munmap(m_base, m_size);
  if (!m_name.empty()) {
    SetLock(m_fd, F_WRLCK, kGuardByte, true);
    SetLock(m_fd, F_UNLCK, kHolderByte, false);
    // Nobody else holds byte 1: we were the last holder.
    if (SetLock(m_fd, F_WRLCK, kHolderByte, false)) shm_unlink(m_name.c_str());
  }
  close(m_fd);  // drops every lock of this description
}
