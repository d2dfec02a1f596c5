// The per-driver data folder, where the user settings and watermark files
// of a driver are kept.

#include <string>

#include "driver/ui/config/driverinfo/DriverFolders.h"
#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/SpecialFolders.h"

namespace {

// These two ids name values in the driver's registry settings. GetDataFolder looks up the first to
// decide whether the printer key still has to be created, and reads or writes the folder path
// under the second.
constexpr DWORD kMakerKeyId = 17;
constexpr DWORD kDataFolderValueId = 105;
constexpr DWORD kBothViews = 4;

}  // namespace

// The TRUE argument has the folder created when it is missing. An empty string stands for failure,
// and CreateCommonDataFolder stops on it.
WString DriverCommonAppDataFolder() {
  WCHAR folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_APPDATA, TRUE)) return WString();
  return WString(folder);
}

BOOL DriverSystemFolder(LPWSTR path, UINT capacity, bool windowsFolder) {
  WCHAR folder[MAX_PATH] = {};
  const UINT n = windowsFolder ? GetWindowsDirectoryW(folder, MAX_PATH) : GetSystemDirectoryW(folder, MAX_PATH);
  // These calls return 0 on failure and the size they need when the buffer is too small, so a
  // result of MAX_PATH or more means the folder was not delivered.
  if (n == 0 || n >= MAX_PATH) return FALSE;
  if (!SafeStrCopyW(path, capacity, folder)) return FALSE;
  return SafeStrCatW(path, capacity, u"/");
}

BOOL CDriverInfo::CreateCommonDataFolder(LPCWSTR name, LPWSTR path, UINT capacity) {
  const WString common = DriverCommonAppDataFolder();
  if (common.empty() || !name) return FALSE;
  // The folders are writable by their owner only (readable by everyone):
  // no user can change the files another user's driver reads.
  const WString folder = common + u"/Ondix/" + name;
  if (CreateFolderChain(Utf16ToUtf8(folder), kMachineFolderMode) != ERROR_SUCCESS) return FALSE;
  return SafeStrCopyW(path, capacity, folder.c_str());
}

// A stored folder that is not empty wins and is returned as it stands. Otherwise the folder is
// created from the driver name, stored for the next call and returned with a trailing slash.
BOOL CDriverInfo::GetDataFolder(LPCWSTR driverName, LPWSTR path, UINT capacity) {
  if (!driverName || !path || capacity == 0) return FALSE;
  WString key = u"SOFTWARE\\Ondix\\PRINTER\\";
  key += driverName;
  if (m_regSettings.QueryValue(nullptr, nullptr, kMakerKeyId, nullptr, nullptr, 0) != ERROR_SUCCESS) {
    if (!m_regSettings.CreateSecuredPrinterKey(key.c_str(), nullptr, kBothViews, 0)) return FALSE;
  } else {
    WCHAR stored[MAX_PATH] = {};
    DWORD size = sizeof(stored);
    if (m_regSettings.QueryValue(nullptr, nullptr, kDataFolderValueId, stored, &size, 0) == ERROR_SUCCESS && stored[0])
      return SafeStrCopyW(path, capacity, stored);
  }
  WCHAR folder[MAX_PATH] = {};
  if (!CreateCommonDataFolder(driverName, folder, MAX_PATH)) return FALSE;
  SafeStrCatW(folder, MAX_PATH, u"/");
  // The registry counts the terminator of a string: a path of 10 characters is stored as (10 + 1)
  // * 2 = 22 bytes.
  const DWORD bytes = static_cast<DWORD>((WStrLen(folder) + 1) * sizeof(WCHAR));
  m_regSettings.SetValue(nullptr, nullptr, kDataFolderValueId, REG_SZ, folder, bytes, kBothViews);
  return SafeStrCopyW(path, capacity, folder);
}
