/*
 * Keeps a semaphore's whole state in a shared record, which each CSemaphore reaches through its
 * segment. The waiting itself comes from CFutexWaitable, which calls TryAcquire and sleeps on the
 * record's sequence word.
 */
#pragma once
// Counting semaphores, named or unnamed: a wait takes one unit, a release
// gives units back up to the maximum.

#include <cstdint>
#include <memory>

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/FutexWaitable.h"
#include "platform/system/kernelobjects/SyncObjectSegment.h"

constexpr DWORD SEMAPHORE_MODIFY_STATE = 0x0002;
constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x001F0003;

class CSemaphore : public CFutexWaitable {
 public:
  // Processes that share a semaphore read the same bytes through this layout, so they must all
  // agree on the order and size of its fields.
  struct State {
    SyncObjectHeader header;
    std::int32_t count;
    std::int32_t maximum;
    // Moved by a release, not by a take, which can end nobody's wait.
    std::uint32_t sequence;
  };

  explicit CSemaphore(std::shared_ptr<CSharedMemorySegment> segment) : m_segment(std::move(segment)) {}

  DWORD TryAcquire() override;
  // Goes through Release so that the unit given back also wakes waiters.
  void UndoAcquire() override { Release(1, nullptr); }
  // False with ERROR_TOO_MANY_POSTS when the count would pass the maximum.
  bool Release(LONG units, LONG* previous);

 protected:
  std::uint32_t* SequenceWord() const override { return &Record()->sequence; }

 private:
  State* Record() const { return static_cast<State*>(m_segment->Base()); }

  std::shared_ptr<CSharedMemorySegment> m_segment;
};

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCWSTR name);
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
HANDLE OpenSemaphoreW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
HANDLE OpenSemaphoreA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);
