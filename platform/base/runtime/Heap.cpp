/*
 * Implements private heaps on top of malloc, with a header before each payload that links it into
 * its heap's circular list. HeapAlloc appends a block and HeapFree unlinks it, both adjusting the
 * heap's byte count, and HeapDestroy frees whatever is still linked. The heap's own mutex guards
 * list and count unless the heap was created with HEAP_NO_SERIALIZE, in which case callers must
 * serialize their calls.
 */
#include "platform/base/runtime/Heap.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/types/WinError.h"

namespace {

// Each block is preceded by its link in the heap's list, so that a free
// finds its place without a search and a destroy walks what is left.
struct BlockHead {
  BlockHead* previous;
  BlockHead* next;
  SIZE_T bytes;
  SIZE_T padding;  // keeps the payload 16-byte aligned
};
// The payload starts right after the header, so a header size off a multiple of 16 would misalign
// it.
static_assert(sizeof(BlockHead) % 16 == 0);

struct PrivateHeap {
  DWORD options;
  SIZE_T maximum;
  // Counts payload bytes only; headers are left out.
  SIZE_T used;
  BlockHead head;  // sentinel of a circular list
  std::mutex lock;
};

class HeapLock {
 public:
  explicit HeapLock(PrivateHeap* heap) : m_heap(heap) {
    if (!(m_heap->options & HEAP_NO_SERIALIZE)) m_heap->lock.lock();
  }
  ~HeapLock() {
    // Options are set once in HeapCreate, so this test agrees with the constructor's.
    if (!(m_heap->options & HEAP_NO_SERIALIZE)) m_heap->lock.unlock();
  }
  HeapLock(const HeapLock&) = delete;
  HeapLock& operator=(const HeapLock&) = delete;

 private:
  PrivateHeap* m_heap;
};

PrivateHeap* FromHandle(HANDLE heap) { return static_cast<PrivateHeap*>(heap); }

}  // namespace

HANDLE HeapCreate(DWORD options, SIZE_T, SIZE_T maximumSize) {
  auto* heap = new (std::nothrow) PrivateHeap{};
  if (!heap) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  heap->options = options;
  heap->maximum = maximumSize;
  // An empty list is the sentinel linked to itself, which spares insertion and removal any null
  // checks.
  heap->head.previous = heap->head.next = &heap->head;
  return heap;
}

// Takes no lock, so no other thread may still be using the heap; pointers into it are dead
// afterwards.
BOOL HeapDestroy(HANDLE handle) {
  PrivateHeap* heap = FromHandle(handle);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (BlockHead* block = heap->head.next; block != &heap->head;) {
    // The link is read before the free, because it lies in the memory being released.
    BlockHead* next = block->next;
    std::free(block);
    block = next;
  }
  delete heap;
  return TRUE;
}

LPVOID HeapAlloc(HANDLE handle, DWORD flags, SIZE_T bytes) {
  PrivateHeap* heap = FromHandle(handle);
  // Keeps the sum of header and payload from wrapping to a small allocation.
  if (!heap || bytes > (static_cast<SIZE_T>(-1) - sizeof(BlockHead))) return nullptr;
  HeapLock lock(heap);
  if (heap->maximum != 0 && heap->used + bytes > heap->maximum) return nullptr;
  auto* block = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + bytes));
  if (!block) return nullptr;
  // Zeroing can be asked for by the call or for the whole heap at creation.
  if ((flags | heap->options) & HEAP_ZERO_MEMORY) std::memset(block + 1, 0, bytes);
  block->bytes = bytes;
  block->next = &heap->head;
  block->previous = heap->head.previous;
  heap->head.previous->next = block;
  heap->head.previous = block;
  heap->used += bytes;
  return block + 1;
}

BOOL HeapFree(HANDLE handle, DWORD, LPVOID memory) {
  PrivateHeap* heap = FromHandle(handle);
  if (!heap) return FALSE;
  if (!memory) return TRUE;
  HeapLock lock(heap);
  // Steps back from the payload to its header, so the pointer must be one HeapAlloc returned from
  // this same heap.
  BlockHead* block = static_cast<BlockHead*>(memory) - 1;
  block->previous->next = block->next;
  block->next->previous = block->previous;
  heap->used -= block->bytes;
  std::free(block);
  return TRUE;
}

SIZE_T HeapCompact(HANDLE handle, DWORD) {
  PrivateHeap* heap = FromHandle(handle);
  if (!heap) return 0;
  HeapLock lock(heap);
  // A limited heap answers what remains, an unlimited one what is in use: a maximum of 1000 with
  // 300 used gives 700.
  return heap->maximum != 0 ? heap->maximum - heap->used : heap->used;
}

SIZE_T HeapUsedBytes(HANDLE handle) {
  PrivateHeap* heap = FromHandle(handle);
  if (!heap) return 0;
  HeapLock lock(heap);
  return heap->used;
}
