/*
 * Hands out numbers for kernel objects and turns them back into shared references, and supplies
 * the polling wait for objects that have no wait of their own. The table is one per process and
 * guarded by one mutex. Insert stores a reference, Lookup copies it so that the object outlives a
 * close on another thread, and CloseHandle drops the table's own through Remove.
 */
#include "platform/system/kernelobjects/KernelHandleTable.h"

#include <chrono>
#include <thread>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/WaitDeadline.h"

DWORD CKernelObject::Wait(DWORD milliseconds) {
  CWaitDeadline deadline(milliseconds);
  for (int round = 0;; ++round) {
    // Tried before the deadline is looked at, so even a wait of 0 milliseconds makes one attempt.
    const DWORD result = TryAcquire();
    if (result != WAIT_TIMEOUT || deadline.Expired()) return result;
    deadline.Pause(round);
  }
}

CKernelHandleTable& CKernelHandleTable::Instance() {
  static auto* table = new CKernelHandleTable;  // handles stay valid during static destruction
  return *table;
}

HANDLE CKernelHandleTable::Insert(std::shared_ptr<CKernelObject> object) {
  std::lock_guard lock(m_mutex);
  // Skip values still in use after the counter wraps (it never does in practice).
  while (m_next == 0 || m_objects.count(m_next)) m_next += 4;
  const ULONG_PTR value = m_next;
  m_next += 4;
  m_objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<CKernelObject> CKernelHandleTable::Lookup(HANDLE handle) const {
  std::lock_guard lock(m_mutex);
  auto it = m_objects.find(reinterpret_cast<ULONG_PTR>(handle));
  return it == m_objects.end() ? nullptr : it->second;
}

bool CKernelHandleTable::Remove(HANDLE handle) {
  std::shared_ptr<CKernelObject> released;  // destroyed outside the lock
  // Declared after `released`, so it unlocks first: an object's destructor that came back to the
  // table would otherwise deadlock.
  std::lock_guard lock(m_mutex);
  auto it = m_objects.find(reinterpret_cast<ULONG_PTR>(handle));
  if (it == m_objects.end()) return false;
  released = std::move(it->second);
  m_objects.erase(it);
  return true;
}

void CKernelHandleTable::SetInvalidHandleError() { SetLastError(ERROR_INVALID_HANDLE); }

BOOL CloseHandle(HANDLE handle) {
  if (!CKernelHandleTable::Instance().Remove(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
