/*
 * Checks the Win32 global memory calls through a block's life: allocate, lock, unlock, resize and
 * free. A movable block is known by a handle that stays the same while its memory may move, so its
 * pointer is good only while locked. The allocation limit is shared state, which the last test
 * sets back to 0.
 */
#include "platform/base/runtime/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/types/WinError.h"

TEST(GlobalMemory, MovableBlockKeepsHandleAcrossGrowthAndZeroFills) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  std::memset(p, 0xAB, 16);
  EXPECT_EQ(GlobalHandle(p), h);
  // FALSE with ERROR_SUCCESS means that the lock count reached zero, not that the call failed.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  ASSERT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalSize(h), 100000u);
  p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(p[15], 0xAB);
  // Bytes 0 to 15 keep their contents; the zero fill starts at 16, the old size.
  EXPECT_EQ(p[16], 0);
  EXPECT_EQ(p[99999], 0);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(GlobalMemory, LockedMovableBlockDoesNotMoveAndFixedHandleIsItsAddress) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  void* p = GlobalLock(h);
  // Growth that would need a move is refused while a pointer is out; shrinking to 4 bytes keeps
  // the address.
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalLock(h), p);
  // Two locks were taken, so two unlocks are due.
  GlobalUnlock(h);
  GlobalUnlock(h);
  GlobalFree(h);

  HGLOBAL fixed = GlobalAlloc(GPTR, 4);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(GlobalHandle(fixed), fixed);
  GlobalFree(fixed);
}

TEST(GlobalMemory, AllocationLimitFailsLargerBlocksAsMemoryRunningOut) {
  EXPECT_EQ(SetGlobalAllocLimit(64), 0u);
  EXPECT_EQ(GlobalAlloc(GHND, 65), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  HGLOBAL h = GlobalAlloc(GHND, 64);
  ASSERT_NE(h, nullptr);
  // A refused growth leaves the old block valid at 64 bytes.
  EXPECT_EQ(GlobalReAlloc(h, 65, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalSize(h), 64u);
  EXPECT_EQ(SetGlobalAllocLimit(0), 64u);
  EXPECT_EQ(GlobalReAlloc(h, 65, GMEM_MOVEABLE), h);
  GlobalFree(h);
}
