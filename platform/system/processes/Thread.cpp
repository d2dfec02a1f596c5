/*
 * Runs each thread on a detached pthread whose state lives in a shared CThread, guarded by one
 * mutex and announced through one condition variable. CreateThread launches the object and then
 * puts it in the handle table; the new thread reports its id, waits while suspended, runs the
 * start routine and records its exit code. Waiters watch the finished flag, as a detached pthread
 * cannot be joined.
 */
#include "platform/system/processes/Thread.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"

namespace {

thread_local CThread* t_current = nullptr;

}  // namespace

CThread* CThread::Current() { return t_current; }

bool CThread::Launch(SIZE_T stackSize) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // Zero keeps the system's default size; a smaller request than PTHREAD_STACK_MIN is raised,
  // since pthreads would refuse it.
  if (stackSize) pthread_attr_setstacksize(&attributes, std::max<SIZE_T>(stackSize, PTHREAD_STACK_MIN));
  // Set before pthread_create, because the new thread may take this reference at once. If creation
  // fails it must be dropped again, or the object would own itself forever.
  m_self = std::static_pointer_cast<CThread>(shared_from_this());
  pthread_t thread;
  const int rc = pthread_create(&thread, &attributes, &CThread::Run, this);
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    m_self.reset();
    SetLastError(rc == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : WinErrorFromErrno(rc));
    return false;
  }
  // The id is known to the caller when CreateThread returns.
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_started; });
  return true;
}

void* CThread::Run(void* self) {
  auto* thread = static_cast<CThread*>(self);
  // Declared before the finisher, so it is destroyed after it: the object outlives the Finish call
  // even when every handle is already closed.
  std::shared_ptr<CThread> keepAlive;
  {
    std::unique_lock lock(thread->m_mutex);
    keepAlive = std::move(thread->m_self);
    thread->m_threadId = static_cast<DWORD>(gettid());
    thread->m_started = true;
    thread->m_changed.notify_all();
    thread->m_changed.wait(lock, [thread] { return !thread->m_suspended; });
  }
  t_current = thread;
  // Marks the thread finished however it leaves its start routine: by
  // returning, or by ExitThread unwinding through here with the code it left
  // in the object.
  struct Finisher {
    CThread* thread;
    bool returned = false;
    DWORD code = 0;
    // A routine that returns 5 finishes with 5; one that calls ExitThread(7) never reaches the
    // assignment below, so the pending 7 is used.
    ~Finisher() { thread->Finish(returned ? code : thread->m_pendingExitCode); }
  } finisher{thread};
  finisher.code = thread->m_start(thread->m_parameter);
  finisher.returned = true;
  return nullptr;
}

void CThread::Finish(DWORD code) {
  t_current = nullptr;
  std::lock_guard lock(m_mutex);
  // Code and flag change under one lock, so whoever sees the thread finished also sees its final
  // code.
  m_exitCode = code;
  m_finished = true;
  m_changed.notify_all();
}

DWORD CThread::ExitCode() const {
  std::lock_guard lock(m_mutex);
  return m_exitCode;
}

DWORD CThread::Resume() {
  std::lock_guard lock(m_mutex);
  // The count is only ever 0 or 1: a second call returns 0 and changes nothing.
  const DWORD previous = m_suspended ? 1 : 0;
  m_suspended = false;
  m_changed.notify_all();
  return previous;
}

DWORD CThread::TryAcquire() {
  std::lock_guard lock(m_mutex);
  return m_finished ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

DWORD CThread::Wait(DWORD milliseconds) {
  std::unique_lock lock(m_mutex);
  // INFINITE needs its own branch: taken as a number of milliseconds it would run out after about
  // 49 days.
  if (milliseconds == INFINITE) {
    m_changed.wait(lock, [this] { return m_finished; });
    return WAIT_OBJECT_0;
  }
  return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_finished; })
             ? WAIT_OBJECT_0
             : WAIT_TIMEOUT;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<CThread>(start, parameter, (creationFlags & CREATE_SUSPENDED) != 0);
  if (!thread->Launch(stackSize)) return nullptr;
  if (threadId) *threadId = thread->ThreadId();
  return CKernelHandleTable::Instance().Insert(std::move(thread));
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = CKernelHandleTable::Instance().LookupAs<CThread>(thread);
  if (!object || !exitCode) {
    if (object) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

DWORD ResumeThread(HANDLE thread) {
  auto object = CKernelHandleTable::Instance().LookupAs<CThread>(thread);
  return object ? object->Resume() : static_cast<DWORD>(-1);
}

void ExitThread(DWORD exitCode) {
  // The code must be stored before pthread_exit, whose unwinding reads it. A thread without a
  // CThread ends too, but its code is dropped.
  if (CThread* current = CThread::Current()) current->SetPendingExitCode(exitCode);
  pthread_exit(nullptr);
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
