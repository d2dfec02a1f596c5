#include "driver/ui/config/strings/StringFailureHook.h"

#include "platform/base/runtime/Debug.h"
#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"

namespace {

// Plain process-wide flags without a lock: two threads failing at the same
// moment may both read the switch, which is harmless.
bool g_switchRead = false;
bool g_breakOn = false;

// Bit 0 of the first byte of the per-user value "ODDRV_DEBUG".
bool ReadDebugSwitch() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Ondix\\PRINTER", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  BYTE value[4] = {};
  DWORD size = sizeof(value);
  const bool on = RegQueryValueExW(key, u"ODDRV_DEBUG", nullptr, nullptr, value, &size) == ERROR_SUCCESS && (value[0] & 1);
  RegCloseKey(key);
  return on;
}

}  // namespace

void BreakIfDebugEnabled() {
  if (!g_switchRead) {
    // Marked before reading so that the registry is consulted at most once,
    // even when the key cannot be opened.
    g_switchRead = true;
    g_breakOn = ReadDebugSwitch();
  }
  if (g_breakOn) DebugBreak();
}

void OnStringError() { BreakIfDebugEnabled(); }
