/*
 * Holds one registry handle for the life of the object: Open or Create fills it and the destructor
 * closes it. The typed reads all pass through Raw and the typed writes through Set, with the
 * conversion between text or numbers and registry bytes in between. String and Number turn a
 * failed read into an empty string or the fallback, so a caller who must tell a missing value from
 * an empty one uses Raw.
 */
#pragma once
// An open key of the machine hive with the value reads and writes the
// print layer's records need (strings, numbers, string lists, raw bytes).
// A record of many values is read with CRegistryKeySnapshot instead.

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/registry/RegistryKeySnapshot.h"
#include "platform/system/registry/RegistryValueBytes.h"

class CPrintKey {
 public:
  CPrintKey() = default;
  ~CPrintKey() {
    if (m_key) RegCloseKey(m_key);
  }
  // Two copies would close the same handle twice.
  CPrintKey(const CPrintKey&) = delete;
  CPrintKey& operator=(const CPrintKey&) = delete;
  // Call Open or Create once per object: the handle they store is the one the destructor closes.
  DWORD Open(const WString& path, REGSAM access) { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &m_key); }
  DWORD Create(const WString& path) {
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
  }
  HKEY get() const { return m_key; }

  // The names of the key's sub-keys, in the registry's order, read at
  // once; none when they cannot be read.
  DWORD SubKeys(std::vector<WString>* names) const {
    CRegistryKeySnapshot snapshot;
    const DWORD error = snapshot.Read(m_key, nullptr, true);
    *names = snapshot.SubKeys();
    return error;
  }

  // The first query only learns type and size, the second fills the buffer, and the last resize
  // trims it to what was read.
  DWORD Raw(WStringView name, DWORD* type, std::vector<BYTE>* data) const {
    const WString value(name);
    DWORD bytes = 0;
    DWORD error = RegQueryValueExW(m_key, value.c_str(), nullptr, type, nullptr, &bytes);
    if (error != ERROR_SUCCESS) return error;
    data->resize(bytes);
    error = RegQueryValueExW(m_key, value.c_str(), nullptr, type, data->data(), &bytes);
    data->resize(bytes);
    return error;
  }
  WString String(WStringView name) const {
    DWORD type = 0;
    std::vector<BYTE> data;
    return Raw(name, &type, &data) == ERROR_SUCCESS ? RegValueText(type, data) : WString();
  }
  // The fallback serves both a value that cannot be read and one that does not convert to a
  // number.
  DWORD Number(WStringView name, DWORD fallback) const {
    DWORD type = 0;
    std::vector<BYTE> data;
    return Raw(name, &type, &data) == ERROR_SUCCESS ? RegValueNumber(type, data).value_or(fallback) : fallback;
  }

  DWORD Set(WStringView name, DWORD type, const std::vector<BYTE>& data) const {
    return RegSetValueExW(m_key, WString(name).c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
  }
  DWORD SetString(WStringView name, WStringView text) const { return Set(name, REG_SZ, WideToRegBytes(text, true)); }
  // REG_DWORD is stored low byte first: 220 (0xDC) becomes DC 00 00 00.
  DWORD SetNumber(WStringView name, DWORD value) const {
    return Set(name, REG_DWORD,
               {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                static_cast<BYTE>(value >> 24)});
  }
  // The items a and b become a, null, b, null, null. An empty item would end the list early for
  // its readers.
  DWORD SetStrings(WStringView name, const std::vector<WString>& items) const {
    WString all;
    for (const WString& item : items) all += item + u'\0';
    all += u'\0';
    return Set(name, REG_MULTI_SZ, WideToRegBytes(all, false));
  }

 private:
  HKEY m_key = nullptr;
};
