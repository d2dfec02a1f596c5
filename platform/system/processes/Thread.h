#pragma once
// Threads as kernel objects: a thread's handle is signalled when the thread
// ends, and keeps its exit code (STILL_ACTIVE while it runs).
//
// TerminateThread is not offered: nothing in the system kills a thread from
// outside, and a thread killed while holding a lock would leave the process
// in an unknown state. ExitThread ends the calling thread after unwinding
// its stack, so destructors run.

#include <pthread.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/KernelObject.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;
constexpr DWORD THREAD_ALL_ACCESS = 0x001FFFFF;

class CThread : public CKernelObject {
 public:
  CThread(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended)
      : m_start(start), m_parameter(parameter), m_suspended(suspended) {}

  // Starts the thread; false with the error set when it cannot be made.
  bool Launch(SIZE_T stackSize);
  DWORD ThreadId() const { return m_threadId; }
  DWORD ExitCode() const;
  // Lets a thread made with CREATE_SUSPENDED run; the previous suspend count.
  DWORD Resume();

  // The object of the calling thread, null for threads not made by CreateThread.
  static CThread* Current();
  // Records the code that ExitThread leaves for the calling thread.
  void SetPendingExitCode(DWORD code) { m_pendingExitCode = code; }

  bool IsWaitable() const override { return true; }
  DWORD TryAcquire() override;
  DWORD Wait(DWORD milliseconds) override;

 private:
  static void* Run(void* self);
  void Finish(DWORD code);

  LPTHREAD_START_ROUTINE m_start;
  LPVOID m_parameter;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_suspended;
  bool m_started = false;
  bool m_finished = false;
  DWORD m_threadId = 0;
  DWORD m_exitCode = STILL_ACTIVE;
  DWORD m_pendingExitCode = 0;
  std::shared_ptr<CThread> m_self;  // keeps the object alive while the thread runs
};

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD ResumeThread(HANDLE thread);
[[noreturn]] void ExitThread(DWORD exitCode);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
