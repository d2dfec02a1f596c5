/*
 * Hides movable global memory behind plain pointers. Allocation locks a block at once, so the
 * separate lock step just returns its argument and the real unlock waits until the block is freed.
 * The record copies are shallow: pointers inside a record lead to the same data afterwards.
 */
#include "driver/jobctl/engine/PceMemory.h"

#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "platform/base/runtime/GlobalMemory.h"

#include <cstddef>
#include <cstring>
#include <limits>

void* PceMemAlloc(uint64_t bytes, int32_t zeroFlag) {
  // Where SIZE_T has 32 bits, a larger request would be cut down by the cast and yield a block
  // that is too small.
  if (bytes > std::numeric_limits<SIZE_T>::max()) return nullptr;
  // Only flag 1 clears the block; with any other value its contents are undefined.
  const UINT flags = GMEM_MOVEABLE | (zeroFlag == 1 ? GMEM_ZEROINIT : 0);
  HGLOBAL handle = GlobalAlloc(flags, static_cast<SIZE_T>(bytes));
  if (handle == nullptr) return nullptr;
  void* pointer = GlobalLock(handle);
  // The caller only ever sees the address, so a handle that could not be locked must be freed here
  // or it would be lost.
  if (pointer == nullptr) GlobalFree(handle);
  return pointer;
}

void* PceMemLock(void* block) { return block; }

int32_t PceMemUnlock() { return 0; }

int32_t PceMemFree(void* block) {
  // An address for which the system finds no handle is skipped, and the answer is still 0.
  HGLOBAL handle = GlobalHandle(block);
  if (handle != nullptr) {
    GlobalUnlock(handle);
    GlobalFree(handle);
  }
  return 0;
}

int32_t PceMemCopy(void* destination, const void* source, uint64_t bytes) {
  // The two buffers must not overlap. A count of 0 never reaches memcpy, so null pointers are then
  // allowed.
  if (bytes != 0) std::memcpy(destination, source, static_cast<size_t>(bytes));
  return 0;
}

int32_t PceMemZero(void* buffer, uint64_t bytes) {
  if (bytes != 0) std::memset(buffer, 0, static_cast<size_t>(bytes));
  return 0;
}

int32_t PceMemFill(void* buffer, uint8_t value, int64_t length) {
  if (length > 0) std::memset(buffer, value, static_cast<size_t>(length));
  return 0;
}

void* PceMemTake(uint64_t bytes, int32_t zeroFlag) {
  void* block = PceMemAlloc(bytes, zeroFlag);
  if (block == nullptr) return nullptr;
  if (PceMemLock(block) == nullptr) {
    PceMemUnlock();
    PceMemFree(block);
    return nullptr;
  }
  return block;
}

int32_t PceCopyDescriptor(PceImageDesc* destination, const PceImageDesc* source) {
  if (destination == nullptr || source == nullptr) return -1;
  *destination = *source;
  return 0;
}

int32_t PceCopySize(PceImageDesc* destination, const PceImageDesc* source) {
  if (destination == nullptr || source == nullptr) return -1;
  destination->width = source->width;
  destination->height = source->height;
  return 0;
}

int32_t PceCopySettings(PceSettings* destination, const PceSettings* source) {
  if (destination == nullptr || source == nullptr) return -1;
  // Copying stops where reserved begins, so the destination keeps its own bytes from there on.
  std::memcpy(destination, source, offsetof(PceSettings, reserved));
  return 0;
}

int32_t PceCopyFeatureLevels(PceFeatureLevels* destination, const PceFeatureLevels* source) {
  *destination = *source;
  return 0;
}

int32_t PceCopyTuning(PceTuning* destination, const PceTuning* source) {
  *destination = *source;
  return 0;
}

int32_t PceCopyImageInfo(PceImageInfo* destination, const PceImageInfo* source) {
  *destination = *source;
  return 0;
}
