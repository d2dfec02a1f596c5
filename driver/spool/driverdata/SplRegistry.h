#pragma once
// The registry-utility module as the spooler-side hook binds it: five
// entries by ordinal (4 open key, 11 query value, 13 delete value, 15 set
// value, 7 close key), each with the arguments and result of the registry
// call of the same role. Every key is opened under HKEY_LOCAL_MACHINE.

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

struct SplRegistry {
  HMODULE module = nullptr;
  LONG (*openKey)(HKEY root, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result) = nullptr;
  LONG (*queryValue)(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* bytes) = nullptr;
  LONG (*deleteValue)(HKEY key, LPCWSTR name) = nullptr;
  LONG (*setValue)(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD bytes) = nullptr;
  LONG (*closeKey)(HKEY key) = nullptr;
};

// Access masks the hook opens keys with.
constexpr DWORD kRegRead = 0x20019;
constexpr DWORD kRegReadWrite = 0x2001F;
constexpr DWORD kRegReadWrite32 = 0x2021F;
constexpr DWORD kRegWrite = 0x20006;

// Loads the module (a full path) and binds its five entries; false, with
// nothing kept, when the module or any entry is missing.
bool SplBindRegistry(SplRegistry* registry, const WString& modulePath);
void SplUnbindRegistry(SplRegistry* registry);

// One key of HKEY_LOCAL_MACHINE opened through the module, closed with the
// object.
class SplRegKey {
 public:
  SplRegKey(const SplRegistry& registry, const WString& path, DWORD access);
  ~SplRegKey();
  SplRegKey(const SplRegKey&) = delete;
  SplRegKey& operator=(const SplRegKey&) = delete;

  bool IsOpen() const { return m_key != nullptr; }
  // The value's type and size without reading it; false when it is absent.
  bool Exists(const WCHAR* name, DWORD* type = nullptr, DWORD* bytes = nullptr) const;
  // Reads into `data` (at most `bytes`); the registry call's result.
  LONG Read(const WCHAR* name, void* data, DWORD bytes, DWORD* type = nullptr) const;
  bool ReadDword(const WCHAR* name, DWORD* value) const;
  // A string value (REG_SZ); false when absent or not a string.
  bool ReadString(const WCHAR* name, WString* value) const;
  bool Write(const WCHAR* name, DWORD type, const void* data, DWORD bytes) const;
  bool WriteDword(const WCHAR* name, DWORD value) const;
  void Delete(const WCHAR* name) const;

 private:
  const SplRegistry& m_registry;
  HKEY m_key = nullptr;
};
