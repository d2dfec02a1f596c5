/*
 * Counts units up and down in a record that processes may share, without a lock: takes and
 * releases are compare-and-swap loops on the count, and a release then wakes the waiters. The
 * Win32 calls below check their arguments, open the record and publish a handle, or look a handle
 * up and release through it.
 */
#include "platform/system/kernelobjects/Semaphore.h"

#include "platform/base/strings/WideArgument.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"

DWORD CSemaphore::TryAcquire() {
  std::atomic_ref<std::int32_t> count(Record()->count);
  std::int32_t seen = count.load(std::memory_order_acquire);
  // A failed exchange reloads `seen`, so the test for a free unit is made afresh each round and
  // the count never drops below zero.
  while (seen > 0) {
    if (count.compare_exchange_weak(seen, seen - 1, std::memory_order_acq_rel)) return WAIT_OBJECT_0;
  }
  return WAIT_TIMEOUT;
}

bool CSemaphore::Release(LONG units, LONG* previous) {
  std::atomic_ref<std::int32_t> count(Record()->count);
  const std::int32_t maximum = Record()->maximum;
  std::int32_t seen = count.load(std::memory_order_acquire);
  do {
    // Compared by subtraction, since `seen + units` could overflow. With a maximum of 5 and a
    // count of 3, releasing 2 gives 5, while releasing 3 is refused whole because 3 > 2.
    if (units <= 0 || units > maximum - seen) {
      SetLastError(units <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
      return false;
    }
  } while (!count.compare_exchange_weak(seen, seen + units, std::memory_order_acq_rel));
  if (previous) *previous = seen;
  // Woken only after the count has gone up, so that a waiter that looks again finds the units.
  WakeAll();
  return true;
}

namespace {

HANDLE OpenOrCreate(LPCWSTR name, CSharedMemorySegment::Disposition disposition, LONG initialCount,
                    LONG maximumCount) {
  bool created = false;
  auto initialise = [&](void* record) {
    auto* state = static_cast<CSemaphore::State*>(record);
    state->count = initialCount;
    state->maximum = maximumCount;
  };
  auto segment = OpenSyncObjectSegment(name, SyncObjectKind::Semaphore, sizeof(CSemaphore::State), disposition,
                                       initialise, &created);
  if (!segment) return nullptr;
  return PublishSyncObject(std::make_shared<CSemaphore>(std::move(segment)),
                           created || disposition == CSharedMemorySegment::Disposition::OpenExisting);
}

}  // namespace

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
  // Checked before the name is looked up, so bad counts fail even when the semaphore already
  // exists.
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return OpenOrCreate(name, CSharedMemorySegment::Disposition::CreateOrOpen, initialCount, maximumCount);
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name) {
  return CreateSemaphoreW(attributes, initialCount, maximumCount, CWideArgument(name).Get());
}

HANDLE OpenSemaphoreW(DWORD, BOOL, LPCWSTR name) {
  // The counts 0 and 1 reach a record only if `initialise` runs on it.
  return OpenOrCreate(name, CSharedMemorySegment::Disposition::OpenExisting, 0, 1);
}

HANDLE OpenSemaphoreA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenSemaphoreW(desiredAccess, inheritHandle, CWideArgument(name).Get());
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  auto object = CKernelHandleTable::Instance().LookupAs<CSemaphore>(semaphore);
  return object && object->Release(releaseCount, previousCount) ? TRUE : FALSE;
}
