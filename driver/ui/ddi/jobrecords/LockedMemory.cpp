/*
 * Each block's handle is not kept by callers: GlobalHandle recovers it from the locked address, so
 * freeing needs only the pointer.
 */
#include "driver/ui/ddi/jobrecords/LockedMemory.h"

#include "platform/base/runtime/GlobalMemory.h"

void* AllocLocked(SIZE_T bytes) {
  HGLOBAL block = GlobalAlloc(GHND, bytes);
  if (!block) return nullptr;
  void* address = GlobalLock(block);
  // A block that cannot be locked is freed here, since its handle would be lost on return.
  if (!address) GlobalFree(block);
  return address;
}

BOOL FreeLocked(const void* address) {
  if (!address) return TRUE;
  HGLOBAL block = GlobalHandle(address);
  if (!block) return FALSE;
  GlobalUnlock(block);
  return GlobalFree(block) == nullptr;
}
