/*
 * Finds a folder where the spool files can be written. SplChooseTempFolder tries a fixed series of
 * base folders, from the registry values to the program folder, and passes each to
 * SplUsableTempBase. That makes or accepts a private subfolder for the effective user and proves
 * it writable by creating a file in it. The first base that passes wins, and the result is the
 * subfolder, not the base itself.
 */
#include "driver/spool/pagefiles/SplTempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "driver/spool/pagefiles/SplFile.h"
#include "driver/spool/pagefiles/SplRecords.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrinterInfo.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/SpecialFolders.h"
#include "platform/system/files/TempFiles.h"

namespace {

// "/tmp//" becomes "/tmp", while a lone "/" is kept so that the root does not turn into an empty
// path.
WString WithoutTrailingSlash(WString path) {
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  return path;
}

WString Environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one give the same empty result.
  return value && *value ? Utf8ToUtf16(value) : WString();
}

bool FromRegistry(const WString& driverKey, const SplRegistry& registry, const WCHAR* value, WString* folder) {
  if (driverKey.empty()) return false;
  const SplRegKey key(registry, driverKey, kRegRead);
  WString base;
  // A missing, empty or overlong value is treated like an unusable folder, and the caller moves on
  // to its next candidate.
  return key.ReadString(value, &base) && !base.empty() && base.size() < kPathChars &&
         SplUsableTempBase(WithoutTrailingSlash(base), folder);
}

bool SpoolDirectory(WString* base) {
  HANDLE server = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, 0x20002};
  if (!OpenPrinterW(nullptr, &server, &defaults)) return false;
  WCHAR path[kPathChars] = {};
  DWORD type = 0;
  DWORD needed = 0;
  // The size passed is one character short of the buffer, so the last element stays zero and the
  // path is terminated whatever is returned.
  const DWORD result = GetPrinterDataW(server, const_cast<LPWSTR>(u"DefaultSpoolDirectory"), &type,
                                       reinterpret_cast<BYTE*>(path), sizeof(path) - sizeof(WCHAR), &needed);
  ClosePrinter(server);
  if (result != ERROR_SUCCESS || !path[0]) return false;
  *base = path;
  return true;
}

}  // namespace

bool SplUserTempFolder(const WString& base, WString* folder) {
  if (base.empty()) return false;
  const WString path = WithoutTrailingSlash(base) + u"/kavelo-spool-" + Utf8ToUtf16(std::to_string(geteuid()));
  // Leaves room for a slash and the longest temp name: the two together take at most
  // kTempNameChars, so the joined path stays below the limit in SplJoinTempPath.
  if (path.size() >= kPathChars - kTempNameChars) return false;
  const std::string native = SplNativePath(path);
  // Only the last level is created, so a base that does not exist fails here. A folder that
  // already exists goes on to the checks below.
  if (mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // lstat does not follow a link, so a link in the folder's place is refused. The folder must
  // belong to the effective user and give group and others no rights; 0700 passes, 0750 does not.
  if (lstat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077) != 0) {
    return false;
  }
  *folder = path;
  return true;
}

bool SplTestFolderWrite(const WString& folder) {
  if (folder.empty()) return false;
  WCHAR name[MAX_PATH] = {};
  // With the number 0 the call creates the file as well as naming it, which is the actual write
  // test; the file is then removed.
  if (GetTempFileNameW(folder.c_str(), u"", 0, name) == 0) return false;
  SplRemoveFile(name);
  return true;
}

// `folder` is written only once both steps succeed, so a failed candidate leaves no trace in it.
// The subfolder it made may remain on disk.
bool SplUsableTempBase(const WString& base, WString* folder) {
  WString candidate;
  if (!SplUserTempFolder(base, &candidate) || !SplTestFolderWrite(candidate)) return false;
  *folder = candidate;
  return true;
}

bool SplProgramFilesFolder(const WString& subfolder, WString* out) {
  WString base;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    WCHAR value[kPathChars] = {};
    DWORD bytes = sizeof(value) - sizeof(WCHAR);
    DWORD type = 0;
    if (RegQueryValueExW(key, u"ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
      base = value;
    }
    RegCloseKey(key);
  }
  if (base.empty()) {
    // The machine's own folder stands where the system drive's root would.
    WCHAR windows[kPathChars] = {};
    const UINT length = GetWindowsDirectoryW(windows, kPathChars);
    // A return value of kPathChars or more is the size needed, not a length, and means the buffer
    // holds no usable path.
    if (length == 0 || length >= kPathChars) return false;
    base = WithoutTrailingSlash(windows) + u"/Program Files";
  }
  const WString path = WithoutTrailingSlash(base) + u"/Ondix/" + subfolder;
  if (path.size() >= kPathChars) return false;
  *out = path;
  return true;
}

// The order is the preference: driver settings, shared application data, the temp path, the
// spooler's directory, system folders, two environment variables, and last the program folder.
// Each test runs only when the ones before it failed, so subfolders are not made in later
// candidates needlessly.
bool SplChooseTempFolder(const WString& driverKey, const SplRegistry& registry, WString* folder) {
  folder->clear();
  if (FromRegistry(driverKey, registry, u"TempFilePath", folder)) return true;
  if (FromRegistry(driverKey, registry, u"TempFilePathUser", folder)) return true;
  WCHAR path[kPathChars] = {};
  if (SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_APPDATA, FALSE) &&
      SplUsableTempBase(WString(path) + u"/Ondix/PRINTER", folder)) {
    return true;
  }
  if (GetTempPathW(kPathChars, path) && SplUsableTempBase(path, folder)) return true;
  WString base;
  if (SpoolDirectory(&base) && SplUsableTempBase(base, folder)) return true;
  if (GetWindowsDirectoryW(path, kPathChars) && SplUsableTempBase(path, folder)) return true;
  if (GetSystemDirectoryW(path, kPathChars) && SplUsableTempBase(path, folder)) return true;
  if (const WString drive = Environment("SystemDrive"); !drive.empty() && SplUsableTempBase(drive + u"/Temp", folder)) {
    return true;
  }
  if (const WString windir = Environment("windir"); !windir.empty() && SplUsableTempBase(windir + u"/Profiles", folder)) {
    return true;
  }
  if (!driverKey.empty()) {
    // The last component of the key names the subfolder: "A\B\C" gives "C", and a key without a
    // backslash is used whole.
    const std::size_t slash = driverKey.find_last_of(u'\\');
    WString programFolder;
    if (SplProgramFilesFolder(slash == WString::npos ? driverKey : driverKey.substr(slash + 1), &programFolder) &&
        SplUsableTempBase(programFolder, folder)) {
      return true;
    }
  }
  folder->clear();
  return false;
}
