/*
 * Reaches the registry through function pointers taken from a module loaded at run time.
 * SplBindRegistry fills an SplRegistry, an SplRegKey then opens, uses and closes one key through
 * that table, and SplUnbindRegistry unloads the module and empties the table. A key holds a
 * reference to the table, not a copy, so the SplRegistry must stay bound until its last key is
 * destroyed. A key that failed to open can still be called: reads and writes report failure, and
 * Delete does nothing.
 */
#include "driver/spool/driverdata/SplRegistry.h"

#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/registry/Registry.h"

namespace {

template <class Fn>
bool Bind(HMODULE module, int ordinal, Fn* entry) {
  *entry = reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
  return *entry != nullptr;
}

}  // namespace

bool SplBindRegistry(SplRegistry* registry, const WString& modulePath) {
  *registry = SplRegistry();
  if (modulePath.empty()) return false;
  HMODULE module = LoadLibraryW(modulePath.c_str());
  if (!module) return false;
  // Filled apart from the caller's table, which stays empty if an ordinal is missing.
  SplRegistry bound;
  bound.module = module;
  if (!Bind(module, 4, &bound.openKey) || !Bind(module, 7, &bound.closeKey) || !Bind(module, 11, &bound.queryValue) ||
      !Bind(module, 13, &bound.deleteValue) || !Bind(module, 15, &bound.setValue)) {
    FreeLibrary(module);
    return false;
  }
  *registry = bound;
  return true;
}

void SplUnbindRegistry(SplRegistry* registry) {
  if (registry->module) FreeLibrary(registry->module);
  *registry = SplRegistry();
}

SplRegKey::SplRegKey(const SplRegistry& registry, const WString& path, DWORD access) : m_registry(registry) {
  HKEY key = nullptr;
  // An unbound table has a null openKey, so the key just stays closed.
  if (registry.openKey && registry.openKey(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key) == ERROR_SUCCESS) {
    m_key = key;
  }
}

SplRegKey::~SplRegKey() {
  if (m_key) m_registry.closeKey(m_key);
}

bool SplRegKey::Exists(const WCHAR* name, DWORD* type, DWORD* bytes) const {
  if (!m_key) return false;
  DWORD kind = 0;
  DWORD size = 0;
  if (m_registry.queryValue(m_key, name, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) return false;
  if (type) *type = kind;
  if (bytes) *bytes = size;
  return true;
}

LONG SplRegKey::Read(const WCHAR* name, void* data, DWORD bytes, DWORD* type) const {
  if (!m_key) return ERROR_INVALID_HANDLE;
  DWORD kind = 0;
  DWORD size = bytes;
  const LONG result = m_registry.queryValue(m_key, name, nullptr, &kind, static_cast<BYTE*>(data), &size);
  if (type) *type = kind;
  return result;
}

bool SplRegKey::ReadDword(const WCHAR* name, DWORD* value) const {
  // Zeroed because a value shorter than four bytes also succeeds: bytes 34 12 give 0x1234. A
  // longer one fails.
  BYTE data[4] = {};
  if (Read(name, data, sizeof(data)) != ERROR_SUCCESS) return false;
  *value = LoadLE32(data);
  return true;
}

bool SplRegKey::ReadString(const WCHAR* name, WString* value) const {
  DWORD type = 0;
  DWORD bytes = 0;
  if (!Exists(name, &type, &bytes) || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // The two spare bytes keep the buffer non-empty for a zero-length value.
  std::vector<BYTE> data(bytes + 2, 0);
  if (Read(name, data.data(), bytes) != ERROR_SUCCESS) return false;
  WString text;
  // Stored text may lack its zero, so the size ends it too; an odd last byte is dropped.
  for (DWORD i = 0; i + 1 < bytes; i += 2) {
    const WCHAR c = LoadLE16(data.data() + i);
    if (c == 0) break;
    text.push_back(c);
  }
  *value = text;
  return true;
}

bool SplRegKey::Write(const WCHAR* name, DWORD type, const void* data, DWORD bytes) const {
  return m_key && m_registry.setValue(m_key, name, 0, type, static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
}

bool SplRegKey::WriteDword(const WCHAR* name, DWORD value) const {
  BYTE data[4];
  StoreLE32(data, value);
  return Write(name, REG_DWORD, data, sizeof(data));
}

void SplRegKey::Delete(const WCHAR* name) const {
  if (m_key) m_registry.deleteValue(m_key, name);
}
