/*
 * Holds the library's instance handle in one atomic shared by the loader's entry point and the
 * lazy lookup, so racing first callers merely store the same handle twice.
 */
#include "driver/ui/ddi/exports/DdiModule.h"

#include <atomic>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

std::atomic<HINSTANCE> g_instance{nullptr};

}  // namespace

void SetDdiModuleInstance(HINSTANCE instance) { g_instance = instance; }

HINSTANCE DdiModuleInstance() {
  HINSTANCE instance = g_instance;
  if (instance) return instance;
  HMODULE found = nullptr;
  // Takes no reference, so nothing has to be freed; a failed lookup returns null uncached and the
  // next call tries again.
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&DdiModuleInstance), &found)) {
    g_instance = found;
  }
  return found;
}

BOOL DllInitialize(HANDLE module, ULONG reason, void*) {
  if (reason == 1) SetDdiModuleInstance(static_cast<HINSTANCE>(module));
  return TRUE;
}
