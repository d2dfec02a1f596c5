#include "driver/spool/job/SplMonitor.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>

#include "driver/spool/hook/SplJobData.h"
#include "driver/spool/job/SplProgressMeter.h"
#include "driver/spool/job/SplSpooler.h"
#include "driver/spool/job/SplWorker.h"
#include "platform/base/runtime/Time.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrintJobs.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/processes/Thread.h"
#include "platform/system/kernelobjects/Wait.h"

namespace {

constexpr DWORD kBandScaleLimit = 4096;
constexpr std::int64_t kEstimateAfterSeconds = 120;
constexpr std::int64_t kShortestEstimate = 30;

enum class WorkerState { Running, Failed, Finished, Missing };

WorkerState Worker(SplJobContext* job) {
  const HANDLE worker = job->workerThread.load();
  if (!worker) return WorkerState::Missing;
  DWORD code = STILL_ACTIVE;
  if (!GetExitCodeThread(worker, &code) || code == STILL_ACTIVE) return WorkerState::Running;
  return code == 0 ? WorkerState::Failed : WorkerState::Finished;
}

bool Stopping(const SplJobContext* job) { return SplHas(job, kSplStop | kSplClosingSheetStarted); }

// The time between polls, cut short by the job's end: the worker sets the
// wake as it ends (and the end of the document and the job's close after
// the worker has ended), so that the monitor then waits only for the
// worker's last moment. The worker's handle stays open until the monitor
// has ended.
void PollPause(SplJobContext* job) {
  if (WaitForSingleObject(job->monitorWake, job->monitorPollMs.load()) != WAIT_OBJECT_0) return;
  if (const HANDLE worker = job->workerThread.load()) WaitForSingleObject(worker, INFINITE);
}

int SpoolerClass(SplJobContext* job) {
  DWORD status = 0;
  SplGetJobCounts(job, &status, nullptr, nullptr);
  return SplClassifyJobStatus(status);
}

// What the monitor keeps between polls.
struct MonitorState {
  std::time_t start = 0;
  std::int64_t pausedSeconds = 0;
  std::int64_t estimate = -1;
  bool estimateShown = false;
  bool pagesShown = false;
  bool bandsShown = false;
  std::uint64_t lastPerMille = 0;
  bool turnNoticeSet = false;
};

void ShowProgress(SplJobContext* job, MonitorState* state) {
  DWORD pages[2] = {};
  DWORD bands[2] = {};
  JcReadPageCounters(job->statusBlock, pages);
  SplReadBandProgress(job->statusBlock, bands);
  // A sheet whose progress nobody wrote has no band total yet.
  const bool noBands = bands[1] == 0xFFFFFFFFu;
  while (!noBands && bands[1] > kBandScaleLimit) {
    bands[0] >>= 1;
    bands[1] >>= 1;
  }
  if (!SplMeterJobOpen(job)) return;
  const std::uint64_t progress = static_cast<std::uint64_t>(pages[0]) * bands[1] + bands[0];
  if (!SplHas(job, kSplRawDatatype | kSplNoProgressEstimate) && !noBands) {
    const std::int64_t elapsed = static_cast<std::int64_t>(std::time(nullptr) - state->start) - state->pausedSeconds;
    const std::uint64_t whole = static_cast<std::uint64_t>(pages[1]) * bands[1];
    if (elapsed > kEstimateAfterSeconds && progress > whole / 3 && progress > 0 && whole >= progress) {
      std::int64_t left = static_cast<std::int64_t>((whole - progress) * static_cast<std::uint64_t>(elapsed) / progress);
      if (state->estimate >= 0) left = std::min(left, state->estimate);
      left = std::max(left, kShortestEstimate);
      state->estimate = left;
      SplMeterSet(job, kMeterSecondsLeft, &left);
      if (!state->estimateShown) state->estimateShown = SplMeterSetAndShow(job, kMeterSecondsLeft, &left);
    }
  }
  if (noBands) return;
  if (pages[1] != 0) {
    SplMeterSet(job, kMeterPages, pages);
    if (!state->pagesShown) state->pagesShown = SplMeterSetAndShow(job, kMeterPages, pages);
  }
  std::uint64_t whole = static_cast<std::uint64_t>(pages[1]) * bands[1];
  if (SplHas(job, kSplRawDatatype) && SplReadDocumentEnded(job->statusBlock) == 0) {
    whole = static_cast<std::uint64_t>(pages[1] + 1) * bands[1];
  }
  if (whole == 0) return;
  const std::uint64_t perMille = progress * 4096 / whole;
  if (perMille > state->lastPerMille || !state->bandsShown) {
    state->lastPerMille = perMille;
    const LONG pair[2] = {static_cast<LONG>(progress), static_cast<LONG>(whole)};
    SplMeterSet(job, kMeterBands, pair);
    if (!state->bandsShown) state->bandsShown = SplMeterSetAndShow(job, kMeterBands, pair);
  }
}

void SetState(SplJobContext* job, DWORD value) { SplMeterSetAndShow(job, kMeterState, &value); }

// Whether the job ended before all of it printed: it failed or was
// cancelled, or stopped unfinished. (The closing sheet of a two-sided job
// ends the monitor as a stop does, after a job that printed whole.)
bool EndedEarly(SplJobContext* job) {
  std::string place;
  return SplJobFailure(job, &place) != ERROR_SUCCESS || SplHas(job, kSplStop);
}

// The end of the monitor: the job resumes in the spooler, and a cancel is
// posted for job control. The meter shows the job ended only when it ended
// early.
DWORD Finish(SplJobContext* job, bool cancelled) {
  SplSetJobCommand(job, JOB_CONTROL_RESUME);
  if (cancelled) {
    SplPostMonitorState(job->statusBlock, kRunStateCancel);
    if (EndedEarly(job)) SetState(job, kMeterEnded);
  }
  SetEvent(job->monitorIdle);
  return 1;
}

// The user cancelled the job in the meter.
DWORD Cancel(SplJobContext* job) {
  SplRecordFailure(job, ERROR_CANCELLED, {});
  return Finish(job, true);
}

// Whether the user cancelled since the monitor's last look. Asked once the
// worker has ended: a cancel given as the last sheet was done still
// cancels the job, which reaches its port only after the monitor's end.
bool CancelledLast(SplJobContext* job) {
  return SplMeterJobOpen(job) && SplMeterRead(job, kMeterReply) == kReplyCancel;
}

}  // namespace

