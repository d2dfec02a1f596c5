/*
 * Forms temporary file names and creates and fills the files, working in UTF-8 and converting only
 * where a caller's strings come in or go out. The GetTempFileName forms and both writers pass
 * through one maker of names, which answers 0 with the last error set when it fails. The writers
 * let it create the file empty, then open that name again to fill it. The sweep at the end scans
 * the same folder and relies on ProcessLife to tell from a name which process made the file.
 */
#include "platform/system/files/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/OutString.h"
#include "platform/system/processes/ProcessLife.h"

namespace {

std::string TempFolder() {
  const char* value = std::getenv("TMPDIR");
  struct stat info {};
  // A missing, empty or relative TMPDIR, or one that names no folder, falls back to /tmp, so the
  // string is never empty and back() is defined on it.
  std::string folder = value && value[0] == '/' && stat(value, &info) == 0 && S_ISDIR(info.st_mode) ? value : "/tmp";
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

// The system's temporary names keep up to 3 characters of their prefix.
std::string ShortPrefix(LPCWSTR prefix) {
  // The cut is made in UTF-16 units before the conversion, so the result may take more than 3
  // bytes.
  return prefix ? Utf16ToUtf8(WStringView(prefix).substr(0, 3)) : std::string();
}

std::string NameFor(std::string folder, const std::string& prefix, UINT unique) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  // The mask leaves 16 bits, so at most 4 hex digits and the terminator are written: 0x1ABCD gives
  // "ABCD", 0x1F gives "1F" without padding.
  char number[8];
  std::snprintf(number, sizeof(number), "%X", unique & 0xFFFF);
  return folder + prefix + number + ".tmp";
}

// The shared work of both forms; the name comes back native.
UINT MakeTempFileName(const std::string& folder, const std::string& prefix, UINT unique, std::string* name) {
  if (folder.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Checked before any file is made: the longest name this call can form
  // must fit the caller's MAX_PATH buffer in either form (a native UTF-8
  // name is never shorter than its UTF-16 or ANSI twin).
  if (NameFor(folder, prefix, 0xFFFF).size() >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  if (unique != 0) {
    *name = NameFor(folder, prefix, unique);
    return unique & 0xFFFF;
  }
  UINT start = 0;
  // The random start only decides where the search begins; O_EXCL is what keeps a name from being
  // given twice, so the process id will do when no random bytes come.
  if (getrandom(&start, sizeof(start), 0) != sizeof(start)) start = static_cast<UINT>(getpid());
  for (UINT attempt = 0; attempt < 0xFFFF; ++attempt) {
    // Zero must not come up, as it is the failure result. A start of 0xFFFE tries 0xFFFF first and
    // then goes round to 1.
    const UINT number = (start + attempt) % 0xFFFF + 1;  // 1 .. 0xFFFF
    const std::string candidate = NameFor(folder, prefix, number);
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // The empty file stays behind on purpose: its presence is what keeps the name taken.
      close(fd);
      *name = candidate;
      return number;
    }
    // Only a taken name is worth another number; any other error ends the search at once.
    if (errno != EEXIST) {
      SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_DIRECTORY : WinErrorFromErrno(errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// A result of 0 leaves the caller's buffer untouched. No length is passed in, so this relies on
// the MAX_PATH check made before the name was formed.
template <class Ch>
UINT DeliverName(UINT result, const std::basic_string<Ch>& name, Ch* buffer) {
  if (result == 0) return 0;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  return result;
}

// A new temporary file "<prefix><hex>.tmp" holding exactly `bytes`.
DWORD WriteNewTempFile(const std::string& prefix, std::string_view bytes, WString* path) {
  std::string name;
  if (MakeTempFileName(TempFolder(), prefix, 0, &name) == 0) return GetLastError();
  // Without O_CREAT, a file that has vanished since it was made is an error and is not made anew;
  // O_NOFOLLOW refuses a symbolic link in its place.
  const int fd = open(name.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  int failure = fd < 0 ? errno : 0;
  for (std::size_t done = 0; failure == 0 && done < bytes.size();) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, so the loop goes on from `done`. A result of 0
    // counts as EIO, since trying again could loop for ever.
    if (put <= 0) {
      failure = put < 0 ? errno : EIO;
    } else {
      done += static_cast<std::size_t>(put);
    }
  }
  // Closing can report a write error that was held back until then; it counts only if nothing
  // failed earlier, so the first cause is the one returned.
  if (fd >= 0 && close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    // This also runs when the open failed, because the name was already created by
    // MakeTempFileName.
    unlink(name.c_str());
    SetLastError(WinErrorFromErrno(failure));
    return GetLastError();
  }
  *path = WideFromNative(name);
  return ERROR_SUCCESS;
}

}  // namespace

DWORD GetTempPathW(DWORD size, LPWSTR buffer) { return CopyOutOrNeeded(WideFromNative(TempFolder()), buffer, size); }

DWORD GetTempPathA(DWORD size, LPSTR buffer) { return CopyOutOrNeeded(NarrowFromNative(TempFolder()), buffer, size); }

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
  if (!tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name;
  const UINT result = MakeTempFileName(NativePath(folder), ShortPrefix(prefix), unique, &name);
  return DeliverName(result, WideFromNative(name), tempFileName);
}

UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name;
  // Widened before it is shortened, so that the cut counts characters of the prefix and not bytes
  // of the ANSI code page.
  const WString wide = prefix ? AnsiToWide(prefix) : WString();
  const UINT result = MakeTempFileName(NativePath(folder), ShortPrefix(wide.c_str()), unique, &name);
  return DeliverName(result, NarrowFromNative(name), tempFileName);
}

DWORD WriteTempFile(LPCWSTR prefix, std::string_view bytes, WString* path) {
  return WriteNewTempFile(ShortPrefix(prefix), bytes, path);
}

DWORD WriteOwnTempFile(LPCWSTR prefix, std::string_view bytes, WString* path) {
  std::string stem;
  if (!ProcessLife::OwnFileStem(Utf16ToUtf8(prefix), &stem)) return GetLastError();
  // The stem goes in whole: cutting it as ShortPrefix does would lose the key that the sweep looks
  // for.
  return WriteNewTempFile(stem, bytes, path);
}

void RemoveTempFilesOfEndedProcesses(LPCWSTR prefix) {
  DIR* folder = opendir(TempFolder().c_str());
  if (!folder) return;
  const std::string own = Utf16ToUtf8(prefix);
  while (const dirent* entry = readdir(folder)) {
    ProcessLife maker;
    if (!ProcessLife::MakerOfFile(entry->d_name, own, &maker) || maker.IsRunning()) continue;
    // Only this user's own files: the folder may be shared (/tmp), and a
    // name tells nothing of whose file it is.
    struct stat info {};
    // The link itself is examined, not its target, so a symbolic link fails the regular file test
    // and is left alone.
    if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != maker.user) {
      continue;
    }
    unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}
