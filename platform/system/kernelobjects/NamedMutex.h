#pragma once
// Mutexes, named (shared between processes) or unnamed. Each is a robust,
// recursive, process-shared pthread mutex: a thread may take it again while
// it owns it, only the owner can release it, and when the owner ends (its
// thread exits or its process dies) without releasing it, the next waiter
// takes it over and is told WAIT_ABANDONED.

#include <pthread.h>

#include <memory>

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/KernelObject.h"
#include "platform/system/kernelobjects/SyncObjectSegment.h"

constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

class CNamedMutex : public CKernelObject {
 public:
  struct State {
    SyncObjectHeader header;
    pthread_mutex_t mutex;
  };

  explicit CNamedMutex(std::shared_ptr<CSharedMemorySegment> segment) : m_segment(std::move(segment)) {}

  static void Initialise(void* record);

  bool IsWaitable() const override { return true; }
  DWORD TryAcquire() override;
  DWORD Wait(DWORD milliseconds) override;
  void UndoAcquire() override { Release(); }
  // False with ERROR_NOT_OWNER when the calling thread does not own it.
  bool Release();

 private:
  pthread_mutex_t* Mutex() const { return &static_cast<State*>(m_segment->Base())->mutex; }
  DWORD Outcome(int rc);

  std::shared_ptr<CSharedMemorySegment> m_segment;
};

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
HANDLE OpenMutexA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
