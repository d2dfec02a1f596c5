#pragma once
// Job control's side of the job's shared status block: the page counters,
// the band progress and the run state that the spooler-side hook's monitor
// and the status program set (0 run, 1 pause, 3 cancel).

#include <cstddef>

#include "platform/base/types/WinTypes.h"

struct JobStatusHandle;

// A view of the block kept for a run of accesses, such as a sheet's band
// loop, which reads the run state and writes the progress for every band:
// mapping the block for each access and unmapping it again costs a system
// call each way and, in a process with several threads, a flush of every
// processor's address translations. The functions below make a view for
// one access each.
class JcJobStatusView {
 public:
  // No view without a status handle or a mapping, or when the block cannot
  // be viewed: reads then answer as the functions below say, writes do
  // nothing.
  explicit JcJobStatusView(const JobStatusHandle* status);
  ~JcJobStatusView();
  JcJobStatusView(const JcJobStatusView&) = delete;
  JcJobStatusView& operator=(const JcJobStatusView&) = delete;

  void ReadPageCounters(DWORD counters[2]) const;
  void WritePageCounters(const DWORD counters[2]) const;
  void WriteBandProgress(const DWORD progress[2]) const;
  LONG ReadRunState() const;

 private:
  void WritePair(std::size_t at, const DWORD pair[2]) const;

  const JobStatusHandle* m_status;
  BYTE* m_bytes;
  bool m_writable = false;
};

// Both set to 0 first; read without a lock.
void JcReadPageCounters(const JobStatusHandle* status, DWORD counters[2]);
void JcWritePageCounters(const JobStatusHandle* status, const DWORD counters[2]);
// {bands done, bands of the sheet}.
void JcWriteBandProgress(const JobStatusHandle* status, const DWORD progress[2]);
// The run state, or -1 without a mapping, when the run-state mutex is not
// free at once, or when the block cannot be viewed.
LONG JcReadRunState(const JobStatusHandle* status);
