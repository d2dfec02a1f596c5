#pragma once
// One job at a time on a port, as every spooler sends jobs: a job holds its
// port while it is sent, so that the data of two jobs never mix in a device
// or a pipe, and a command or a file of a port takes one job after the
// other. The lock is a named mutex of the system layer, shared by every
// process that prints on the machine; when the process holding it dies, the
// next job in line takes it over.
//
// A job waits for its port as long as the port is busy, but never beyond
// the job's own life: it looks every kWaitStepMs whether it is still wanted,
// and one that is not (cancelled meanwhile) ends its wait without touching
// the port. A waiting process holds nothing, so killing it harms no job.

#include <functional>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class CPortLock {
 public:
  CPortLock() = default;
  ~CPortLock();
  CPortLock(const CPortLock&) = delete;
  CPortLock& operator=(const CPortLock&) = delete;

  // Waits until `port` (a port's name, or the file a job prints to) is this
  // job's: ERROR_SUCCESS, ERROR_PRINT_CANCELLED when `wanted` answered false
  // first, or the error of the named object. The port is held until this
  // object goes.
  DWORD Acquire(WStringView port, const std::function<bool()>& wanted);

 private:
  static constexpr DWORD kWaitStepMs = 100;

  HANDLE m_mutex = nullptr;
  bool m_held = false;
};
