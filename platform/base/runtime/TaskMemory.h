#pragma once
// The task allocator of the shell and COM calls: blocks that one module
// hands out and another frees (item id lists, strings).

#include "platform/base/types/WinTypes.h"

LPVOID CoTaskMemAlloc(SIZE_T bytes);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes);
void CoTaskMemFree(LPVOID block);