int SplUpdatePageProgress(SplJobContext* job) {
  const DWORD perSheet = SplHas(job, kSplBooklet) ? 2 : std::max<DWORD>(job->pagesPerSheet.load(), 1);
  const LONG mode = job->layoutMode.load();
  const DWORD spooler = job->spoolerPages.load();
  LONG sheets = 0;
  if (spooler > job->pagesEnded.load() && !SplHas(job, kSplLayoutChanged)) {
    sheets = mode > 0 ? static_cast<LONG>((spooler + job->padPages.load() + perSheet - 1) / perSheet)
                      : static_cast<LONG>(spooler * job->tilesPerPage.load());
    sheets += job->listedSheetAdjust.load();
  } else {
    const LONG inPart = job->pagesInPart.load();
    if (inPart == -1) return 1;
    sheets = mode > 0 ? static_cast<LONG>((static_cast<DWORD>(inPart) + job->padPages.load() + perSheet - 1) / perSheet)
                      : static_cast<LONG>(static_cast<DWORD>(inPart) * job->tilesPerPage.load());
    sheets += job->listedSheetAdjust.load() + static_cast<LONG>(job->sheetsBefore.load());
  }
  const DWORD bands[2] = {0, 1};
  const DWORD counters[2] = {job->pagesSent.load(), static_cast<DWORD>(sheets) * job->copies.load()};
  JcWriteBandProgress(job->statusBlock, bands);
  JcWritePageCounters(job->statusBlock, counters);
  return 1;
}

