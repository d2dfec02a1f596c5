/*
 * Declares the event object and the calls that work on it by handle. CEvent keeps no event state
 * of its own, only a reference to the segment whose start it reads as State, so objects over one
 * segment act on the same event.
 */
#pragma once
// Events, named or unnamed, manual or auto reset. A manual-reset event stays
// signalled until reset and releases every waiter; an auto-reset event
// releases one waiter and resets itself.

#include <cstdint>
#include <memory>

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/FutexWaitable.h"
#include "platform/system/kernelobjects/SyncObjectSegment.h"

constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;

class CEvent : public CFutexWaitable {
 public:
  // The layout is common to all that map the segment, so a changed field order would break them.
  struct State {
    SyncObjectHeader header;
    std::uint32_t signalled;
    std::uint32_t manualReset;
    // Raised at each wake and slept on in place of `signalled`, so a Set followed quickly by a
    // Reset still shows as a change.
    std::uint32_t sequence;
  };

  explicit CEvent(std::shared_ptr<CSharedMemorySegment> segment) : m_segment(std::move(segment)) {}

  DWORD TryAcquire() override;
  void UndoAcquire() override;
  void Set();
  void Reset();

 protected:
  std::uint32_t* SequenceWord() const override { return &Record()->sequence; }

 private:
  State* Record() const { return static_cast<State*>(m_segment->Base()); }
  std::atomic_ref<std::uint32_t> Signalled() const { return std::atomic_ref<std::uint32_t>(Record()->signalled); }

  std::shared_ptr<CSharedMemorySegment> m_segment;
};

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE OpenEventW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
HANDLE OpenEventA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
