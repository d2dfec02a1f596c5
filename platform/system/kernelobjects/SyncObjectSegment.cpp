/*
 * Opens the record behind a sync object and publishes the finished object as a handle. Private and
 * named records are filled by the same callback; a named one is then checked for size, magic and
 * kind, because it may have been made by someone else.
 */
#include "platform/system/kernelobjects/SyncObjectSegment.h"

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/SharedMemoryName.h"

std::shared_ptr<CSharedMemorySegment> OpenSyncObjectSegment(LPCWSTR name, SyncObjectKind kind, std::size_t size,
                                                            CSharedMemorySegment::Disposition disposition,
                                                            const std::function<void(void*)>& initialise,
                                                            bool* created) {
  auto stamp = [&](void* base) {
    // The header is written last, so an initialiser that fills the whole record cannot wipe it.
    // For a named object this runs while other openers wait on the guard byte.
    initialise(base);
    auto* header = static_cast<SyncObjectHeader*>(base);
    header->kind = static_cast<std::uint32_t>(kind);
    header->magic = kSyncObjectMagic;
  };
  if (!name || !*name) {
    if (disposition == CSharedMemorySegment::Disposition::OpenExisting) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto segment = CSharedMemorySegment::CreateAnonymous(size);
    if (!segment) return nullptr;
    stamp(segment->Base());
    if (created) *created = true;
    return segment;
  }
  std::shared_ptr<CSharedMemorySegment> segment = CSharedMemorySegment::OpenNamed(
      PosixSharedMemoryName(SharedObjectFamily::Sync, name), size, disposition, stamp, created);
  if (!segment) return nullptr;
  const auto* header = static_cast<const SyncObjectHeader*>(segment->Base());
  // The size is compared first, so the header of a segment that is too short is not read.
  if (segment->Size() < size || header->magic != kSyncObjectMagic ||
      header->kind != static_cast<std::uint32_t>(kind)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return segment;
}

HANDLE PublishSyncObject(std::shared_ptr<CKernelObject> object, bool created) {
  HANDLE handle = CKernelHandleTable::Instance().Insert(std::move(object));
  // Set after the insert, so that this is the error value the caller finds.
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return handle;
}