DWORD SplJobMonitorThread(void* parameter) {
  auto* job = static_cast<SplJobContext*>(parameter);
  MonitorState state;
  state.start = std::time(nullptr);
  // Whatever happens here, the worker waits for the job event: it is
  // always set.
  if (SplTakeOnce(job, kOnceMeterBound)) SplBindProgressMeter(job);
  if (SplTakeOnce(job, kOnceNoticesShown) && SplMeterJobOpen(job)) SplShowPrePrintNotices(job);
  if (job->pauseAtStart) SplSetJobCommand(job, JOB_CONTROL_PAUSE);
  const bool emf = SplIsEmfJob(job);
  SetEvent(job->jobEvent);
  SplPostMonitorState(job->statusBlock, kRunStateRun);
  if (Stopping(job)) return Finish(job, true);

  DWORD reply = 0;
  for (;;) {
    const WorkerState worker = Worker(job);
    if (worker == WorkerState::Missing || worker == WorkerState::Failed || Stopping(job)) return Finish(job, true);
    if (worker == WorkerState::Finished) {
      if (CancelledLast(job)) return Cancel(job);
      SetEvent(job->monitorIdle);
      return 1;
    }
    ShowProgress(job, &state);
    ResetEvent(job->monitorIdle);
    const int spooler = SpoolerClass(job);
    if (SplMeterJobOpen(job)) {
      reply = SplMeterRead(job, kMeterReply);
      if (job->awaitingTurn.load() == 1) {
        if (!state.turnNoticeSet) {
          const DWORD notice = kNoticeTurnOver;
          SplMeterSetAndShow(job, kMeterNotices, &notice);
          state.turnNoticeSet = true;
        }
        if (!(SplMeterRead(job, kMeterNotices) & kNoticeTurnOver)) {
          job->awaitingTurn = 0;
          state.turnNoticeSet = false;
        }
      }
    }
    bool pause = false;
    if (reply == kReplyPause) {
      pause = true;
    } else if (job->pauseAtStart.exchange(false)) {
      pause = true;
    } else if (spooler == 1 && emf) {
      pause = true;
    } else if (reply == kReplyCancel) {
      return Cancel(job);
    }
    if (!pause) {
      SetEvent(job->monitorIdle);
      PollPause(job);
      if (Stopping(job)) return Finish(job, true);
      continue;
    }

    SplSetJobCommand(job, JOB_CONTROL_PAUSE);
    SetState(job, kMeterPaused);
    SplPostMonitorState(job->statusBlock, kRunStatePause);
    const std::time_t pausedAt = std::time(nullptr);
    for (;;) {
      PollPause(job);
      const WorkerState during = Worker(job);
      if (Stopping(job) || during == WorkerState::Missing || during == WorkerState::Failed) return Finish(job, true);
      if (during == WorkerState::Finished) return CancelledLast(job) ? Cancel(job) : Finish(job, false);
      const int now = SpoolerClass(job);
      if (SplMeterJobOpen(job)) reply = SplMeterRead(job, kMeterReply);
      if (now == 0 || reply == kReplyResume) {
        SplSetJobCommand(job, JOB_CONTROL_RESUME);
        SetState(job, kMeterRunning);
        SplPostMonitorState(job->statusBlock, kRunStateRun);
        state.pausedSeconds += std::time(nullptr) - pausedAt;
        break;
      }
      if (now == 1 && reply == kReplyCancel) return Cancel(job);
      if (now == 1) continue;
      SplPostMonitorState(job->statusBlock, kRunStateRun);
      break;
    }
    SetEvent(job->monitorIdle);
    PollPause(job);
    if (Stopping(job)) return Finish(job, true);
  }
}
