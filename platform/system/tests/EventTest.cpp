/*
 * Checks events and semaphores by their effect on waits. Most waits have a timeout of zero, so
 * they only ask for the state at that moment, and a successful one also takes an auto-reset signal
 * or a semaphore count. The order of the waits is therefore part of what is tested. Other cases
 * set the event from a second thread and from a forked process.
 */
#include "platform/system/kernelobjects/Event.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/Semaphore.h"
#include "platform/system/kernelobjects/Wait.h"
#include "platform/system/tests/ForkedChild.h"

TEST(Event, ManualAndAutoResetReleaseAsTheirKindSays) {
  struct Case {
    BOOL manual;
    BOOL initial;
    DWORD first, second;
  } cases[] = {
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},  // stays signalled
      {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},  // one waiter, then reset
      {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const auto& c : cases) {
    HANDLE event = CreateEventW(nullptr, c.manual, c.initial, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.first) << c.manual << c.initial;
    EXPECT_EQ(WaitForSingleObject(event, 0), c.second) << c.manual << c.initial;
    EXPECT_TRUE(SetEvent(event));
    // For an auto-reset event this wait already clears the signal; for a manual-reset one only the
    // ResetEvent below does.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
  }
}

TEST(Event, AWaiterWakesWhenAnotherThreadSetsIt) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForSingleObject(event, 5000); });
  // Gives the waiter time to block first. The result does not hang on it: an auto-reset event set
  // early stays signalled until a wait takes it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  SetEvent(event);
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // auto reset consumed it
  CloseHandle(event);
}

TEST(Event, ANamedEventIsSetFromAnotherProcess) {
  const WString name = UniqueObjectName("KaveloEventShared");
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(event, nullptr);
  const int childResult = RunInChild([&] {
    // The child opens the event by name instead of using the handle value it got through fork.
    HANDLE opened = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
    return opened && SetEvent(opened) ? 0 : 1;
  });
  EXPECT_EQ(childResult, 0);
  EXPECT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
  // Asks for an unsignalled auto-reset event, but the name exists, so both arguments are ignored.
  HANDLE same = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(same, 0), WAIT_OBJECT_0);  // the existing manual-reset event
  CloseHandle(same);
  CloseHandle(event);
}

TEST(Semaphore, CountsDownOnWaitsAndUpToItsMaximum) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  ASSERT_NE(semaphore, nullptr);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  LONG previous = -1;
  // The count is 0 here, so releasing 2 just reaches the maximum of 2.
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 0);
  // A third post would pass the maximum. The refusal must leave the count at 2, as the next three
  // waits show.
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  CloseHandle(semaphore);
  EXPECT_EQ(CreateSemaphoreW(nullptr, 3, 2, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
