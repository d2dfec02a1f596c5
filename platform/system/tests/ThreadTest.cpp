/*
 * Checks thread creation, exit codes, suspension and per-thread slots through the Windows-style
 * calls. Thread bodies get one pointer, to an event handle or to a local of the test, and answer
 * through it or through their exit code. The tests wait for the thread to end before they read its
 * results, because those locals live on the test's own stack.
 */
#include "platform/system/processes/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/processes/ThreadLocalSlots.h"
#include "platform/system/kernelobjects/Wait.h"

namespace {

DWORD WaitThenReturn(LPVOID parameter) {
  WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
  return 42;
}

struct Unwound {
  bool* flag;
  // Runs during ExitThread only if that call unwinds the stack, so the flag tells unwinding from
  // an abrupt end.
  ~Unwound() { *flag = true; }
};

DWORD LeaveThroughExitThread(LPVOID parameter) {
  Unwound guard{static_cast<bool*>(parameter)};
  ExitThread(7);
}

DWORD ReportThreadId(LPVOID parameter) {
  *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
  return 0;
}

}  // namespace

TEST(Thread, IsStillActiveUntilItReturnsItsExitCode) {
  // Manual-reset and initially unsignalled, so the thread stays blocked until SetEvent and the
  // STILL_ACTIVE check cannot race with its exit.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitThenReturn, release, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  SetEvent(release);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(thread);
  CloseHandle(release);
}

TEST(Thread, ExitThreadUnwindsAndLeavesItsCode) {
  bool unwound = false;
  HANDLE thread = CreateThread(nullptr, 0, LeaveThroughExitThread, &unwound, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(unwound);
  CloseHandle(thread);
}

TEST(Thread, ASuspendedThreadRunsOnlyWhenResumed) {
  DWORD seenId = 0;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 64 * 1024, ReportThreadId, &seenId, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  EXPECT_EQ(seenId, 0u);
  // ResumeThread returns the suspend count from before the call: 1 here, and 0 below once the
  // thread has ended.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(seenId, id);
  EXPECT_EQ(ResumeThread(thread), 0u);
  CloseHandle(thread);
}

TEST(ThreadLocalSlots, EachThreadSeesItsOwnValueAndNewSlotsReadNull) {
  const DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1;
  int theirs = 2;
  EXPECT_TRUE(TlsSetValue(slot, &mine));
  // Starts non-null so that a null afterwards must have come from the other thread's TlsGetValue.
  LPVOID seenByOther = &mine;
  std::thread other([&] {
    seenByOther = TlsGetValue(slot);
    TlsSetValue(slot, &theirs);
  });
  other.join();
  EXPECT_EQ(seenByOther, nullptr);
  EXPECT_EQ(TlsGetValue(slot), &mine);
  // A stored null and a failed read both return null; only the last error tells them apart, as the
  // read after TlsFree shows.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  EXPECT_TRUE(TlsFree(slot));
  EXPECT_FALSE(TlsFree(slot));
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  const DWORD again = TlsAlloc();
  ASSERT_EQ(again, slot);  // the lowest free index comes back...
  EXPECT_EQ(TlsGetValue(again), nullptr);  // ...without the old value
  TlsFree(again);
  EXPECT_FALSE(TlsSetValue(5000, &mine));
}
