#include "platform/system/kernelobjects/NamedMutex.h"

#include <cerrno>

#include "platform/base/strings/WideArgument.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/WaitDeadline.h"

void CNamedMutex::Initialise(void* record) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&static_cast<State*>(record)->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

DWORD CNamedMutex::Outcome(int rc) {
  switch (rc) {
    case 0: return WAIT_OBJECT_0;
    case EOWNERDEAD:
      // The owner ended without releasing: we own it now, and the mutex is
      // usable again once marked consistent.
      pthread_mutex_consistent(Mutex());
      return WAIT_ABANDONED;
    case EBUSY:
    case ETIMEDOUT: return WAIT_TIMEOUT;
    default:
      SetLastError(WinErrorFromErrno(rc));
      return WAIT_FAILED;
  }
}

DWORD CNamedMutex::TryAcquire() { return Outcome(pthread_mutex_trylock(Mutex())); }

DWORD CNamedMutex::Wait(DWORD milliseconds) {
  if (milliseconds == INFINITE) return Outcome(pthread_mutex_lock(Mutex()));
  const timespec deadline = CWaitDeadline(milliseconds).MonotonicTime();
  return Outcome(pthread_mutex_clocklock(Mutex(), CLOCK_MONOTONIC, &deadline));
}

bool CNamedMutex::Release() {
  if (pthread_mutex_unlock(Mutex()) != 0) {
    SetLastError(ERROR_NOT_OWNER);
    return false;
  }
  return true;
}

namespace {

HANDLE OpenOrCreate(LPCWSTR name, CSharedMemorySegment::Disposition disposition, BOOL initialOwner) {
  bool created = false;
  auto segment = OpenSyncObjectSegment(name, SyncObjectKind::Mutex, sizeof(CNamedMutex::State), disposition,
                                       CNamedMutex::Initialise, &created);
  if (!segment) return nullptr;
  auto mutex = std::make_shared<CNamedMutex>(std::move(segment));
  // Only the caller that made the mutex can ask to own it at once.
  if (created && initialOwner) mutex->TryAcquire();
  return PublishSyncObject(mutex, created || disposition == CSharedMemorySegment::Disposition::OpenExisting);
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  return OpenOrCreate(name, CSharedMemorySegment::Disposition::CreateOrOpen, initialOwner);
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name) {
  return CreateMutexW(attributes, initialOwner, CWideArgument(name).Get());
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  return OpenOrCreate(name, CSharedMemorySegment::Disposition::OpenExisting, FALSE);
}

HANDLE OpenMutexA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenMutexW(desiredAccess, inheritHandle, CWideArgument(name).Get());
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto object = CKernelHandleTable::Instance().LookupAs<CNamedMutex>(mutex);
  return object && object->Release() ? TRUE : FALSE;
}
