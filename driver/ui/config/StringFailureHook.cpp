#include "driver/ui/config/StringFailureHook.h"

#include "platform/base/Debug.h"

namespace {

// Plain process-wide flags without a lock: two threads failing at the same
// moment may both read the switch, which is harmless.
bool g_switchRead = false;
bool g_breakOn = false;

bool ReadDebugSwitch() {
  return false;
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
