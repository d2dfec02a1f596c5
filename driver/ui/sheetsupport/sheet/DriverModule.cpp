/*
 * Finds the module containing this code by the function's own address; no reference is added, so
 * callers must not free it.
 */
#include "driver/ui/sheetsupport/sheet/DriverModule.h"

#include "platform/system/modules/ModuleLoader.h"

HINSTANCE DriverModuleHandle() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&DriverModuleHandle), &module);
  return module;
}
