#pragma once
// One key of a hive read whole in a single read transaction: its values
// and, when asked, its sub-keys' names.
//
// For readers that build a record out of many values of one key (a
// printer, a driver, a job): read value by value, each value and each size
// query is a transaction of its own, and a writer between two of them can
// leave the record half old, half new. The snapshot is what the key held
// at the moment it was read; a caller wanting newer values reads again.

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/registry/RegistryHive.h"

class CRegistryKeySnapshot {
 public:
  // Reads key\subKey (subKey null or empty: the key itself). Answers what
  // RegOpenKeyEx answers for a key that cannot be opened for reading.
  DWORD Read(HKEY key, LPCWSTR subKey, bool withSubKeys = false);

  // The key's name as it was created, whatever the case it was read by.
  const WString& Name() const { return m_name; }

  // The value's type and bytes; ERROR_FILE_NOT_FOUND when the key has no
  // such value. Names compare without regard to case.
  DWORD Raw(WStringView name, DWORD* type, std::vector<BYTE>* data) const;
  // The value read as RegValueText, RegValueNumber (`fallback` when it is
  // missing or no number) and RegValueStrings read it.
  WString String(WStringView name) const;
  DWORD Number(WStringView name, DWORD fallback) const;
  std::vector<WString> Strings(WStringView name) const;

  // Every value, in the order RegEnumValue gives them.
  const std::vector<CRegistryHive::ValueEntry>& Values() const { return m_values; }
  // The sub-keys' names in the registry's order (empty unless read with
  // withSubKeys).
  const std::vector<WString>& SubKeys() const { return m_subKeys; }

 private:
  const CRegistryHive::ValueEntry* Find(WStringView name) const;

  WString m_name;
  std::vector<CRegistryHive::ValueEntry> m_values;
  std::vector<WString> m_subKeys;
};
