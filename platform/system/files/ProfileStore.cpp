/*
 * Reads and writes an application's settings in one of two stores, picked at each call by whether
 * a company key is set: the INI profile calls or the user's registry hive. Registry reads open the
 * section without creating it and give the default, or FALSE for binaries, when the entry is
 * missing or of another type. Registry writes compare with the stored value first and only then
 * open the section for writing, creating it if need be. Handles live for one call, apart from
 * those that GetAppRegistryKey and GetSectionKey hand to their callers.
 */
#include "platform/system/files/ProfileStore.h"

#include <algorithm>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"

namespace {

// Binaries in an INI profile are text: two letters per byte, 'A' plus the
// low nibble and then 'A' plus the high nibble, as the framework writes them.
std::string EncodeBinary(const BYTE* data, UINT bytes) {
  std::string text;
  for (UINT i = 0; i < bytes; ++i) {
    // Byte 0x3A becomes "KD": the low nibble 10 gives 'K', the high nibble 3 gives 'D'.
    text.push_back(static_cast<char>('A' + (data[i] & 0x0F)));
    text.push_back(static_cast<char>('A' + (data[i] >> 4)));
  }
  return text;
}

// Undoes EncodeBinary: "KD" gives 10 | (3 << 4), which is 0x3A. An odd length or a letter outside
// 'A' to 'P' fails the whole text, so the output counts only when the answer is true.
bool DecodeBinary(const std::string& text, std::vector<BYTE>* data) {
  if (text.size() % 2 != 0) return false;
  data->clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int low = text[i] - 'A';
    const int high = text[i + 1] - 'A';
    if (low < 0 || low > 15 || high < 0 || high > 15) return false;
    data->push_back(static_cast<BYTE>(low | (high << 4)));
  }
  return true;
}

}  // namespace

// Nothing is moved between the stores: values written to the INI file earlier are not looked up
// there once a key is set. An empty name goes back to the INI file.
void CProfileStore::SetRegistryKey(const std::string& company) { m_registryKey = company; }

std::string CProfileStore::AppKeyPath() const { return "Software\\" + m_registryKey + "\\" + m_profileName; }

HKEY CProfileStore::GetAppRegistryKey() const {
  if (!UsesRegistry()) return nullptr;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, AppKeyPath().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

HKEY CProfileStore::GetSectionKey(LPCSTR section) const {
  if (!section) return nullptr;
  HKEY app = GetAppRegistryKey();
  if (!app) return nullptr;
  HKEY key = nullptr;
  const LSTATUS status =
      RegCreateKeyExA(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  // The section handle does not depend on its parent's, so the application key is closed here
  // whether or not the section opened.
  RegCloseKey(app);
  return status == ERROR_SUCCESS ? key : nullptr;
}

HKEY CProfileStore::OpenSectionForReading(LPCSTR section) const {
  if (!section || !UsesRegistry()) return nullptr;
  HKEY key = nullptr;
  // The whole path is opened in one step, as going through GetAppRegistryKey would create the
  // application's key on a mere read.
  const std::string path = AppKeyPath() + "\\" + section;
  return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
}

UINT CProfileStore::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const {
  if (!UsesRegistry()) return GetPrivateProfileIntA(section, entry, defaultValue, m_profileName.c_str());
  HKEY key = OpenSectionForReading(section);
  if (!key) return static_cast<UINT>(defaultValue);
  BYTE bytes[4];
  DWORD size = sizeof(bytes);
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExA(key, entry, nullptr, &type, bytes, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(bytes)) return static_cast<UINT>(defaultValue);
  // The value is stored lowest byte first: 02 01 00 00 gives 2 | (1 << 8), which is 258. The top
  // byte is widened to DWORD before its shift because its high bit would not fit a signed int.
  return static_cast<UINT>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24));
}

std::string CProfileStore::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const {
  const std::string fallback = defaultValue ? defaultValue : "";
  if (!UsesRegistry()) {
    // The INI calls cut at the buffer; ask again with more room until the
    // whole value fits.
    std::vector<char> buffer(256);
    for (;;) {
      const DWORD got = GetPrivateProfileStringA(section, entry, fallback.c_str(), buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), m_profileName.c_str());
      // A cut value fills the buffer and answers size - 1. So 255 from a buffer of 256 counts as
      // cut, even for a value of exactly 255 characters, and the next pass with 512 settles it.
      if (got + 1 < buffer.size()) return std::string(buffer.data(), got);
      buffer.resize(buffer.size() * 2);
    }
  }
  HKEY key = OpenSectionForReading(section);
  if (!key) return fallback;
  DWORD type = 0;
  DWORD size = 0;
  std::string text;
  LSTATUS status = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    text.resize(size);
    status = RegQueryValueExA(key, entry, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size);
    // The value may change between the two queries. The second one sets the size again, and if it
    // fails, for instance because the value has grown, the default is returned.
    text.resize(status == ERROR_SUCCESS ? size : 0);
  } else {
    status = ERROR_INVALID_DATA;
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return fallback;
  // The stored size counts the terminator that WriteProfileString adds, and it must not end up
  // inside the returned string.
  if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  return text;
}

