/*
 * Gives the driver Win32-style file access on top of POSIX descriptors, and INI access through the
 * same file name. The methods that open a file go through OpenFile to OpenWithRules, which maps
 * access and creation values to open flags and turns sharing into a flock lock that lasts as long
 * as the descriptor. An object holds one name, one descriptor and the errno behind its last
 * failure. Two free functions convert text into global blocks.
 */
#include "driver/ui/config/files/DrvFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/files/TempFiles.h"

namespace {

constexpr DWORD kAllFileRights = 0x1F01FF;
constexpr const WCHAR* kIniMissing = u"INI_ERROR_STRING";
constexpr mode_t kFileMode = 0644;

std::string NativePath(LPCWSTR name) { return Utf16ToUtf8(name ? WStringView(name) : WStringView()); }

// Opens a file with the Win32 rules of access, sharing and creation; -1
// with the last error set when it cannot, and the system's error behind it
// in `systemError` (0 when the system told none).
int OpenWithRules(LPCWSTR name, DWORD access, DWORD share, DWORD disposition, int* systemError = nullptr) {
  if (systemError) *systemError = 0;
  // A value with all bits of 0x1F01FF set counts as reading and writing, like GENERIC_ALL. A value
  // that asks for neither is opened for reading.
  const bool write = (access & (GENERIC_WRITE | GENERIC_ALL)) || (access & kAllFileRights) == kAllFileRights;
  const bool read = (access & (GENERIC_READ | GENERIC_ALL)) || (access & kAllFileRights) == kAllFileRights || !write;
  // O_CLOEXEC keeps the descriptor, and the lock that lives with it, from being passed on to
  // programs this process starts.
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return -1;
  }
  // Truncation needs write access on Windows as here; refuse it otherwise.
  if ((flags & O_TRUNC) && !write) {
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  const int fd = ::open(NativePath(name).c_str(), flags, kFileMode);
  if (fd < 0) {
    if (systemError) *systemError = errno;
    SetLastError(WinErrorFromErrno(errno));
    return -1;
  }
  // Sharing: an open without sharing holds the file alone; every other
  // open shares it with the opens that share.
  const int lock = (share & (FILE_SHARE_READ | FILE_SHARE_WRITE)) ? LOCK_SH : LOCK_EX;
  // LOCK_NB makes a clash fail at once instead of waiting for the other holder. The lock is
  // advisory, so it binds only programs that take it too.
  if (::flock(fd, lock | LOCK_NB) != 0) {
    ::close(fd);
    SetLastError(ERROR_SHARING_VIOLATION);
    return -1;
  }
  return fd;
}

}  // namespace

CDrvFile::CDrvFile() = default;

CDrvFile::CDrvFile(LPCWSTR name) {
  SafeStrCopyW(m_name, MAX_PATH, name);
  m_named = 1;
}

CDrvFile::~CDrvFile() { Close(); }

void CDrvFile::SetFileName(LPCWSTR name) {
  Close();
  SafeStrCopyW(m_name, MAX_PATH, name);
  m_named = 1;
}

void CDrvFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

// The descriptor must be closed before this call, because the result overwrites m_fd and an open
// one would be lost together with its lock.
BOOL CDrvFile::OpenFile(DWORD access, DWORD share, DWORD disposition) {
  m_fd = OpenWithRules(m_name, access, share, disposition, &m_errno);
  return m_fd >= 0;
}

// A file that is already open stays as it is, and the access, sharing and disposition given here
// are not applied to it; Reopen applies them.
BOOL CDrvFile::Create(DWORD access, DWORD share, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD, HANDLE) {
  if (!m_named) return FALSE;
  if (m_fd >= 0) return TRUE;
  return OpenFile(access, share, disposition);
}

BOOL CDrvFile::Reopen(DWORD access, DWORD share, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD, HANDLE) {
  if (!m_named) return FALSE;
  Close();
  return OpenFile(access, share, disposition);
}

