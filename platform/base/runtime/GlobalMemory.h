#pragma once
// Movable global memory blocks. A handle stays valid while its block moves;
// the address is only stable between GlobalLock and the matching GlobalUnlock.

#include "platform/base/types/WinTypes.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
HGLOBAL GlobalFree(HGLOBAL mem);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
SIZE_T GlobalSize(HGLOBAL mem);
HGLOBAL GlobalHandle(LPCVOID address);
UINT GlobalFlags(HGLOBAL mem);

// For tests of how callers meet memory running out: while a limit is set,
// GlobalAlloc and GlobalReAlloc fail for any block larger than it, as they
// do when memory runs out. 0 sets none. Answers the previous limit.
SIZE_T SetGlobalAllocLimit(SIZE_T bytes);
