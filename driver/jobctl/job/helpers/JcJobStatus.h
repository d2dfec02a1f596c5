#pragma once
// Job control's side of the job's shared status block: the page counters,
// the band progress and the run state that the spooler-side hook's monitor
// and the status program set (0 run, 1 pause, 3 cancel).

#include "platform/base/types/WinTypes.h"

struct JobStatusHandle;

// Both set to 0 first; read without a lock.
void JcReadPageCounters(const JobStatusHandle* status, DWORD counters[2]);
void JcWritePageCounters(const JobStatusHandle* status, const DWORD counters[2]);
// {bands done, bands of the sheet}.
void JcWriteBandProgress(const JobStatusHandle* status, const DWORD progress[2]);
// The run state, or -1 without a mapping, when the run-state mutex is not
// free at once, or when the block cannot be viewed.
LONG JcReadRunState(const JobStatusHandle* status);
