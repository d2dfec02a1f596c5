/*
 * Takes one copy of a registry key and answers lookups from that copy alone. Read refills the
 * members through a single RegistryReadKey call. Raw, String, Number and Strings each go through
 * Find, a linear search that ignores case, and all but Raw pass the type and bytes on to the
 * shared decoders. Before the first Read the lookups find nothing.
 */
#include "platform/system/registry/RegistryKeySnapshot.h"

#include "platform/base/types/WinError.h"
#include "platform/system/registry/RegistryHandles.h"
#include "platform/system/registry/RegistryValueBytes.h"

DWORD CRegistryKeySnapshot::Read(HKEY key, LPCWSTR subKey, bool withSubKeys) {
  // Cleared first, so the previous key's contents are gone before the new read can fail.
  m_name.clear();
  m_values.clear();
  m_subKeys.clear();
  return RegistryReadKey(key, subKey, &m_name, &m_values, withSubKeys ? &m_subKeys : nullptr);
}

namespace {

// The hive matches names by their upper-cased form; so does the snapshot.
bool SameName(WStringView a, WStringView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (WCharToUpper(a[i]) != WCharToUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

// The pointer aims into m_values and goes stale with the next Read; the callers here copy what
// they need at once.
const CRegistryHive::ValueEntry* CRegistryKeySnapshot::Find(WStringView name) const {
  for (const CRegistryHive::ValueEntry& value : m_values) {
    if (SameName(value.name, name)) return &value;
  }
  return nullptr;
}

DWORD CRegistryKeySnapshot::Raw(WStringView name, DWORD* type, std::vector<BYTE>* data) const {
  const CRegistryHive::ValueEntry* value = Find(name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  *type = value->type;
  *data = value->data;
  return ERROR_SUCCESS;
}

WString CRegistryKeySnapshot::String(WStringView name) const {
  const CRegistryHive::ValueEntry* value = Find(name);
  return value ? RegValueText(value->type, value->data) : WString();
}

DWORD CRegistryKeySnapshot::Number(WStringView name, DWORD fallback) const {
  const CRegistryHive::ValueEntry* value = Find(name);
  // value_or covers a value that exists but is no four-byte REG_DWORD: a REG_SZ holding "5" gives
  // the fallback, not 5.
  return value ? RegValueNumber(value->type, value->data).value_or(fallback) : fallback;
}

std::vector<WString> CRegistryKeySnapshot::Strings(WStringView name) const {
  const CRegistryHive::ValueEntry* value = Find(name);
  return value ? RegValueStrings(value->type, value->data) : std::vector<WString>();
}
