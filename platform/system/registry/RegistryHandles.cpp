/*
 * Maps registry handles to key descriptions and keeps at most one open database per hive kind for
 * the current process. A handle resolves through Lookup to a copied description, whose hive kind
 * is then passed to Hive to get the database. One mutex guards both tables, but it is released
 * before a caller uses what it got.
 */
#include "platform/system/registry/RegistryHandles.h"

#include <unistd.h>

#include "platform/base/types/WinError.h"
#include "platform/system/files/KaveloFolders.h"

namespace {

constexpr mode_t kUserHiveFileMode = 0600;
constexpr mode_t kMachineHiveFileMode = 0644;

}  // namespace

CRegistryHandles& CRegistryHandles::Instance() {
  static CRegistryHandles* handles = new CRegistryHandles;  // lives as long as any caller
  return *handles;
}

// The returned pointer stays owned by this object and dangles after CloseHives.
CRegistryHive* CRegistryHandles::Hive(RegistryHiveKind kind, DWORD* error, int* systemError) {
  std::lock_guard guard(m_lock);
  const pid_t pid = getpid();
  if (pid != m_pid) {
    // A SQLite connection must not be used across fork(); the child opens
    // its own and leaves the parent's untouched (closing it here could
    // disturb the parent's locks).
    if (m_pid != 0) {
      for (auto& hive : m_hives) static_cast<void>(hive.release());
    }
    m_pid = pid;
  }
  auto& hive = m_hives[kind == RegistryHiveKind::Machine ? 0 : 1];
  *error = ERROR_SUCCESS;
  *systemError = 0;
  // A failed open leaves the slot null, so the next call tries again.
  if (!hive) {
    const bool machine = kind == RegistryHiveKind::Machine;
    hive = CRegistryHive::Open(HivePath(kind), machine ? kMachineHiveFileMode : kUserHiveFileMode,
                               machine ? kMachineFolderMode : kUserFolderMode, error, systemError);
  }
  return hive.get();
}

std::string CRegistryHandles::HivePath(RegistryHiveKind kind) {
  return kind == RegistryHiveKind::Machine ? JoinPath(KaveloMachineRoot(), "registry/machine.db")
                                           : JoinPath(KaveloUserConfigFolder(), "registry/user.db");
}

// Key handles survive this; the next Hive call reopens the database.
void CRegistryHandles::CloseHives() {
  std::lock_guard guard(m_lock);
  for (auto& hive : m_hives) hive.reset();
}

HKEY CRegistryHandles::Add(RegistryKeyRef ref) {
  auto owned = std::make_unique<RegistryKeyRef>(std::move(ref));
  // The handle is the description's heap address, which stays put when the map rehashes.
  HKEY handle = reinterpret_cast<HKEY>(owned.get());
  std::lock_guard guard(m_lock);
  m_keys.emplace(handle, std::move(owned));
  return handle;
}

bool CRegistryHandles::Lookup(HKEY key, RegistryKeyRef* ref) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) {
    *ref = RegistryKeyRef{};
    // HKEY_CLASSES_ROOT falls to the machine hive here.
    ref->hive = key == HKEY_CURRENT_USER ? RegistryHiveKind::User : RegistryHiveKind::Machine;
    ref->classesRoot = key == HKEY_CLASSES_ROOT;
    return true;
  }
  std::lock_guard guard(m_lock);
  auto found = m_keys.find(key);
  // An unknown handle leaves *ref untouched.
  if (found == m_keys.end()) return false;
  *ref = *found->second;
  return true;
}

// Predefined roots are not in the table, so removing one answers false.
bool CRegistryHandles::Remove(HKEY key) {
  std::lock_guard guard(m_lock);
  return m_keys.erase(key) > 0;
}
