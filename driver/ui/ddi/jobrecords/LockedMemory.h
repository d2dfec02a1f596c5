#pragma once
// Zero-filled movable global memory that stays locked while it is held: the
// form of every record the driver hands to another library, of the DEVMODE
// copies it hands to the graphics engine, and of its printer information
// buffers. The block is found again from its address when it is freed.

#include <memory>

#include "platform/base/types/WinTypes.h"

// The locked address of a new zero-filled block, or null.
void* AllocLocked(SIZE_T bytes);
// Unlocks and frees the block of an address from AllocLocked; null does
// nothing. False when the address is not a block's.
BOOL FreeLocked(const void* address);

struct LockedDeleter {
  void operator()(const void* address) const { FreeLocked(address); }
};
template <class T>
using LockedPtr = std::unique_ptr<T, LockedDeleter>;

template <class T>
LockedPtr<T> AllocLockedAs(SIZE_T bytes) {
  return LockedPtr<T>(static_cast<T*>(AllocLocked(bytes)));
}
