// The exports of libpravsm.so: RVM_GetInfo (ordinal 1, ANSI strings) and
// RVM_GetInfoW (ordinal 2, UTF-16 strings). Each serialises its callers
// across processes with a named mutex of its own and binds the registry
// access layer for the call.

#include <exception>

#include "driver/statusinfo/SmiForm.h"
#include "driver/statusinfo/SmiInfoRecord.h"
#include "driver/statusinfo/SmiRegistryLayer.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/modules/ModuleOrdinals.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/kernelobjects/Wait.h"

KAVELO_MODULE_ORDINALS({1, "RVM_GetInfo"}, {2, "RVM_GetInfoW"});

namespace {

// The form's named mutex, held for the whole call and released on every
// path; a mutex that cannot be made is gone without.
class CallMutex {
 public:
  explicit CallMutex(const char* name) : m_mutex(CreateMutexA(nullptr, FALSE, name)) {
    if (m_mutex) m_waited = WaitForSingleObject(m_mutex, INFINITE) == WAIT_OBJECT_0;
  }
  ~CallMutex() {
    if (!m_mutex) return;
    ReleaseMutex(m_mutex);
    CloseHandle(m_mutex);
  }
  CallMutex(const CallMutex&) = delete;
  CallMutex& operator=(const CallMutex&) = delete;
  bool Failed() const { return m_mutex && !m_waited; }

 private:
  HANDLE m_mutex;
  bool m_waited = false;
};

template <class Ch>
LONG GetInfo(const Ch* printer, const Ch* driver, WORD infoClass, void* buffer, LONG length, DWORD* needed) {
  try {
    LONG result = -1;
    bool bound = false;
    {
      CallMutex mutex(SmiForm<Ch>::MutexName());
      if (mutex.Failed()) return -1;
      if (SmiRegistryLayer::Instance().Init(1, printer) != 1) return -1;
      bound = true;
      if (infoClass >= 1 && infoClass <= 3)
        result = SmiGetInfo(printer, driver, infoClass, static_cast<BYTE*>(buffer), length, needed);
    }
    if (bound) SmiRegistryLayer::Instance().Release();
    return result;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) LONG RVM_GetInfo(const char* printer, const char* driver, WORD infoClass,
                                                       void* buffer, LONG length, DWORD* needed) {
  return GetInfo(printer, driver, infoClass, buffer, length, needed);
}

__attribute__((visibility("default"))) LONG RVM_GetInfoW(const char16_t* printer, const char16_t* driver,
                                                        WORD infoClass, void* buffer, LONG length, DWORD* needed) {
  return GetInfo(printer, driver, infoClass, buffer, length, needed);
}
}