BOOL CProfileStore::GetProfileBinary(LPCSTR section, LPCSTR entry, std::vector<BYTE>* data) const {
  if (!data) return FALSE;
  data->clear();
  if (!UsesRegistry()) {
    const std::string text = GetProfileString(section, entry, nullptr);
    // In the INI file an empty binary looks the same as a missing one, so both answer FALSE. The
    // registry branch tells them apart: a REG_BINARY of no bytes answers TRUE with empty data.
    return !text.empty() && DecodeBinary(text, data) ? TRUE : FALSE;
  }
  HKEY key = OpenSectionForReading(section);
  if (!key) return FALSE;
  DWORD type = 0;
  DWORD size = 0;
  LSTATUS status = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS && type == REG_BINARY) {
    data->resize(size);
    status = RegQueryValueExA(key, entry, nullptr, nullptr, data->data(), &size);
    data->resize(status == ERROR_SUCCESS ? size : 0);
  } else {
    status = ERROR_INVALID_DATA;
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? TRUE : FALSE;
}

bool CProfileStore::Holds(LPCSTR section, LPCSTR entry, DWORD type, const BYTE* data, DWORD bytes) const {
  HKEY key = OpenSectionForReading(section);
  if (!key) return false;
  DWORD storedType = 0;
  DWORD size = 0;
  // Type and size are compared first, so the data is fetched only when it could be equal. An entry
  // that is missing or cannot be read counts as different, which makes WriteValue go on to write.
  bool same = RegQueryValueExA(key, entry, nullptr, &storedType, nullptr, &size) == ERROR_SUCCESS &&
              storedType == type && size == bytes;
  if (same) {
    std::vector<BYTE> stored(size);
    same = RegQueryValueExA(key, entry, nullptr, nullptr, stored.data(), &size) == ERROR_SUCCESS && size == bytes &&
           std::equal(stored.begin(), stored.end(), data);
  }
  RegCloseKey(key);
  return same;
}

BOOL CProfileStore::WriteValue(LPCSTR section, LPCSTR entry, DWORD type, const BYTE* data, DWORD bytes) {
  // A value the profile holds already is not written again: every write is
  // a transaction on the user's hive (now and then with a checkpoint to
  // disk), and the designer writes its folder on every document it opens.
  if (Holds(section, entry, type, data, bytes)) return TRUE;
  HKEY key = GetSectionKey(section);
  if (!key) return FALSE;
  const LSTATUS status = RegSetValueExA(key, entry, 0, type, data, bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CProfileStore::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
  if (!UsesRegistry()) return WritePrivateProfileStringA(section, entry, std::to_string(value).c_str(), m_profileName.c_str());
  const DWORD bits = static_cast<DWORD>(value);
  // Splits the number lowest byte first, the order in which GetProfileInt puts it together: 258 is
  // stored as 02 01 00 00, and -1 as four bytes of FF.
  const BYTE bytes[4] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8), static_cast<BYTE>(bits >> 16),
                         static_cast<BYTE>(bits >> 24)};
  return WriteValue(section, entry, REG_DWORD, bytes, sizeof(bytes));
}

BOOL CProfileStore::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
  if (!UsesRegistry()) return WritePrivateProfileStringA(section, entry, value, m_profileName.c_str());
  if (!section) return FALSE;
  if (!entry) {
    HKEY app = GetAppRegistryKey();
    if (!app) return FALSE;
    const LSTATUS status = RegDeleteKeyA(app, section);
    RegCloseKey(app);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
  }
  if (!value) {
    HKEY key = GetSectionKey(section);
    if (!key) return FALSE;
    // Deleting an entry that is not there is a failure to the registry, so it answers FALSE.
    const LSTATUS status = RegDeleteValueA(key, entry);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
  }
  const std::string text(value);
  // The terminator is part of the stored data: "abc" takes 4 bytes. Holds compares the same count,
  // so an unchanged string is recognised.
  return WriteValue(section, entry, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                    static_cast<DWORD>(text.size() + 1));
}

BOOL CProfileStore::WriteProfileBinary(LPCSTR section, LPCSTR entry, const BYTE* data, UINT bytes) {
  if (!UsesRegistry()) {
    return WritePrivateProfileStringA(section, entry, EncodeBinary(data, bytes).c_str(), m_profileName.c_str());
  }
  return WriteValue(section, entry, REG_BINARY, data, bytes);
}
