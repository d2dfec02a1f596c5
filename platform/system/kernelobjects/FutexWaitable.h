#pragma once
// Base of the objects whose state is a few atomic words (events,
// semaphores, mutexes). Every change of state bumps a sequence word and
// wakes the futex on it; a waiter samples the word, tries the object, and
// sleeps on the word only while it still holds the sampled value (and, for
// an object whose word misses some changes, no longer than a short pause).
// No waiter is recorded in the shared record, so a process that dies while
// waiting leaves nothing behind.

#include <atomic>
#include <cstdint>
#include <ctime>

#include "platform/system/kernelobjects/KernelObject.h"

class CWaitDeadline;

class CFutexWaitable : public CKernelObject {
 public:
  bool IsWaitable() const override { return true; }
  DWORD Wait(DWORD milliseconds) override;
  std::uint32_t* WakeWord() const override { return SequenceWord(); }

  // Bumps the sequence word and wakes every waiter on it, in every process.
  static void WakeAllOn(std::uint32_t* word);

 protected:
  // The shared sequence word of the object's record.
  virtual std::uint32_t* SequenceWord() const = 0;
  // Bumps the sequence and wakes every waiter, in every process.
  void WakeAll() const;

 private:
  static void Sleep(std::uint32_t* word, std::uint32_t seen, const timespec* until);
};