BOOL CDrvFile::CreateNew() {
  if (!m_named) return FALSE;
  Close();
  return OpenFile(GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
}

BOOL CDrvFile::Open(DWORD mode) {
  if (!m_named) return FALSE;
  if (m_fd >= 0) return TRUE;
  DWORD access = GENERIC_READ;
  if (mode & 0x1) access |= GENERIC_WRITE;
  if (mode & 0x2) access |= kAllFileRights;
  // Either bit of 0x30 is enough to drop sharing: mode 0x11 reads and writes with an exclusive
  // lock, mode 0x1 with a shared one.
  const DWORD share = (mode & 0x30) ? 0 : (FILE_SHARE_READ | FILE_SHARE_WRITE);
  return OpenFile(access, share, OPEN_EXISTING);
}

BOOL CDrvFile::CreateTempFile(LPCWSTR folder, LPCWSTR prefix, LPWSTR name) {
  // With 0 as its number argument this call picks a free name and creates the file, which is why
  // the open below expects an existing one.
  if (!GetTempFileNameW(folder, prefix, 0, name)) return FALSE;
  SetFileName(name);
  return OpenFile(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
}

BOOL CDrvFile::Exists(LPCWSTR path) {
  // The test is a real open for reading, so a file that cannot be read, or that is held without
  // sharing, counts as absent.
  const int fd = OpenWithRules(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (fd < 0) return FALSE;
  ::close(fd);
  return TRUE;
}

BOOL CDrvFile::CanOpen() {
  if (m_fd >= 0) return TRUE;
  return m_named && Exists(m_name);
}

std::string CDrvFile::ReadFailure(const char* what) const {
  const std::string words = std::string("cannot read the ") + what + " " + Utf16ToUtf8(WStringView(m_name));
  return m_errno != 0 ? words + ": " + std::strerror(m_errno) : words;
}

DWORD CDrvFile::Read(void* buffer, DWORD count, void*) {
  if (m_fd < 0) return 0;
  DWORD done = 0;
  auto* p = static_cast<char*>(buffer);
  // One read may deliver less than was asked, so the loop runs until the count is met or the file
  // ends. A read interrupted by a signal is repeated. An error after some bytes still answers
  // kFailed, not the partial count.
  while (done < count) {
    const ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      m_errno = errno;
      SetLastError(WinErrorFromErrno(errno));
      return kFailed;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  return done;
}

DWORD CDrvFile::Write(const void* buffer, DWORD count, void*) {
  if (m_fd < 0) return 0;
  DWORD done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      m_errno = errno;
      SetLastError(WinErrorFromErrno(errno));
      return kFailed;
    }
    done += static_cast<DWORD>(n);
  }
  return done;
}

DWORD CDrvFile::Seek(DWORD method, LONG distance, LONG* distanceHigh) {
  if (m_fd < 0) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one signed 64-bit offset: high 1 and low 0 is 4294967296,
  // and -1 is high -1 with low 0xFFFFFFFF. Without it the distance is a signed 32-bit value.
  const off_t offset = distanceHigh ? static_cast<off_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                         static_cast<DWORD>(distance))
                                    : static_cast<off_t>(distance);
  const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(m_fd, offset, whence);
  if (at < 0) {
    SetLastError(WinErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(at) >> 32);
  return static_cast<DWORD>(at);
}

DWORD CDrvFile::GetSize() {
  if (m_fd < 0) return 0;
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return 0;
  // The answer holds the low 32 bits of the size.
  return static_cast<DWORD>(st.st_size);
}

BOOL CDrvFile::Delete() {
  Close();
  if (::unlink(NativePath(m_name).c_str()) != 0) {
    SetLastError(WinErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD CDrvFile::ReadIniString(LPCWSTR section, LPCWSTR key, LPWSTR text, DWORD capacity) {
  if (!section || !key || !CanOpen()) return 0;
  // Read into a buffer that always holds the whole "missing" marker, so a
  // small caller buffer cannot turn a cut marker into a value.
  const bool callerBuffer = text && capacity != 0;
  std::vector<WCHAR> scratch(std::max<DWORD>(callerBuffer ? capacity : MAX_PATH, MAX_PATH), 0);
  const DWORD n = GetPrivateProfileStringW(section, key, kIniMissing, scratch.data(), static_cast<DWORD>(scratch.size()), m_name);
  // A key whose stored value is the marker text itself also reads as missing.
  const bool missing = lstrcmpW(scratch.data(), kIniMissing) == 0;
  if (!callerBuffer) return missing ? 0 : n;
  if (missing) {
    std::memset(text, 0, capacity * sizeof(WCHAR));
    return 0;
  }
  // One place is kept for the terminator: a value of 6 characters read into a capacity of 5 gives
  // 4 characters and returns 4.
  const DWORD copied = std::min<DWORD>(n, capacity - 1);
  std::memcpy(text, scratch.data(), copied * sizeof(WCHAR));
  text[copied] = 0;
  return copied;
}

BOOL CDrvFile::WriteIniString(LPCWSTR section, LPCWSTR key, LPCWSTR text) {
  // CanOpen needs a file that is there, so this call does not create a missing INI file.
  if (!section || !key || !text || !CanOpen()) return FALSE;
  return WritePrivateProfileStringW(section, key, text, m_name);
}

HGLOBAL AnsiToWideAlloc(LPCSTR text) {
  if (!text) return nullptr;
  // The length -1 includes the terminator in the count: "AB" needs 3 characters, so 6 bytes.
  const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (chars <= 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(chars) * sizeof(WCHAR));
  if (!block) return nullptr;
  auto* out = static_cast<LPWSTR>(GlobalLock(block));
  const int done = out ? MultiByteToWideChar(CP_ACP, 0, text, -1, out, chars) : 0;
  GlobalUnlock(block);
  if (done <= 0) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

HGLOBAL WideToAnsiAlloc(LPCWSTR text) {
  if (!text) return nullptr;
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(bytes));
  if (!block) return nullptr;
  auto* out = static_cast<LPSTR>(GlobalLock(block));
  // A failed lock counts as a failed conversion, so the block is freed below and the caller gets
  // null.
  const int done = out ? WideCharToMultiByte(CP_ACP, 0, text, -1, out, bytes, nullptr, nullptr) : 0;
  GlobalUnlock(block);
  if (done <= 0) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}
