#include "platform/system/kernelobjects/Wait.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"

class WaitMany : public ::testing::Test {
 protected:
  void SetUp() override {
    for (HANDLE& event : m_events) event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    for (HANDLE event : m_events) CloseHandle(event);
  }
  HANDLE m_events[3]{};
};

TEST_F(WaitMany, AnyAnswersTheIndexOfASignalledObject) {
  EXPECT_EQ(WaitForMultipleObjects(3, m_events, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(m_events[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, m_events, FALSE, 0), WAIT_OBJECT_0 + 2);
  SetEvent(m_events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, m_events, FALSE, 0), WAIT_OBJECT_0 + 1);  // lowest index wins
}

TEST_F(WaitMany, AllWaitsForEveryObjectAndTakesNothingBefore) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  const HANDLE handles[] = {m_events[0], mutex};
  // The mutex could be taken, the event cannot: the mutex must stay free.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 30), WAIT_TIMEOUT);
  DWORD fromOther = 0;
  std::thread([&] {
    fromOther = WaitForSingleObject(mutex, 0);
    if (fromOther == WAIT_OBJECT_0) ReleaseMutex(mutex);
  }).join();
  EXPECT_EQ(fromOther, WAIT_OBJECT_0);

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(m_events[0]);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 5000), WAIT_OBJECT_0);
  setter.join();
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST_F(WaitMany, AnAbandonedMutexIsReportedByItsIndex) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  std::thread([mutex] { WaitForSingleObject(mutex, INFINITE); }).join();
  const HANDLE handles[] = {m_events[0], mutex};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_ABANDONED_0 + 1);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST_F(WaitMany, BadRequestsFail) {
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, nullptr);
  struct Case {
    std::vector<HANDLE> handles;
    BOOL all;
    DWORD error;
  } cases[] = {
      {{}, FALSE, ERROR_INVALID_PARAMETER},
      {std::vector<HANDLE>(65, m_events[0]), FALSE, ERROR_INVALID_PARAMETER},
      {{m_events[0], m_events[0]}, TRUE, ERROR_INVALID_PARAMETER},
      {{m_events[0], reinterpret_cast<HANDLE>(0x7000)}, FALSE, ERROR_INVALID_HANDLE},
      {{mapping}, FALSE, ERROR_INVALID_HANDLE},  // a mapping cannot be waited on
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(c.handles.size()), c.handles.data(), c.all, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  CloseHandle(mapping);
}
