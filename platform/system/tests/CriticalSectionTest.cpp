/*
 * Checks that a critical section can be entered again by the thread holding it, while a second
 * thread is refused until the holder has left.
 */
#include "platform/system/kernelobjects/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CriticalSection, IsRecursiveForItsOwnerAndBusyForOthers) {
  CRITICAL_SECTION section;
  InitializeCriticalSectionAndSpinCount(&section, 4000);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  BOOL otherGotIt = TRUE;
  std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(otherGotIt);
  // Two entries need two leaves before another thread can get in.
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  std::thread([&] {
    otherGotIt = TryEnterCriticalSection(&section);
    if (otherGotIt) LeaveCriticalSection(&section);
  }).join();
  EXPECT_TRUE(otherGotIt);
  DeleteCriticalSection(&section);
}
