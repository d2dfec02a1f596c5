#include "platform/print/PortLock.h"

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/kernelobjects/Wait.h"

CPortLock::~CPortLock() {
  if (m_held) ReleaseMutex(m_mutex);
  if (m_mutex) CloseHandle(m_mutex);
}

DWORD CPortLock::Acquire(WStringView port, const std::function<bool()>& wanted) {
  // Port names compare regardless of case, as the printer store compares them.
  WString name = u"KaveloPrintPort ";
  for (const WCHAR c : port) name.push_back(WCharToLower(c));
  m_mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!m_mutex) return GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_GEN_FAILURE;
  for (;;) {
    switch (WaitForSingleObject(m_mutex, kWaitStepMs)) {
      case WAIT_OBJECT_0:
      case WAIT_ABANDONED:  // the process that held the port has died
        m_held = true;
        // A job cancelled as the port came free is no more to send.
        return wanted() ? ERROR_SUCCESS : ERROR_PRINT_CANCELLED;
      case WAIT_TIMEOUT:
        if (!wanted()) return ERROR_PRINT_CANCELLED;
        break;
      default:
        return GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_GEN_FAILURE;
    }
  }
}
