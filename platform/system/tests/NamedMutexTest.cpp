#include "platform/system/kernelobjects/NamedMutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/Wait.h"
#include "platform/system/tests/ForkedChild.h"

TEST(NamedMutex, AHolderProcessThatDiesHandsTheNextWaiterAbandoned) {
  const WString name = UniqueObjectName("KaveloMutexAbandoned");
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  const int childResult = RunInChild([&] {
    HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (!opened || WaitForSingleObject(opened, 1000) != WAIT_OBJECT_0) return 1;
    return 0;  // ends owning the mutex
  });
  ASSERT_EQ(childResult, 0);

  EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED);
  // The waiter owns it now; released, it is an ordinary mutex again.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(NamedMutex, AThreadThatEndsOwningItAbandonsIt) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  std::thread([mutex] { WaitForSingleObject(mutex, INFINITE); }).join();
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(NamedMutex, AWaitForAMutexHeldElsewhereTimesOut) {
  const WString name = UniqueObjectName("KaveloMutexTimeout");
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());  // owned by this thread
  ASSERT_NE(mutex, nullptr);
  DWORD result = 0;
  std::chrono::steady_clock::duration waited{};
  std::thread other([&] {
    HANDLE opened = CreateMutexW(nullptr, TRUE, name.c_str());  // exists: not owned by this call
    const auto start = std::chrono::steady_clock::now();
    result = WaitForSingleObject(opened, 60);
    waited = std::chrono::steady_clock::now() - start;
    CloseHandle(opened);
  });
  other.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  EXPECT_GE(waited, std::chrono::milliseconds(60));
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(NamedMutex, IsRecursiveAndOnlyItsOwnerReleasesIt) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, "KaveloMutexRecursive");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  BOOL releasedByOther = TRUE;
  DWORD otherError = 0;
  DWORD otherWait = 0;
  std::thread([&] {
    releasedByOther = ReleaseMutex(mutex);
    otherError = GetLastError();
    otherWait = WaitForSingleObject(mutex, 0);
  }).join();
  EXPECT_FALSE(releasedByOther);
  EXPECT_EQ(otherError, ERROR_NOT_OWNER);
  EXPECT_EQ(otherWait, WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(NamedMutex, NamesAreCheckedAgainstKindAndExistence) {
  const WString name = UniqueObjectName("KaveloMutexKind");
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(mutex));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  HANDLE global = OpenMutexW(SYNCHRONIZE, FALSE, (u"Global\\" + name).c_str());
  EXPECT_NE(global, nullptr);
  CloseHandle(global);
  CloseHandle(mutex);
}
