#pragma once
// The open hives of the process and the table of registry key handles.
//
// A handle names its hive by kind, not by database object, so that a
// forked child that reopens the databases keeps using the handles it
// inherited.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include <sys/types.h>

#include "platform/base/strings/WideString.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/registry/RegistryHive.h"

enum class RegistryHiveKind { Machine, User };

struct RegistryKeyRef {
  RegistryHiveKind hive = RegistryHiveKind::Machine;
  CRegistryHive::KeyId id = CRegistryHive::kRootKey;
  REGSAM access = KEY_ALL_ACCESS;
  // Upper-cased names from the hive's root to this key.
  std::vector<WString> path;
  // HKEY_CLASSES_ROOT: the key is Software\Classes below `id`, found anew at
  // every use.
  bool classesRoot = false;
};

class CRegistryHandles {
 public:
  static CRegistryHandles& Instance();

  // The hive of a kind, opened on first use; null with a Windows error (and
  // the system's error behind it, or 0) when its database cannot be opened.
  CRegistryHive* Hive(RegistryHiveKind kind, DWORD* error, int* systemError);
  void CloseHives();
  // The database file of a kind.
  static std::string HivePath(RegistryHiveKind kind);

  HKEY Add(RegistryKeyRef ref);
  // Resolves a handle or one of the predefined roots.
  bool Lookup(HKEY key, RegistryKeyRef* ref);
  bool Remove(HKEY key);

 private:
  CRegistryHandles() = default;

  std::mutex m_lock;
  pid_t m_pid = 0;
  std::unique_ptr<CRegistryHive> m_hives[2];
  std::unordered_map<HKEY, std::unique_ptr<RegistryKeyRef>> m_keys;
};

// Opens key\subKey for reading and reads, all in one read transaction,
// its name as it was created, its values (in the order RegEnumValue gives
// them) and, when `subKeys` is given, its sub-keys' names (in RegEnumKeyEx's
// order).
DWORD RegistryReadKey(HKEY key, LPCWSTR subKey, WString* name, std::vector<CRegistryHive::ValueEntry>* values,
                      std::vector<WString>* subKeys);
