#pragma once
// A process as it can be recognised later from another process: its id
// and the time it started (in clock ticks since boot, as the kernel counts
// it). A process id alone is reused once its process has ended; the pair is
// not, so a record stamped with it can tell whether its owner still runs.

#include "platform/base/types/WinTypes.h"

struct ProcessStamp {
  DWORD pid = 0;
  ULONGLONG started = 0;

  // The calling process.
  static ProcessStamp Current();
  // The process running now under `pid`; pid 0 when there is none.
  static ProcessStamp Of(DWORD pid);
  // True while the stamped process runs (a zero stamp names no process).
  bool IsRunning() const;
};
