#pragma once
// The job's shared status block: a 60-byte named mapping through which the
// hook, job control and the pre-print program talk about one job, with its
// two mutexes ("_PRSM" for the request and reply words, "_PMSM" for the
// run state), the pre-print program's own mutex ("_PRAM") and one device
// and one page data block per stored page ("_DD<k>", "_PD<k>").
//
// Every object is the job owner's only (the system's named objects are
// private to the user who makes them), and every wait on a mutex here is
// bounded: a holder that never lets go makes the call fail, not hang.

#include <cstddef>

#include "driver/jobctl/job/helpers/JcJobStatus.h"
#include "driver/jobctl/job/helpers/JobStatusHandle.h"
#include "platform/base/types/WinTypes.h"

struct JobStatusBlock {
  BYTE reserved0[4];
  BYTE reserved4[4];
  BYTE deviceDataCount[4];  // u32
  BYTE reply[4];            // i32: 1 go ahead, 2 discard; -1 after every request
  BYTE requestState[4];     // u32: 3 printing has begun, 2 the job is over
  BYTE pageDataCount[4];    // u32
  BYTE documentEnded[4];    // u32
  BYTE pagesSent[4];        // u32
  BYTE pagesExpected[4];    // u32
  BYTE bandsDone[4];        // u32
  BYTE bandsTotal[4];       // u32
  BYTE runState[4];         // i32: 0 run, 1 pause, 3 cancel
  BYTE monitorReply[4];     // i32: -1 after every run-state post
  BYTE workerStarted[4];    // u32
  BYTE reserved56[4];
};
static_assert(sizeof(JobStatusBlock) == 60);
static_assert(offsetof(JobStatusBlock, reply) == 12);
static_assert(offsetof(JobStatusBlock, requestState) == 16);
static_assert(offsetof(JobStatusBlock, documentEnded) == 24);
static_assert(offsetof(JobStatusBlock, pagesSent) == 28);
static_assert(offsetof(JobStatusBlock, bandsDone) == 36);
static_assert(offsetof(JobStatusBlock, runState) == 44);
static_assert(offsetof(JobStatusBlock, workerStarted) == 52);
static_assert(offsetof(JobStatusBlock, pagesSent) == jsb::kPagesSent && offsetof(JobStatusBlock, runState) == jsb::kRunState);

constexpr LONG kRunStateRun = 0;
constexpr LONG kRunStatePause = 1;
constexpr LONG kRunStateCancel = 3;
constexpr DWORD kRequestPrinting = 3;
constexpr DWORD kRequestOver = 2;
constexpr LONG kReplyGoAhead = 1;
constexpr LONG kReplyDiscard = 2;

// The longest wait on one of the block's mutexes.
constexpr DWORD kStatusMutexWaitMs = 2000;

// Fills the object. `noGlobal` forbids the "Global\" prefix; `create`
// makes the block (clearing a new one), else an existing one is opened.
void SplOpenJobStatusBlock(JobStatusHandle* status, LPCWSTR baseName, int noGlobal, int create);
int SplHasStatusMapping(const JobStatusHandle* status);
void SplCloseJobStatusBlock(JobStatusHandle* status);
int SplIsTerminalServer();

// `reply`, or 0 without a mapping or while the request mutex is busy.
LONG SplReadReply(JobStatusHandle* status);
// The previous request state (0 on failure); sets reply to -1.
DWORD SplPostRequestState(JobStatusHandle* status, DWORD state);
// The previous run state (-1 on failure); sets the monitor reply to -1.
LONG SplPostMonitorState(JobStatusHandle* status, LONG state);
DWORD SplReadDocumentEnded(const JobStatusHandle* status);
DWORD SplWriteDocumentEnded(const JobStatusHandle* status, DWORD value);
DWORD SplWriteWorkerStarted(const JobStatusHandle* status, DWORD value);
// {bands done, bands total}; both 0 without a mapping.
void SplReadBandProgress(const JobStatusHandle* status, DWORD progress[2]);

// The page counters, the band progress and the run state are read and
// written with the accessors shared with job control (JcJobStatus.h).

// Publishes a copy of a length-prefixed record (its leading u32 is its
// whole length) as the next "_DD" or "_PD" block; the new count, 0 on
// failure.
DWORD SplAddDeviceDataBlock(JobStatusHandle* status, const BYTE* record);
DWORD SplAddPageDataBlock(JobStatusHandle* status, const BYTE* record);

// The pre-print program's side: its answer (under the request mutex;
// false when the block cannot be reached) and the state the hook posted.
bool SplAnswerRequest(JobStatusHandle* status, LONG reply);
DWORD SplReadRequestState(const JobStatusHandle* status);

// 1 when the pre-print program's mutex was found abandoned (its holder
// ended without releasing it).
int SplIsJobMemoryReleased(JobStatusHandle* status);
