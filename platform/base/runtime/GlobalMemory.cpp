/*
 * Keeps a process-wide table of memory blocks, indexed by handle and by data address. GlobalAlloc
 * enters a block in both maps, GlobalReAlloc refiles the address when the data moves, and
 * GlobalFree removes both entries. One mutex guards the maps and the block records, so each call
 * sees them in step. The lock count decides whether a movable block may move, which is what keeps
 * an address from GlobalLock stable until it is unlocked.
 */
#include "platform/base/runtime/GlobalMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/types/WinError.h"

namespace {

// Every block, fixed or movable, is a record in one table: fixed blocks are
// known by their address (handle == address), movable ones by a record whose
// address is the handle.
struct Block {
  void* data = nullptr;
  // The size last asked for, which may be less than what the allocation holds.
  SIZE_T size = 0;
  UINT flags = 0;
  UINT locks = 0;
};

// Both maps describe the same blocks, so an entry added to or removed from one must be matched in
// the other.
struct Table {
  std::mutex mutex;
  std::unordered_map<HGLOBAL, Block*> byHandle;
  std::unordered_map<const void*, HGLOBAL> byAddress;
};

Table& table() {
  static Table* t = new Table;  // outlives static destructors that free blocks
  return *t;
}

void* allocate(SIZE_T bytes, UINT flags) {
  // A zero-size request still gets an address so that locking it works.
  void* p = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  return p;
}

// Atomic because GlobalAlloc checks it before taking the table's mutex.
std::atomic<SIZE_T> g_allocLimit{0};

bool OverLimit(SIZE_T bytes) {
  const SIZE_T limit = g_allocLimit.load();
  return limit != 0 && bytes > limit;
}

Block* find(Table& t, HGLOBAL mem) {
  auto it = t.byHandle.find(mem);
  return it == t.byHandle.end() ? nullptr : it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  void* data = OverLimit(bytes) ? nullptr : allocate(bytes, flags);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* block = new Block{data, bytes, flags, 0};
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // A movable block's handle is its record's address, which stays put when realloc moves the data.
  HGLOBAL handle = (flags & GMEM_MOVEABLE) ? static_cast<HGLOBAL>(block) : static_cast<HGLOBAL>(data);
  t.byHandle[handle] = block;
  t.byAddress[data] = handle;
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, mem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flags & GMEM_MODIFY) return mem;
  if (OverLimit(bytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const bool movable = block->flags & GMEM_MOVEABLE;
  // A fixed block, or a locked movable one, may not move.
  if (!movable || block->locks > 0) {
    // Shrinking only lowers the recorded size and leaves the allocation alone, so the address
    // holds. Growing is refused even if there is room left from an earlier shrink.
    if (bytes <= block->size) {
      block->size = bytes;
      return mem;
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* grown = std::realloc(block->data, bytes ? bytes : 1);
  // A failed realloc leaves the old data intact, so the record and both maps are still right.
  if (!grown) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Clears only the added tail: growing from 100 to 160 bytes zeroes bytes 100 to 159. It must run
  // before the recorded size is updated.
  if ((flags & GMEM_ZEROINIT) && bytes > block->size)
    std::memset(static_cast<char*>(grown) + block->size, 0, bytes - block->size);
  t.byAddress.erase(block->data);
  block->data = grown;
  block->size = bytes;
  t.byAddress[grown] = mem;
  return mem;
}

// Null means success, and a handle that is not in the table comes back unchanged.
HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, mem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  t.byAddress.erase(block->data);
  t.byHandle.erase(mem);
  std::free(block->data);
  delete block;
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL mem) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, mem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Fixed blocks are not counted, since their address cannot change.
  if (block->flags & GMEM_MOVEABLE) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, mem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks > 0) --block->locks;
  // FALSE is also the answer when the last lock goes, so the cleared error code lets a caller tell
  // that from a bad handle.
  SetLastError(ERROR_SUCCESS);
  return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, mem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}

// Finds a block by the start of its data only; an address inside the block is not matched.
HGLOBAL GlobalHandle(LPCVOID address) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.byAddress.find(address);
  if (it == t.byAddress.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

UINT GlobalFlags(HGLOBAL mem) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, mem);
  return block ? (block->locks & 0xFF) : 0x8000u;  // GMEM_INVALID_HANDLE
}

// Returning the old limit in the same atomic step lets a caller restore it afterwards.
SIZE_T SetGlobalAllocLimit(SIZE_T bytes) { return g_allocLimit.exchange(bytes); }
