/*
 * Turns a CSIDL number into a folder path and copies it to the caller's buffer as wide or narrow
 * text. PlaceOf is the one table of places. The shell calls go through FolderInto and FolderPath,
 * which check that the folder exists and make it on request, while the Windows and system
 * directory calls use FixedFolder, which only reports the path. The W and A forms differ just in
 * the conversion function they pass.
 */
#include "platform/system/files/SpecialFolders.h"

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/base/types/HResult.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/files/OutString.h"

namespace {

// The mode is used only if the folder has to be made; places that name none get the per-user one.
struct FolderPlace {
  std::string path;
  mode_t mode = kUserFolderMode;
};

// A folder named in the user's user-dirs.dirs, a line such as
// XDG_DOCUMENTS_DIR="$HOME/Documents".
std::optional<std::string> UserDir(const std::string& name) {
  std::ifstream in(JoinPath(XdgConfigHome(), "user-dirs.dirs"));
  std::string line;
  // The match includes the equals sign and opening quote and must begin the line, so a line
  // commented out with '#' is passed over.
  const std::string start = name + "=\"";
  while (std::getline(in, line)) {
    if (line.rfind(start, 0) != 0) continue;
    const std::size_t end = line.find('"', start.size());
    if (end == std::string::npos) return std::nullopt;
    std::string value = line.substr(start.size(), end - start.size());
    // With the home folder /home/user, "$HOME/Documents" loses its first 5 characters and becomes
    // /home/user/Documents.
    if (value.rfind("$HOME", 0) == 0) value = UserHomeFolder() + value.substr(5);
    // A relative path is refused, and PlaceOf then uses its own default under the home folder.
    if (value.empty() || value.front() != '/') return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::optional<FolderPlace> PlaceOf(int csidl) {
  // Drops the flag bits, so 0x801A (CSIDL_APPDATA with CSIDL_FLAG_CREATE) is looked up as 0x1A.
  switch (csidl & 0xFF) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
      return FolderPlace{UserDir("XDG_DESKTOP_DIR").value_or(JoinPath(UserHomeFolder(), "Desktop"))};
    case CSIDL_PERSONAL:
      return FolderPlace{UserDir("XDG_DOCUMENTS_DIR").value_or(JoinPath(UserHomeFolder(), "Documents"))};
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: return FolderPlace{XdgDataHome()};
    case CSIDL_COMMON_APPDATA: return FolderPlace{JoinPath(KaveloMachineRoot(), "appdata"), kMachineFolderMode};
    case CSIDL_WINDOWS: return FolderPlace{KaveloMachineRoot(), kMachineFolderMode};
    case CSIDL_SYSTEM: return FolderPlace{JoinPath(KaveloMachineRoot(), "system"), kMachineFolderMode};
    default: return std::nullopt;
  }
}

// The folder's path, made first when `create`; an error code otherwise.
DWORD FolderPath(int csidl, bool create, std::string* path) {
  const auto place = PlaceOf(csidl);
  if (!place) return ERROR_INVALID_PARAMETER;
  std::string folder = place->path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    if (const DWORD error = CreateFolderChain(folder, place->mode); error != ERROR_SUCCESS) return error;
  }
  // The shell calls take no buffer size, so the limit is applied here, to the native path before
  // conversion. The terminator needs a place too, hence a length equal to MAX_PATH is already too
  // long.
  if (folder.size() >= MAX_PATH) return ERROR_BUFFER_OVERFLOW;
  *path = folder;
  return ERROR_SUCCESS;
}

template <class Ch>
HRESULT FolderInto(int csidl, bool create, Ch* buffer, std::basic_string<Ch> (*convert)(const std::string&)) {
  if (!buffer) return E_INVALIDARG;
  std::string folder;
  if (const DWORD error = FolderPath(csidl, create, &folder); error != ERROR_SUCCESS) {
    // On failure the caller finds an empty string, and the same code as last error and in the
    // HRESULT: ERROR_FILE_NOT_FOUND (2) becomes 0x80070002.
    buffer[0] = 0;
    SetLastError(error);
    return HRESULT_FROM_WIN32(error);
  }
  const std::basic_string<Ch> text = convert(folder);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return S_OK;
}

// The place is used without a test, so `csidl` must be one that PlaceOf knows; the callers below
// pass only CSIDL_WINDOWS and CSIDL_SYSTEM.
template <class Ch>
UINT FixedFolder(int csidl, Ch* buffer, UINT size, std::basic_string<Ch> (*convert)(const std::string&)) {
  const auto place = PlaceOf(csidl);
  return CopyOutOrNeeded(convert(place->path), buffer, size);
}

}  // namespace

BOOL SHGetSpecialFolderPathW(HWND /*owner*/, LPWSTR path, int csidl, BOOL create) {
  // Either the argument or the flag inside `csidl` is enough to have the folder made.
  return SUCCEEDED(FolderInto(csidl, create || (csidl & CSIDL_FLAG_CREATE), path, &WideFromNative)) ? TRUE : FALSE;
}

BOOL SHGetSpecialFolderPathA(HWND /*owner*/, LPSTR path, int csidl, BOOL create) {
  return SUCCEEDED(FolderInto(csidl, create || (csidl & CSIDL_FLAG_CREATE), path, &NarrowFromNative)) ? TRUE : FALSE;
}

HRESULT SHGetFolderPathW(HWND /*owner*/, int csidl, HANDLE /*token*/, DWORD /*flags*/, LPWSTR path) {
  return FolderInto(csidl, (csidl & CSIDL_FLAG_CREATE) != 0, path, &WideFromNative);
}

HRESULT SHGetFolderPathA(HWND /*owner*/, int csidl, HANDLE /*token*/, DWORD /*flags*/, LPSTR path) {
  return FolderInto(csidl, (csidl & CSIDL_FLAG_CREATE) != 0, path, &NarrowFromNative);
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return FixedFolder(CSIDL_WINDOWS, buffer, size, &WideFromNative); }

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { return FixedFolder(CSIDL_WINDOWS, buffer, size, &NarrowFromNative); }

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) { return FixedFolder(CSIDL_SYSTEM, buffer, size, &WideFromNative); }

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return FixedFolder(CSIDL_SYSTEM, buffer, size, &NarrowFromNative); }
