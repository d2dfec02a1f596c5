/*
 * Checks WaitForMultipleObjects over events, mutexes, a semaphore and a file mapping: which index
 * it answers, when it times out, what it leaves untaken and which requests it refuses. Each test
 * starts with three fresh, unsignalled events from the fixture and adds the objects it needs.
 * Where something must happen during a wait, another thread or a forked process acts after about
 * 20 ms, and the wait gets a time-out of seconds, so that a missed wake-up shows as a wrong result
 * and not as a hang. Mutexes belong to threads, so which thread takes, releases or waits matters
 * in the mutex tests.
 */
#include "platform/system/kernelobjects/Wait.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/kernelobjects/Semaphore.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"

class WaitMany : public ::testing::Test {
 protected:
  void SetUp() override {
    // Manual-reset and unsignalled: once set, such an event stays set through any number of
    // successful waits.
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
  // Event 2 is still set, so 1 and 2 are both ready here and the answer must be 1.
  SetEvent(m_events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, m_events, FALSE, 0), WAIT_OBJECT_0 + 1);  // lowest index wins
}

TEST_F(WaitMany, AllWaitsForEveryObjectAndTakesNothingBefore) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  const HANDLE handles[] = {m_events[0], mutex};
  // The mutex could be taken, the event cannot: the mutex must stay free.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 30), WAIT_TIMEOUT);
  DWORD fromOther = 0;
  // Asked from another thread because a mutex lets its owner take it again: this thread would
  // succeed even if the timed-out wait had kept it.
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
  // Succeeds only for the owner, so it also shows that the wait for all took the mutex for this
  // thread.
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

// A wait sleeps on the objects' futex words; objects without one (a mutex)
// are still polled, and a time-out still ends the wait.
TEST_F(WaitMany, AWaitForAnyWakesForWhateverSignalsOneOfItsObjects) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 1, nullptr);
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  struct Case {
    const char* name;
    HANDLE second;
    std::function<void()> signal;  // from another thread, a little later
  } cases[] = {
      {"an event set", m_events[1], [&] { SetEvent(m_events[1]); }},
      {"a semaphore released", semaphore, [&] { ReleaseSemaphore(semaphore, 1, nullptr); }},
      {"a mutex let go by its owner", mutex, [&] { ReleaseMutex(mutex); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first event is never set in this test, so an answer of index 1 can only come from the
    // object under test.
    const HANDLE handles[] = {m_events[0], c.second};
    // Left out for the mutex, which this thread already owns: its own wait would succeed at once
    // instead of timing out.
    if (c.second != mutex) EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 30), WAIT_TIMEOUT);
    std::thread signaller;
    if (c.second == mutex) {
      // The mutex's owner is the creating thread: it lets go from here
      // while another thread waits.
      DWORD result = 0;
      std::thread waiter([&] { result = WaitForMultipleObjects(2, handles, FALSE, 10000); });
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      c.signal();
      waiter.join();
      EXPECT_EQ(result, WAIT_OBJECT_0 + 1);
      continue;
    }
    signaller = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      c.signal();
    });
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 10000), WAIT_OBJECT_0 + 1);
    signaller.join();
  }
  CloseHandle(mutex);
  CloseHandle(semaphore);
}

// A wait for all that takes an auto-reset event and gives it back (the other
// object is not signalled) sleeps until something changes, rather than
// being woken by its own giving back round after round.
TEST_F(WaitMany, AWaitForAllThatGivesBackWhatItTookStillSleeps) {
  HANDLE autoReset = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  const HANDLE handles[] = {autoReset, m_events[0]};
  // Measures the CPU time of this thread, not the time that passes: a sleeping wait uses next to
  // none, while one that spins through its 300 ms would use up to 0.3 s, well over the limit of
  // 0.15 s.
  timespec before{}, after{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 300), WAIT_TIMEOUT);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
  const double busy = (after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) / 1e9;
  EXPECT_LT(busy, 0.15) << "the wait spun instead of sleeping";
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0) << "the event was given back";
  CloseHandle(autoReset);
}

TEST_F(WaitMany, AWaitForAnyWakesForAnEventSetByAnotherProcess) {
  HANDLE first = CreateEventW(nullptr, FALSE, FALSE, u"WaitManyAcrossFirst");
  HANDLE second = CreateEventW(nullptr, FALSE, FALSE, u"WaitManyAcrossSecond");
  ASSERT_TRUE(first && second);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    usleep(20000);
    // The child finds the event by its name alone, reports through its exit status, and leaves
    // with _exit so that the test framework's exit work does not run a second time.
    HANDLE opened = OpenEventW(EVENT_MODIFY_STATE, FALSE, u"WaitManyAcrossSecond");
    _exit(opened && SetEvent(opened) ? 0 : 1);
  }
  const HANDLE handles[] = {first, second};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 10000), WAIT_OBJECT_0 + 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CloseHandle(first);
  CloseHandle(second);
}

TEST_F(WaitMany, AnAbandonedMutexIsReportedByItsIndex) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  // The thread ends while it owns the mutex, which is what makes the mutex abandoned.
  std::thread([mutex] { WaitForSingleObject(mutex, INFINITE); }).join();
  const HANDLE handles[] = {m_events[0], mutex};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_ABANDONED_0 + 1);
  // A wait answered with WAIT_ABANDONED_0 still hands over the mutex, so this thread has to
  // release it.
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST_F(WaitMany, BadRequestsFail) {
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, nullptr);
  // 65 handles are one more than the 64 a wait may take, and the same handle twice is refused in a
  // wait for all.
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
    // Cleared so that the code left by the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(c.handles.size()), c.handles.data(), c.all, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  CloseHandle(mapping);
}
