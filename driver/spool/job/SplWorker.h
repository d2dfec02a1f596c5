#pragma once
// The job's worker thread: it reads the page list from its start and hands
// every finished sheet to job control, bound by its ordinals 1 to 4, which
// renders it and writes the printer data into the job's output stream.
// Copies come from repeated sheets or from captured printer data; a
// two-sided job pauses between its passes until the sheets are turned.

#include <string>
#include <vector>

#include "driver/spool/hook/SplJobContext.h"
#include "platform/base/types/WinError.h"

// The worker's own record for one run.
struct SplReplayState {
  PageFileHeader header{};
  BYTE settings[kSettingsBlockSize] = {};
  WString loadedJobFile;
  std::vector<BYTE> privatePart;
  std::vector<BYTE> trailer;  // what job control wrote when the first collated copy ended
  DWORD sheetPageCount = 0;
  bool secondPass = false;
  // The page list as read on this pass, the next entry and the end of the
  // last sheet or document mark in it.
  std::vector<BYTE> list;
  std::size_t cursor = 0;
  std::size_t lastMark = 0;
  WString capturePath;
  // Why job control refused the job or a page, as it told it (the thread's
  // last error with its place: a model file the driver could not read);
  // ERROR_SUCCESS when it told nothing.
  DWORD refusal = ERROR_SUCCESS;
  std::string refusalPlace;
};

// Starts the worker once the gate opens (the pre-print program's go-ahead,
// or no wait asked for, or `force`). 1 when the worker was started (or the
// job discarded); 0 to be tried again later.
int SplStartJobWorker(SplJobContext* job, int force);
int SplBindJobControl(SplJobContext* job);
// The thread: 0 for a job that failed or was cancelled (SplJobFailure
// says why), else 1. It sets the monitor's wake as it ends.
DWORD SplJobWorkerThread(void* job);
// 1 when the job must stop (it then keeps why, sets stop and posts "over").
int SplPollJobStatus(SplJobContext* job);
// The class of a spooler status: 4 error, 3 intervention, 2 printed,
// 1 paused, 0 printing, -1 anything else.
int SplClassifyJobStatus(DWORD status);
// Sends one sheet from the cursor; 0 failure, 1 sent, 2 job control
// refused or a file cannot be read, 3 a captured replay reached the end.
int SplSendPage(SplJobContext* job, SplReplayState* state, bool loadHeader, DWORD remaining);
