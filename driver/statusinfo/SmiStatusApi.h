#pragma once
// The status API library of the status-monitor installation: its version
// and name come from the printer's driver key ("QBAPI_VERSION",
// "QBAPI32", "InstallPath"), and for information class 3 it is asked
// whether the printer may be served: "QbInitialize" (0 when ready),
// "QbGetLocal" with the ANSI printer name (0 lets class 3 go on) and
// "QbRelease".

#include <string>

#include "platform/base/types/WinTypes.h"
#include "platform/system/modules/ModuleLoader.h"

namespace smi {

// The version 0 to 5 (0 when the printer cannot be opened), and the
// library's file name.
LONG GetStatusApiVersion(const char* printer, LONG* version, std::string* library);

// 1 to go on with class 3, 0 to refuse.
template <class Ch>
LONG CheckStatusApi(const Ch* printer, const std::basic_string<Ch>& folder, const std::basic_string<Ch>& profileName);

}  // namespace smi

// One check's binding of the status API library.
class SmiStatusApi {
 public:
  SmiStatusApi() = default;
  ~SmiStatusApi() { Unload(); }
  SmiStatusApi(const SmiStatusApi&) = delete;
  SmiStatusApi& operator=(const SmiStatusApi&) = delete;

  // 1 when the library is loaded, bound and initialised.
  LONG Load(const char* printer);
  // The answer of "QbGetLocal", -1 when it is not bound.
  LONG Ask(const char* printer);
  void Unload();

 private:
  using InitializeFn = int (*)();
  using ReleaseFn = void (*)();
  using GetLocalFn = int (*)(const char*);

  HMODULE m_module = nullptr;
  InitializeFn m_initialize = nullptr;
  ReleaseFn m_release = nullptr;
  GetLocalFn m_getLocal = nullptr;
};
