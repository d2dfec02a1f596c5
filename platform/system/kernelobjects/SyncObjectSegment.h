#pragma once
// The shared record behind a mutex, event or semaphore. Named objects live
// in POSIX shared memory (see SharedMemorySegment.h), unnamed ones in an
// anonymous segment of the process; both start with the same header so that
// a name taken by one kind of object cannot be opened as another.
//
// The records hold the host's atomic words and are shared only
// between processes of this build on one machine; the header's magic changes
// whenever a record's layout does.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"

enum class SyncObjectKind : std::uint32_t { Mutex = 1, Event = 2, Semaphore = 3 };

struct SyncObjectHeader {
  std::uint32_t magic;
  std::uint32_t kind;
};
static_assert(sizeof(SyncObjectHeader) == 8);

constexpr std::uint32_t kSyncObjectMagic = 0x4B53594Fu;  // "OYSK", layout version 2

// Opens (or, with CreateOrOpen, makes) the record of the named object, or
// makes a private one when `name` is null or empty. A new record is zeroed,
// passed to `initialise` and then stamped with the header. Answers null with
// the error set: ERROR_INVALID_HANDLE when the name belongs to another kind
// of object, ERROR_FILE_NOT_FOUND when OpenExisting finds nothing.
std::shared_ptr<CSharedMemorySegment> OpenSyncObjectSegment(LPCWSTR name, SyncObjectKind kind, std::size_t size,
                                                            CSharedMemorySegment::Disposition disposition,
                                                            const std::function<void(void*)>& initialise,
                                                            bool* created);

// Leaves ERROR_ALREADY_EXISTS or ERROR_SUCCESS as the create calls do, and
// puts the object in the handle table.
class CKernelObject;
HANDLE PublishSyncObject(std::shared_ptr<CKernelObject> object, bool created);
