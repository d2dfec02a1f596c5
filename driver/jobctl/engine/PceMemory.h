#pragma once
// The engine's memory primitives. Every block the engine keeps beyond one call
// is movable global memory, locked for its whole life and known only by its
// locked address; the handle is looked up again when the block is freed.

#include "driver/jobctl/engine/PceTypes.h"

#include <cstddef>
#include <cstdint>

struct PceFeatureLevels;
struct PceTuning;
struct PceImageInfo;

void* PceMemAlloc(uint64_t bytes, int32_t zeroFlag);
void* PceMemLock(void* block);
int32_t PceMemUnlock();
int32_t PceMemFree(void* block);
int32_t PceMemCopy(void* destination, const void* source, uint64_t bytes);
int32_t PceMemZero(void* buffer, uint64_t bytes);
int32_t PceMemFill(void* buffer, uint8_t value, int64_t length);

// Allocates and locks one block; null when either step fails (the block is
// freed again when the lock fails).
void* PceMemTake(uint64_t bytes, int32_t zeroFlag);
// Releases a block that a record owns and clears the owner's pointer; returns
// non-zero when the release failed. Null pointers are skipped.
template <typename T>
int32_t PceMemRelease(T*& block) {
  if (block == nullptr) return 0;
  int32_t failed = PceMemUnlock();
  failed |= PceMemFree(const_cast<void*>(static_cast<const void*>(block)));
  block = nullptr;
  return failed;
}

int32_t PceCopyDescriptor(PceImageDesc* destination, const PceImageDesc* source);
int32_t PceCopySize(PceImageDesc* destination, const PceImageDesc* source);
int32_t PceCopySettings(PceSettings* destination, const PceSettings* source);
int32_t PceCopyFeatureLevels(PceFeatureLevels* destination, const PceFeatureLevels* source);
int32_t PceCopyTuning(PceTuning* destination, const PceTuning* source);
int32_t PceCopyImageInfo(PceImageInfo* destination, const PceImageInfo* source);
