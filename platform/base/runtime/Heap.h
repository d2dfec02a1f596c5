#pragma once
// Private heaps: a heap hands out blocks that can be freed one by one, and
// destroying the heap frees every block still out. The driver keeps the
// display lists of a sheet on such a heap so that a sheet's objects go at
// once. Blocks come from the process allocator; a heap only keeps the list
// of what it handed out (which is all "compacting" has to look at).

#include "platform/base/types/WinTypes.h"

constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// `options` HEAP_NO_SERIALIZE: the caller guarantees one thread at a time;
// otherwise every call takes the heap's lock. `maximumSize` 0 lets the heap
// grow; otherwise allocations past it fail.
HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
BOOL HeapDestroy(HANDLE heap);
// Null when out of memory or past the heap's maximum.
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
// The size of the largest block the heap could hand out now (without a
// maximum: the bytes it holds).
SIZE_T HeapCompact(HANDLE heap, DWORD flags);
// The bytes handed out and not freed.
SIZE_T HeapUsedBytes(HANDLE heap);
