/*
 * Builds the paths of the maker's small INI files and reads or writes single values in them. The
 * constructor fixes the root and the driver folder; a path method that lacks a part it needs
 * returns an empty string, and the two value functions treat that as a missing file, so a path can
 * be passed on untested.
 */
#include "driver/ui/config/registry/MakerDataFolder.h"

#include <filesystem>

#include "platform/system/files/PrivateProfile.h"
#include "platform/system/files/SpecialFolders.h"

namespace {

constexpr std::size_t kPathChars = 260;
constexpr DWORD kValueChars = 260;

}  // namespace

MakerDataFolder::MakerDataFolder(LPCWSTR driverName) {
  WCHAR common[MAX_PATH] = {};
  if (SHGetSpecialFolderPathW(nullptr, common, CSIDL_COMMON_APPDATA, TRUE)) m_dataRoot = WString(common) + u"/Ondix";
  if (driverName) m_driverFolder = driverName;
}

// A path of 259 characters passes and one of 260 comes back empty, which leaves room for the
// terminating null.
WString MakerDataFolder::Bounded(const WString& path) { return path.size() < kPathChars ? path : WString(); }

WString MakerDataFolder::TarnoPath(LPCWSTR name) const {
  if (!HasRoot() || !name) return {};
  return Bounded(m_dataRoot + u"/" + name + u"/XXXXXXXXXXXXXXXXXX/TARNO.DAT");
}

WString MakerDataFolder::DriverFilePath(LPCWSTR fileName) const {
  if (!HasRoot() || !HasDriver()) return {};
  return Bounded(m_dataRoot + u"/" + m_driverFolder + u"/" + fileName);
}

WString MakerDataFolder::FinchPath() const { return HasRoot() ? Bounded(m_dataRoot + u"/FINCH.DAT") : WString(); }

DWORD MakerDataFolder::ReadDataFileValue(LPCWSTR section, LPCWSTR key, const WString& path, WString* value) {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(Utf16ToUtf8(path), error)) return 0;
  WCHAR text[kValueChars] = {};
  const DWORD length = GetPrivateProfileStringW(section, key, u"", text, kValueChars, path.c_str());
  *value = WString(text, length);
  return length;
}

BOOL MakerDataFolder::WriteDataFileValue(LPCWSTR section, LPCWSTR key, const WString& path, LPCWSTR text) {
  std::error_code error;
  // Without this test the Windows profile call would create a missing file.
  if (path.empty() || !std::filesystem::is_regular_file(Utf16ToUtf8(path), error)) return FALSE;
  return WritePrivateProfileStringW(section, key, text, path.c_str());
}
