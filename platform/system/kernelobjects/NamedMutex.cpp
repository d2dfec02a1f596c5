/*
 * Puts the Win32 mutex calls on top of CMutexOwnership. Creating and opening both go through
 * OpenOrCreate, which opens the shared record, finds this process's ownership of it, wraps that in
 * a new CNamedMutex and publishes a handle. Two handles to one mutex in a process therefore share
 * one owner and one count of takes.
 */
#include "platform/system/kernelobjects/NamedMutex.h"

#include "platform/base/strings/WideArgument.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"

namespace {

HANDLE OpenOrCreate(LPCWSTR name, CSharedMemorySegment::Disposition disposition, BOOL initialOwner) {
  bool created = false;
  // A new record starts zeroed: nobody owns it, nor ever did.
  auto segment = OpenSyncObjectSegment(name, SyncObjectKind::Mutex, sizeof(CMutexOwnership::Record), disposition,
                                       [](void*) {}, &created);
  if (!segment) return nullptr;
  auto ownership = CMutexOwnership::Of(std::move(segment));
  if (!ownership) return nullptr;
  auto mutex = std::make_shared<CNamedMutex>(std::move(ownership));
  // Only the caller that made the mutex can ask to own it at once.
  if (created && initialOwner) mutex->TryAcquire();
  // The flag is false only when a create call found the mutex already there; a plain open passes
  // true.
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
  // No error is set here: LookupAs has set it for a bad handle, Release for a refused one.
  return object && object->Release() ? TRUE : FALSE;
}
