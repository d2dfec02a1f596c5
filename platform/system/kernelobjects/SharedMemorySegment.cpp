#include "platform/system/kernelobjects/SharedMemorySegment.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/NodeInWords.h"

namespace {

constexpr off_t kGuardByte = 0;
constexpr off_t kHolderByte = 1;
constexpr off_t kOwnerByte = 2;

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

// The file of a named object in the shared-object folder.
std::string FileOf(const std::string& posixName) { return kSharedObjectFolder + posixName; }

// Whether a named object's file is this user's to use. The folder is
// every user's to make files in, so a name there may be another user's:
// one planted to be written into, read or held by us. It is never used,
// whatever it holds, and never changed.
bool Owned(const struct stat& node) { return S_ISREG(node.st_mode) && node.st_uid == geteuid(); }

// Why the named object's file, which is there, is not this user's to use;
// empty when it is. `refused` is the error of an open the system refused
// (it refuses to open another user's file there, with
// fs.protected_regular), or 0 when it was opened.
std::string UnownedReason(const std::string& file, const struct stat& node, int refused) {
  if (Owned(node)) return {};
  const std::string object = "the shared object " + file;
  if (!S_ISREG(node.st_mode)) return object + " " + NotAPlainFileInWords(node);
  const std::string reason =
      object + " belongs to the user " + UserNameOf(node.st_uid) + ", not to " + UserNameOf(geteuid());
  return refused == 0 ? reason : reason + ": " + std::strerror(refused);
}

// Sizes a new object with every page of it taken from the file system at
// once (a memory file system hands out a page only when it is touched,
// unless asked first): 0, or the errno value of the failure.
int SizeWithRoom(int fd, std::size_t size) {
  int error;
  do {
    error = posix_fallocate(fd, 0, static_cast<off_t>(size));
  } while (error == EINTR);
  return error;
}

}  // namespace

CSharedMemorySegment::CSharedMemorySegment(int fd, std::string posixName, std::size_t size, void* base)
    : m_fd(fd), m_name(std::move(posixName)), m_size(size), m_base(base) {}

std::unique_ptr<CSharedMemorySegment> CSharedMemorySegment::OpenNamed(const std::string& posixName, std::size_t size,
                                                                      Disposition disposition,
                                                                      const std::function<void(void*)>& initialise,
                                                                      bool* created) {
  if (created) *created = false;
  const bool mayCreate = disposition == Disposition::CreateOrOpen;
  for (;;) {
    const int fd =
        shm_open(posixName.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | (mayCreate ? O_CREAT : 0), 0600);
    if (fd < 0) {
      const int error = errno;
      // A name that another user's file holds (which the system may refuse
      // to open) or that is no plain file (a folder, a link) is told as
      // what it is, not as a want of room in the folder.
      struct stat named {};
      if (lstat(FileOf(posixName).c_str(), &named) == 0 && (error == EACCES || !S_ISREG(named.st_mode))) {
        if (std::string reason = UnownedReason(FileOf(posixName), named, error); !reason.empty()) {
          SetLastErrorAt(ERROR_LOCK_FAILED, reason);
          return nullptr;
        }
      }
      errno = error;
      // A name that could not be made for want of room (no inode left) is
      // the folder's failure, any other the object's (no file number left);
      // one that is not there is only missing.
      if (mayCreate) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        SetLastErrorAt(WinErrorFromErrno(errno), full ? std::string(kSharedObjectFolder) : FileOf(posixName));
      } else {
        SetLastError(WinErrorFromErrno(errno));
      }
      return nullptr;
    }
    auto fail = [&](DWORD error) -> std::unique_ptr<CSharedMemorySegment> {
      close(fd);
      SetLastError(error);
      return nullptr;
    };
    struct stat info {};
    if (fstat(fd, &info) != 0) return fail(WinErrorFromErrno(errno));
    // Looked at before anything else: another user's file is not locked,
    // waited on, sized or mapped.
    if (std::string reason = UnownedReason(FileOf(posixName), info, 0); !reason.empty()) {
      close(fd);
      SetLastErrorAt(ERROR_LOCK_FAILED, reason);
      return nullptr;
    }
    if (!SetLock(fd, F_WRLCK, kGuardByte, true)) return fail(WinErrorFromErrno(errno));
    if (fstat(fd, &info) != 0) return fail(WinErrorFromErrno(errno));
    if (info.st_nlink == 0) {  // the last holder unlinked it while we waited
      close(fd);
      continue;
    }
    bool isNew = info.st_size == 0;
    if (isNew && disposition == Disposition::OpenExisting) return fail(ERROR_FILE_NOT_FOUND);  // still being made
    const std::size_t length = isNew ? size : static_cast<std::size_t>(info.st_size);
    if (length == 0) return fail(ERROR_INVALID_PARAMETER);
    // A new object that cannot be made whole goes again, its name with it
    // (nobody else holds it, and every opener waits on the guard byte).
    auto unmake = [&](int error, const char* place) -> std::unique_ptr<CSharedMemorySegment> {
      shm_unlink(posixName.c_str());
      close(fd);
      SetLastErrorAt(WinErrorFromErrno(error), place);
      return nullptr;
    };
    if (isNew) {
      if (const int error = SizeWithRoom(fd, length); error != 0) return unmake(error, kSharedObjectFolder);
    }
    void* base = MapWhole(fd, length);
    if (!base) return isNew ? unmake(errno, "") : fail(WinErrorFromErrno(errno));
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
  DIR* folder = opendir(kSharedObjectFolder);
  if (!folder) return;
  const std::string prefix = posixPrefix.substr(posixPrefix.rfind('/') + 1);
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const int fd = shm_open(("/" + name).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) continue;
    // Only this user's objects, and of them not one being opened or
    // closed right now (someone's: passed by). Otherwise no lock on the
    // holder byte means no process holds it.
    struct stat info {};
    if (fstat(fd, &info) == 0 && Owned(info) &&
        SetLock(fd, F_WRLCK, kGuardByte, false) && fstat(fd, &info) == 0 && info.st_nlink != 0 &&
        SetLock(fd, F_WRLCK, kHolderByte, false)) {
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
  if (fd < 0) {
    SetLastError(WinErrorFromErrno(errno));
    return nullptr;
  }
  if (const int error = SizeWithRoom(fd, size); error != 0) {
    SetLastError(WinErrorFromErrno(error));
    close(fd);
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

bool CSharedMemorySegment::TryTakeOwnerLock() const {
  errno = 0;
  if (SetLock(m_fd, F_WRLCK, kOwnerByte, false)) return true;
  if (errno == EAGAIN || errno == EACCES) errno = 0;
  return false;
}

void CSharedMemorySegment::DropOwnerLock() const { SetLock(m_fd, F_UNLCK, kOwnerByte, false); }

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
