#pragma once
// The print system's job calls as the hook makes them: every call on the
// job's printer handle runs inside the job lock, which also guards the
// output stream's writes.

#include <string>
#include <vector>

#include "driver/spool/hook/SplJobContext.h"
#include "platform/print/JobInfo.h"

// GetJob at level 1 or 2 into `buffer` (size query first, then a zeroed
// buffer); false when either call fails. `sizeQueryFailed` tells whether it
// was the size query.
bool SplGetJobInfo(SplJobContext* job, DWORD level, std::vector<BYTE>* buffer, bool* sizeQueryFailed = nullptr);
// SetJob with a command (pause, resume).
bool SplSetJobCommand(SplJobContext* job, DWORD command);
// Sets the job in error (level 1) with `reason` as its status text, so that
// the print system tells why when the job goes; without a reason, with the
// status text the job has (a word of its printer's that its status came
// with), else a word of its driver's failure.
bool SplSetJobFailed(SplJobContext* job, const std::string& reason);
// The job's status, total pages and pages printed (level 1); all 0 and
// false when the call fails.
bool SplGetJobCounts(SplJobContext* job, DWORD* status, DWORD* totalPages, DWORD* pagesPrinted);
// Whether the spooler job is known to hold no bytes at all; false when the
// job cannot be read (nothing is claimed then).
bool SplJobHoldsNoBytes(SplJobContext* job);
// Whether the spooler job is an EMF job (its datatype begins "NT EMF").
bool SplIsEmfJob(SplJobContext* job);
