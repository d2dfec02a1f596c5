#pragma once
// Mutexes, named (shared between processes) or unnamed. A thread may take
// one again while it owns it, only the owner can release it, and when the
// owner ends (its thread exits or its process dies) without releasing it,
// the next taker, of whichever process, takes it over and is told
// WAIT_ABANDONED. This holds between processes of any pid namespace that
// share the shared-object folder: an owner is known by a lock the kernel
// keeps for its process, never by a process or thread id (see
// MutexOwnership.h).

#include <memory>

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/FutexWaitable.h"
#include "platform/system/kernelobjects/MutexOwnership.h"

constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

class CNamedMutex : public CFutexWaitable {
 public:
  explicit CNamedMutex(std::shared_ptr<CMutexOwnership> ownership) : m_ownership(std::move(ownership)) {}

  DWORD TryAcquire() override { return m_ownership->TryTake(); }
  void UndoAcquire() override { Release(); }
  // An owner's process that ends lets go of the mutex with nobody left to
  // move the word.
  bool WakeWordMissesChanges() const override { return true; }
  // False with ERROR_NOT_OWNER when the calling thread does not own it.
  bool Release() { return m_ownership->Release(); }

 protected:
  std::uint32_t* SequenceWord() const override { return m_ownership->SequenceWord(); }

 private:
  std::shared_ptr<CMutexOwnership> m_ownership;
};

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
HANDLE OpenMutexA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
