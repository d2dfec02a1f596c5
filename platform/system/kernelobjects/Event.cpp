/*
 * Implements events on a record in a memory segment, changing its signalled word by atomic
 * operations. Creating and opening share one helper, which gets the segment and publishes an
 * object over it; setting and resetting find that object again by its handle. Waiters come in
 * through TryAcquire, which the base class calls in its wait loop.
 */
#include "platform/system/kernelobjects/Event.h"

#include "platform/base/strings/WideArgument.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"

DWORD CEvent::TryAcquire() {
  if (Record()->manualReset) return Signalled().load(std::memory_order_acquire) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  std::uint32_t expected = 1;
  // Swapping 1 for 0 in one step lets a single waiter take the signal; others woken by the same
  // Set get WAIT_TIMEOUT here and sleep again.
  return Signalled().compare_exchange_strong(expected, 0, std::memory_order_acq_rel) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

void CEvent::UndoAcquire() {
  // Taking a manual-reset event changed nothing, so only an auto-reset one has a signal to give
  // back.
  if (!Record()->manualReset) Set();
}

void CEvent::Set() {
  // Stored before the wake: otherwise a waiter could read the new sequence, still find no signal
  // and sleep through it.
  Signalled().store(1, std::memory_order_release);
  WakeAll();
}

void CEvent::Reset() { Signalled().store(0, std::memory_order_release); }

namespace {

HANDLE OpenOrCreate(LPCWSTR name, CSharedMemorySegment::Disposition disposition, BOOL manualReset,
                    BOOL initialState) {
  bool created = false;
  auto initialise = [&](void* record) {
    auto* state = static_cast<CEvent::State*>(record);
    state->manualReset = manualReset ? 1 : 0;
    state->signalled = initialState ? 1 : 0;
  };
  auto segment =
      OpenSyncObjectSegment(name, SyncObjectKind::Event, sizeof(CEvent::State), disposition, initialise, &created);
  if (!segment) return nullptr;
  // The flag is false only when a create call did not make the segment itself.
  return PublishSyncObject(std::make_shared<CEvent>(std::move(segment)),
                           created || disposition == CSharedMemorySegment::Disposition::OpenExisting);
}

std::shared_ptr<CEvent> Find(HANDLE event) { return CKernelHandleTable::Instance().LookupAs<CEvent>(event); }

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return OpenOrCreate(name, CSharedMemorySegment::Disposition::CreateOrOpen, manualReset, initialState);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEventW(attributes, manualReset, initialState, CWideArgument(name).Get());
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) {
  return OpenOrCreate(name, CSharedMemorySegment::Disposition::OpenExisting, FALSE, FALSE);
}

HANDLE OpenEventA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenEventW(desiredAccess, inheritHandle, CWideArgument(name).Get());
}

BOOL SetEvent(HANDLE event) {
  auto object = Find(event);
  if (!object) return FALSE;
  object->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = Find(event);
  if (!object) return FALSE;
  object->Reset();
  return TRUE;
}
