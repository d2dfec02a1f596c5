#pragma once
// Who owns one mutex, as this process keeps it: which of its threads, how
// many times, and the process's hold of the lock that the other processes
// see.
//
// An owner is never named by a process or thread id in the shared record:
// ids repeat across pid namespaces (a user's containers and sandboxed
// programs share the shared-object folder, and each has its own process 1),
// and mean nothing outside their own. Between processes the owner is the
// one that holds the record's owner lock (CSharedMemorySegment::
// TryTakeOwnerLock), which the kernel lets go of with its process however
// it ends; the record's `owned` word stays set from an owner's take to its
// release, so that a taker that finds the lock free and the word set knows
// that the owner ended without letting go (abandoned). Within the process,
// one ownership per mutex, whichever handles name it, keeps the owning
// thread (by a number no other thread of the process is given) and its
// count of takes; a thread that ends owning mutexes abandons them.
//
// A process forked from another has none of its parent's ownerships, as it
// shares the parent's hold of each lock: a mutex it inherited is refused
// (ERROR_INVALID_HANDLE); it opens the mutex again by name.

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"
#include "platform/system/kernelobjects/SyncObjectSegment.h"

class CMutexOwnership : public std::enable_shared_from_this<CMutexOwnership> {
 public:
  struct Record {
    SyncObjectHeader header;
    std::uint32_t owned;     // 1 from an owner's take to its release
    std::uint32_t sequence;  // bumped and woken at every release
  };

  // This process's ownership of the mutex whose record `segment` holds:
  // the one an earlier handle of that mutex made, or a new one.
  static std::shared_ptr<CMutexOwnership> Of(std::shared_ptr<CSharedMemorySegment> segment);

  ~CMutexOwnership();
  CMutexOwnership(const CMutexOwnership&) = delete;
  CMutexOwnership& operator=(const CMutexOwnership&) = delete;

  // WAIT_OBJECT_0 (taken, or taken again by its owner), WAIT_ABANDONED
  // (taken from an owner that ended owning it), WAIT_TIMEOUT (another
  // thread owns it), or WAIT_FAILED with the error set.
  DWORD TryTake();
  // False with ERROR_NOT_OWNER when the calling thread does not own it.
  bool Release();
  // The owning thread ended: the mutex goes to the next taker, abandoned.
  void Abandon(std::uint64_t thread);

  std::uint32_t* SequenceWord() const { return &RecordOf()->sequence; }

 private:
  CMutexOwnership(std::shared_ptr<CSharedMemorySegment> segment, unsigned generation);

  Record* RecordOf() const { return static_cast<Record*>(m_segment->Base()); }
  // Whether this ownership was made by this process, not by the one it was
  // forked from; sets ERROR_INVALID_HANDLE when not.
  bool MadeByThisProcess() const;
  // Lets go of the lock between processes and wakes every waiter; `owned`
  // is the record's word left behind (0 released, 1 abandoned).
  void LetGo(std::uint32_t owned);

  const std::shared_ptr<CSharedMemorySegment> m_segment;
  const unsigned m_generation;  // the process's, at the making
  std::mutex m_lock;            // guards the two below and the lock between processes
  std::uint64_t m_owner = 0;    // the owning thread's number; 0: none of this process
  std::uint32_t m_count = 0;    // its takes not yet released
};
