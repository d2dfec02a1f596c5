#pragma once
// A process as it can be recognised later from another process: its id
// and the time it started (in clock ticks since boot, as the kernel counts
// it). A process id alone is reused once its process has ended; the pair is
// not, so a record stamped with it can tell whether its owner still runs.
//
// The start time comes from /proc, which a container or a chroot may lack,
// and which a machine may mount so that each user sees only his own
// processes (hidepid=2): where it cannot be read it is 0, not known, and
// the id alone stands for the process. Whether a process runs is the
// system's answer for its id, never what /proc hides: a process under the
// id whose start time cannot be read is taken for the stamped one, so that
// a record of a process that has ended goes once its id is free, never
// while it may be its process's still.

#include "platform/base/types/WinTypes.h"

struct ProcessStamp {
  DWORD pid = 0;
  ULONGLONG started = 0;  // 0: not known

  // The calling process: its id, whatever /proc shows.
  static ProcessStamp Current();
  // The process running now under `pid`; pid 0 when there is none.
  static ProcessStamp Of(DWORD pid);
  // Whether the stamped process still runs: the one answer to that for
  // every record that names a process (a job, a spool file, a request for
  // a spool stream, a file being written). It has ended only where the
  // system says no process has its id (kill answers ESRCH: EPERM is
  // another user's process, which runs), or where the process under the id
  // started at another time than stamped. A zero stamp names no process.
  bool IsRunning() const;
};
