#pragma once
// Base of every object that a kernel handle can name: file mappings, mutexes,
// events, semaphores, threads and processes (files and printers later).
//
// Waiting is split in two so that WaitForMultipleObjects can be built on any
// mix of objects, in this process or shared with others: TryAcquire takes the
// object if it is signalled now (a mutex is taken, an auto-reset event reset,
// a semaphore counted down), Wait blocks for it with a time-out, and
// UndoAcquire gives back what TryAcquire took when a wait for all objects has
// to let go of the ones it already held. An object whose every change of
// state bumps a futex word names that word (WakeWord), so that a wait on
// several objects can sleep on all their words at once instead of polling.

#include <cstdint>
#include <memory>

#include "platform/base/types/WinError.h"
#include "platform/base/types/WinTypes.h"

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_ABANDONED = 0x00000080u;
constexpr DWORD WAIT_ABANDONED_0 = 0x00000080u;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
// WAIT_TIMEOUT (258) is in WinError.h with the error codes.

class CKernelObject : public std::enable_shared_from_this<CKernelObject> {
 public:
  virtual ~CKernelObject() = default;
  CKernelObject(const CKernelObject&) = delete;
  CKernelObject& operator=(const CKernelObject&) = delete;

  // Objects that cannot be waited for answer false; waiting on them fails
  // with ERROR_INVALID_HANDLE.
  virtual bool IsWaitable() const { return false; }

  // WAIT_OBJECT_0 (taken), WAIT_ABANDONED (a mutex whose owner died, now
  // taken), or WAIT_TIMEOUT (not signalled).
  virtual DWORD TryAcquire() { return WAIT_TIMEOUT; }

  // Blocks up to `milliseconds` (INFINITE for ever); same answers as
  // TryAcquire. The default polls TryAcquire, which every object can do.
  virtual DWORD Wait(DWORD milliseconds);

  // Gives back one acquisition made by TryAcquire.
  virtual void UndoAcquire() {}

  // The futex word (not private: it may be shared with other processes)
  // that is bumped and woken whenever the object may have become
  // signalled; null when the object has none and must be polled.
  virtual std::uint32_t* WakeWord() const { return nullptr; }
  // Whether the object can also become signalled with its word left as it
  // was (a mutex whose owner's process ended, which nobody is left to
  // tell): a wait on it then looks again now and then besides.
  virtual bool WakeWordMissesChanges() const { return false; }

 protected:
  CKernelObject() = default;
};
