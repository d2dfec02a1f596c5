/*
 * Puts the task allocator on malloc, realloc and free; a size of 0 is raised to 1, since realloc
 * to 0 may free the block.
 */
#include "platform/base/runtime/TaskMemory.h"

#include <cstdlib>

LPVOID CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes) { return std::realloc(block, bytes ? bytes : 1); }
void CoTaskMemFree(LPVOID block) { std::free(block); }
