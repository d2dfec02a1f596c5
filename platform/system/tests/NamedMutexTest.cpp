#include "platform/system/kernelobjects/NamedMutex.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/Wait.h"
#include "platform/system/tests/ForkedChild.h"
#include "testing/ProcView.h"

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
  // A second handle of the same mutex names the same owner and count.
  HANDLE again = CreateMutexA(nullptr, FALSE, "KaveloMutexRecursive");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(again));
  std::thread([&] { otherWait = WaitForSingleObject(again, 0); }).join();
  EXPECT_EQ(otherWait, WAIT_TIMEOUT) << "released once less than it was taken";
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  std::thread([&] {
    otherWait = WaitForSingleObject(again, 0);
    ReleaseMutex(again);
  }).join();
  EXPECT_EQ(otherWait, WAIT_OBJECT_0);
  CloseHandle(again);
  CloseHandle(mutex);
}

// A forked process shares its parent's hold of the lock between processes:
// it must neither take nor let go of a mutex through its parent's handle,
// but opens the mutex by name as any other process does.
TEST(NamedMutex, AForkedProcessLeavesItsParentsHandleAloneAndOpensTheMutexAgain) {
  const WString name = UniqueObjectName("KaveloMutexForked");
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  const int childResult = RunInChild([&] {
    if (WaitForSingleObject(mutex, 0) != WAIT_FAILED || GetLastError() != ERROR_INVALID_HANDLE) return 1;
    if (ReleaseMutex(mutex) || GetLastError() != ERROR_INVALID_HANDLE) return 2;
    HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (!opened || WaitForSingleObject(opened, 50) != WAIT_TIMEOUT) return 3;
    return 0;
  });
  EXPECT_EQ(childResult, 0);
  EXPECT_TRUE(ReleaseMutex(mutex)) << "the parent still owns it";
  EXPECT_EQ(RunInChild([&] {
              HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
              return opened && WaitForSingleObject(opened, 1000) == WAIT_OBJECT_0 ? 0 : 1;
            }),
            0);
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

// Processes that share the shared-object folder but each have a pid
// namespace of their own (a user's containers and sandboxed programs) are
// each process 1 there, and their threads have ids that repeat. A mutex
// must still know its owner apart from them.
class NamedMutexAcrossPidNamespaces : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "pid namespaces are only to be had as root";
    m_name = UniqueObjectName("KaveloMutexNamespaces");
    ASSERT_EQ(pipe(m_held), 0);
    ASSERT_EQ(pipe(m_release), 0);
  }
  void TearDown() override {
    for (int end : {m_held[0], m_held[1], m_release[0], m_release[1]}) {
      if (end >= 0) close(end);
    }
  }

  // A process of its own pid namespace that takes the mutex, says so, and
  // holds it until told to let go (or is killed); it ends with 0 when the
  // take and the release went as they should.
  testing_support::TestProcess StartHolder() {
    return testing_support::StartProcess(
        [this] {
          HANDLE mutex = CreateMutexW(nullptr, FALSE, m_name.c_str());
          const char taken = mutex && WaitForSingleObject(mutex, 10000) == WAIT_OBJECT_0 ? 1 : 0;
          if (write(m_held[1], &taken, 1) != 1 || !taken) return 1;
          char go = 0;
          if (read(m_release[0], &go, 1) != 1) return 2;
          return ReleaseMutex(mutex) ? 0 : 3;
        },
        true);
  }
  bool HolderHoldsIt() {
    char taken = 0;
    return read(m_held[0], &taken, 1) == 1 && taken == 1;
  }
  void LetGo() {
    const char go = 1;
    ASSERT_EQ(write(m_release[1], &go, 1), 1);
  }
  // What a process of another pid namespace of its own gets of the mutex:
  // the wait's answer, or 100 + the step that went wrong.
  int TakerGets(DWORD milliseconds) {
    const auto taker = testing_support::StartProcess(
        [this, milliseconds] {
          HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, m_name.c_str());
          if (!mutex) return 100;
          const DWORD result = WaitForSingleObject(mutex, milliseconds);
          if (result == WAIT_TIMEOUT) {
            // Not its owner: neither may it let go of it.
            if (ReleaseMutex(mutex) || GetLastError() != ERROR_NOT_OWNER) return 101;
            return static_cast<int>(WAIT_TIMEOUT % 256);
          }
          if (!ReleaseMutex(mutex)) return 102;
          return static_cast<int>(result);
        },
        true);
    return testing_support::WaitForProcess(taker);
  }

  WString m_name;
  int m_held[2] = {-1, -1};
  int m_release[2] = {-1, -1};
};

TEST_F(NamedMutexAcrossPidNamespaces, AHolderInOneKeepsATakerInAnotherWaitingUntilItLetsGo) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, m_name.c_str());  // keeps the name between the processes
  ASSERT_NE(mutex, nullptr);
  const auto holder = StartHolder();
  ASSERT_GT(holder.pid, 0);
  ASSERT_TRUE(HolderHoldsIt());
  EXPECT_EQ(TakerGets(200), static_cast<int>(WAIT_TIMEOUT % 256)) << "the taker took a mutex another process holds";
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
  LetGo();
  EXPECT_EQ(testing_support::WaitForProcess(holder), 0);
  EXPECT_EQ(TakerGets(10000), static_cast<int>(WAIT_OBJECT_0));
  CloseHandle(mutex);
}

TEST_F(NamedMutexAcrossPidNamespaces, AHolderKilledInOneHandsATakerInAnotherTheMutexAbandoned) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, m_name.c_str());
  ASSERT_NE(mutex, nullptr);
  const auto holder = StartHolder();
  ASSERT_GT(holder.pid, 0);
  ASSERT_TRUE(HolderHoldsIt());
  kill(holder.pid, SIGKILL);
  EXPECT_EQ(testing_support::WaitForProcess(holder), 128 + SIGKILL);
  EXPECT_EQ(TakerGets(10000), static_cast<int>(WAIT_ABANDONED));
  // Let go of by that taker, it is an ordinary mutex again.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}
