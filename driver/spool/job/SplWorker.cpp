#include "driver/spool/job/SplWorker.h"

#include <bit>
#include <cstring>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/stream/CaptureFile.h"
#include "driver/gfx/stream/OutputStream.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/spool/job/SplCaptureReplay.h"
#include "driver/spool/driverdata/SplModelCommands.h"
#include "driver/spool/job/SplMonitor.h"
#include "driver/spool/pagefiles/SplPageList.h"
#include "driver/spool/job/SplProgressMeter.h"
#include "driver/spool/job/SplSpooler.h"
#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/base/runtime/Time.h"
#include "platform/print/PrintJobs.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/processes/Thread.h"
#include "platform/system/kernelobjects/Wait.h"

namespace {

constexpr DWORD kStreamCapacity = 4096;
constexpr DWORD kKeepAliveBudget = 4096;
constexpr BYTE kKeepAlive[6] = {0x1B, 0x28, 0x64, 0x01, 0x00, 0x00};

constexpr DWORD kOptionSecondPass = 0x1;
constexpr DWORD kOptionClosingSheet = 0x4 | 0x8;
constexpr DWORD kOptionLastRepetition = 0x10;
constexpr DWORD kOptionStart20 = 0x20;

bool CreateStream(SplJobContext* job, OutputStream** stream) {
  OstCreateParams params{};
  params.flags = kOstCreatePrinter;
  params.printer = job->printerHandle;
  params.lock = &job->jobLock;
  params.capacity = kStreamCapacity;
  if (OstCreate(&params, stream) != kOstOk) return false;
  (*stream)->firstCapture = nullptr;
  (*stream)->currentCapture = nullptr;
  return true;
}

bool CaptureOpen(const OutputStream* stream) { return stream && stream->firstCapture; }

// Ends a capture: the stream stops copying and the chain's files are closed.
void CloseCapture(OutputStream* stream, bool flush) {
  if (!CaptureOpen(stream)) return;
  if (flush) OstFlush(stream);
  OstCaptureOff(stream);
  if (stream->currentCapture && stream->currentCapture != stream->firstCapture) CaptureFileClose(stream->currentCapture);
  CaptureFileClose(stream->firstCapture);
  stream->firstCapture = nullptr;
  stream->currentCapture = nullptr;
}

void EndJobControl(SplJobContext* job, bool abort) {
  if (!job->jcJob) return;
  (abort ? job->jobControl.abortDoc : job->jobControl.endDoc)(job->jcJob);
  job->jcJob = nullptr;
}

DWORD CountLowBits(DWORD mask, int bits) { return static_cast<DWORD>(std::popcount(mask & ((1u << bits) - 1))); }

DWORD SheetPageCount(const SplReplayState& state) {
  const CByteFields settings(const_cast<BYTE*>(state.settings));
  const DWORD mask = LoadLE32(state.header.printMask);
  if (settings.U32(sb::kSheetFlags) & kSplSheetPoster) {
    switch (settings.I16(sb::kPosterCode)) {
      case -3:
        return CountLowBits(mask, 16);
      case -2:
        return CountLowBits(mask, 9);
      case -1:
        return CountLowBits(mask, 4);
      default:
        return CountLowBits(mask, 1);
    }
  }
  return mask != 0 ? 1 : 0;
}

DWORD StartOptions(const SplJobContext* job, const SplReplayState& state, DWORD remaining) {
  DWORD options = 0;
  if (state.secondPass) options |= kOptionSecondPass;
  if (remaining == 0 || job->copies.load() == 1) options |= kOptionLastRepetition;
  if (SplHas2(job, kSpl2StartOption20)) options |= kOptionStart20;
  return options;
}

// Calls job control, and keeps why it refused (the call answers 0) when it
// told it with a place, for the job to fail with.
template <class Call>
auto AskJobControl(SplReplayState* state, Call call) {
  SetLastError(ERROR_SUCCESS);
  const auto answer = call();
  if (!answer && state->refusal == ERROR_SUCCESS && !GetLastErrorPlace().empty()) {
    state->refusal = GetLastError();
    state->refusalPlace = GetLastErrorPlace();
  }
  return answer;
}

// Loads the settings of the page's job file when they are not the ones in
// use; a new settings part ends the open job-control job.
bool LoadJobFile(SplJobContext* job, SplReplayState* state, DWORD remaining) {
  const WString name = SplLoadWide(state->header.jobFile, kTempNameChars);
  if (name != state->loadedJobFile) {
    WString path;
    SplFile file;
    if (!SplJoinTempPath(job, name, &path) || !SplFile::OpenExisting(path, false, &file) ||
        !file.ReadAt(kFileMagicSize, state->settings, kSettingsBlockSize)) {
      return false;
    }
    const DWORD privateLength = LoadLE32(state->header.privateLength);
    if (privateLength > 0x10000) return false;
    state->privatePart.assign(privateLength, 0);
    if (privateLength > 0 && !file.ReadAt(kFileMagicSize + kSettingsBlockSize, state->privatePart.data(), privateLength)) {
      return false;
    }
    state->loadedJobFile = name;
    file.Close();
    const bool repeatsNeedIt = job->copies.load() > 1 && !SplHas(job, kSplCaptureCopies) && SplHas(job, kSplCollate) &&
                               remaining > 0;
    const bool secondPassNeedsIt = SplHas(job, kSplTwoSided) && !state->secondPass;
    if (!repeatsNeedIt && !secondPassNeedsIt) SplDeleteTempFile(job, path);
    if (job->jcJob) {
      EndJobControl(job, false);
      if (SplHas(job, kSplCollate)) SplClear2(job, kSpl2CaptureWithoutEnd);
    }
  }
  if (!job->jcJob) {
    job->jcJob = AskJobControl(state, [&] {
      return job->jobControl.startDoc(state->settings, state->privatePart.empty() ? nullptr : state->privatePart.data(),
                                      job->stream, job->statusBlock, StartOptions(job, *state, remaining));
    });
    if (!job->jcJob) return false;
  }
  state->sheetPageCount = SheetPageCount(*state);
  return true;
}

// Reads the page's header; the job's first-page watermark replaces the
// page's own unless only the first page carries one.
int LoadPageHeader(SplJobContext* job, SplReplayState* state, const WString& path) {
  SplFile file;
  if (!SplFile::OpenExisting(path, true, &file)) return 0;
  if (!file.ReadAt(0, &state->header, sizeof(PageFileHeader))) return 2;
  if (!(SplHas(job, kSplWatermarkFirstPageOnly) && LoadLE32(state->header.watermark) == 0)) {
    StoreLE32(state->header.watermark, job->savedWatermarkFlag);
    std::memcpy(state->header.watermarkBlock, job->savedWatermark, kWatermarkBlockSize);
    if (!file.WriteAt(0, &state->header, sizeof(PageFileHeader))) return 2;
  }
  return 1;
}

// The page's side of a sheet the printer turns itself: job control's turn
// option, which the hook sets in job control's own job context.
void SetTurnBit(void* jcJob, bool odd) {
  auto* context = static_cast<JcJobContext*>(jcJob);
  context->optionFlags = odd ? (context->optionFlags | kOptionTurn) : (context->optionFlags & ~kOptionTurn);
}

// The first named page after an empty slot of the sheet gives the slot's
// header; `name` stays empty when the sheet ends first. False when the
// sheet runs past the last mark.
bool NextNamedPage(const SplReplayState& state, std::size_t from, WString* name) {
  name->clear();
  for (std::size_t at = from; at < state.lastMark;) {
    SplListEntry entry;
    if (!SplEntryAt(state.list, at, &entry)) return false;
    if (entry.kind == kEntrySheetEnd) return true;
    if (entry.kind == kEntryPage && !entry.name.empty()) {
      *name = entry.name;
      return true;
    }
    at = entry.end;
  }
  return false;
}

}  // namespace

int SplClassifyJobStatus(DWORD status) {
  if (status & (JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT | JOB_STATUS_BLOCKED_DEVQ)) return 4;
  if (status & (JOB_STATUS_USER_INTERVENTION | JOB_STATUS_DELETING)) return 3;
  if (status & (JOB_STATUS_PRINTED | JOB_STATUS_DELETED)) return 2;
  if (status & JOB_STATUS_PAUSED) return 1;
  if (status & (JOB_STATUS_PRINTING | JOB_STATUS_SPOOLING)) return 0;
  return -1;
}

int SplPollJobStatus(SplJobContext* job) {
  DWORD status = 0;
  SplGetJobCounts(job, &status, nullptr, nullptr);
  const int kind = SplClassifyJobStatus(status);
  const bool cancelled = JcReadRunState(job->statusBlock) == kRunStateCancel;
  if (kind >= 2 || cancelled) {
    // A printer that cannot print fails the job; any other end of it in the
    // spooler, or a cancel, cancels it.
    SplRecordFailure(job, cancelled ? ERROR_CANCELLED : kind == 4 ? ERROR_WRITE_FAULT : ERROR_PRINT_CANCELLED, {});
    SplStopJob(job);
    SplPostRequestState(job->statusBlock, kRequestOver);
    return 1;
  }
  return 0;
}

int SplBindJobControl(SplJobContext* job) {
  SplJobControl& jc = job->jobControl;
  if (!jc.module) {
    if (job->jobControlPath.empty()) return 0;
    jc.module = LoadLibraryW(job->jobControlPath.c_str());
    if (!jc.module) {
      // The job fails with why, as the loader told it.
      SplRecordFailure(job, GetLastError(), GetLastErrorPlace());
      return 0;
    }
  }
  jc.startDoc = reinterpret_cast<JCStartDocFn>(GetProcAddress(jc.module, MAKEINTRESOURCEA(1)));
  jc.endDoc = reinterpret_cast<JCEndDocFn>(GetProcAddress(jc.module, MAKEINTRESOURCEA(2)));
  jc.abortDoc = reinterpret_cast<JCEndDocFn>(GetProcAddress(jc.module, MAKEINTRESOURCEA(3)));
  jc.sendPage = reinterpret_cast<JCSendPageFn>(GetProcAddress(jc.module, MAKEINTRESOURCEA(4)));
  return jc.startDoc && jc.endDoc && jc.abortDoc && jc.sendPage ? 1 : 0;
}

int SplStartJobWorker(SplJobContext* job, int force) {
  const LONG reply = SplReadReply(job->statusBlock);
  if (reply == kReplyGoAhead || reply == -1 || !(job->printerOptions & kPrinterOptionWait) || force) {
    job->workerTried = true;
    SplComputeSheetAdjust(job);
    SplWriteWorkerStarted(job->statusBlock, 1);
    SplPostRequestState(job->statusBlock, kRequestPrinting);
    if (SplBindJobControl(job)) {
      const HANDLE worker = CreateThread(nullptr, 0, SplJobWorkerThread, job, CREATE_SUSPENDED, nullptr);
      job->workerThread = worker;
      if (worker) ResumeThread(worker);
    }
    return 1;
  }
  if (reply == kReplyDiscard) {
    job->workerTried = true;
    SplRecordFailure(job, ERROR_CANCELLED, {});
    SplStopJob(job);
    SplPostRequestState(job->statusBlock, kRequestOver);
    return 1;
  }
  return 0;
}

int SplSendPage(SplJobContext* job, SplReplayState* state, bool loadHeader, DWORD remaining) {
  bool first = true;
  bool replayed = false;
  bool beganWithReplay = false;
  std::vector<WString> pages;
  std::vector<WString> captures;
  for (;;) {
    SplListEntry entry;
    if (state->cursor >= state->lastMark || !SplEntryAt(state->list, state->cursor, &entry) || entry.end > state->lastMark) {
      return 0;
    }
    if (first) beganWithReplay = entry.kind == kEntryReplay;
    bool loadThis = loadHeader;
    WString path;
    WString headerName = entry.name;
    if (entry.name.empty()) {
      if (!NextNamedPage(*state, entry.end, &headerName)) return 0;
      if (headerName.empty()) loadThis = false;
    } else if (!SplJoinTempPath(job, entry.name, &path)) {
      return 0;
    }
    if (entry.kind == kEntryPage) {
      if (loadThis) {
        WString headerPath;
        if (!SplJoinTempPath(job, headerName, &headerPath)) return 0;
        const int loaded = LoadPageHeader(job, state, headerPath);
        if (loaded != 1) return loaded;
        if (first && !LoadJobFile(job, state, remaining)) return 0;
      }
      if (!job->jcJob) return 0;
      std::uint64_t size = 0;
      if (SplHas(job, kSplTwoSided) && !path.empty()) {
        SplFile file;
        if (!SplFile::OpenExisting(path, false, &file) || (size = file.Size()) == UINT64_MAX) return 2;
      }
      const DWORD mask = LoadLE32(state->header.printMask);
      if (mask != 0) {
        if (SplHas(job, kSplTwoSided) && SplHas2(job, kSpl2PrinterTwoSided)) {
          SetTurnBit(job->jcJob, LoadLE32(state->header.sheetNumber) % 2 == 1);
        }
        const bool blank = path.empty() || (SplHas(job, kSplTwoSided) && size == kPageHeaderSize);
        if (!AskJobControl(state, [&] {
              return job->jobControl.sendPage(job->jcJob, blank ? nullptr : path.c_str(), 0, mask,
                                              reinterpret_cast<const BYTE*>(&job->jobDataBlock));
            })) {
          return 2;
        }
      }
      if (!entry.name.empty()) pages.push_back(entry.name);
    } else if (entry.kind == kEntryReplay) {
      const int result = SplReplayCapture(job, path, state);
      if (result != 1) return result;
      replayed = true;
      captures.push_back(path);
    } else {
      return 0;
    }
    state->cursor = entry.end;
    if (state->cursor < state->lastMark && state->list[state->cursor] == kEntrySheetEnd) break;
    first = false;
  }
  CloseCapture(job->stream, false);
  if (!replayed) job->pagesSent += state->sheetPageCount;
  SplUpdatePageProgress(job);
  const DWORD copies = job->copies.load();
  if (beganWithReplay && (copies == 2 || remaining == 0)) {
    for (const WString& capture : captures) SplDeleteCaptureChain(job, capture);
  }
  if (copies == 1 || SplHas(job, kSplCaptureCopies) || remaining == 0) {
    for (const WString& name : pages) SplDeletePageChain(job, name);
  }
  return 1;
}

namespace {

int SendClosingSheet(SplJobContext* job, SplReplayState* state) {
  if (SplHas(job, kSplCaptureCopies)) OstCaptureOn(job->stream);
  job->jcJob = job->jobControl.startDoc(state->settings, state->privatePart.empty() ? nullptr : state->privatePart.data(),
                                        job->stream, job->statusBlock, kOptionClosingSheet);
  if (!job->jcJob) return 0;
  const CByteFields settings(state->settings);
  int pages = 1;
  if (settings.U16(sb::kLayoutFlags) & kSplLayoutNup) pages = settings.U16(sb::kNupKind) == 3 ? 4 : 2;
  for (int i = 0; i < pages; ++i) {
    job->jobControl.sendPage(job->jcJob, nullptr, 0, 1, reinterpret_cast<const BYTE*>(&job->jobDataBlock));
  }
  EndJobControl(job, false);
  return 1;
}

// Keeps why the stream broke, if it did, as the job's failure: printer data
// that was not written leaves the job cut.
void KeepStreamFailure(SplJobContext* job) {
  std::string place;
  if (const DWORD error = OstFailure(job->stream, &place)) SplRecordFailure(job, error, place);
}

// Writes out what the stream holds and lets it go.
void FlushAndClose(SplJobContext* job) {
  if (!OstFlush(job->stream)) KeepStreamFailure(job);
  OstClose(job->stream);
  job->stream = nullptr;
}

// Whatever way the worker ends: the stream goes, and the post-print
// commands follow the pre-print ones through a fresh stream. The worker's
// result: 1 for a job that ended whole, 0 for one that failed or stopped.
DWORD CommonClose(SplJobContext* job) {
  CloseCapture(job->stream, false);
  FlushAndClose(job);
  if (job->prePrintCommandsSent && CreateStream(job, &job->stream)) {
    OstCaptureOff(job->stream);
    SplSendModelCommands(job, kPostPrintCommands);
    FlushAndClose(job);
  }
  std::string place;
  return SplJobFailure(job, &place) == ERROR_SUCCESS ? 1 : 0;
}

// A document that is done, or a stop seen at a poll.
DWORD EndPath(SplJobContext* job, SplReplayState* state) {
  // A stopped job prints nothing it has not finished.
  EndJobControl(job, true);
  if (SplHas(job, kSplTwoSided)) {
    SplSet(job, kSplClosingSheetStarted);
    SendClosingSheet(job, state);
  }
  return CommonClose(job);
}

// After a failure, a stop entry or an invalid kind.
DWORD StopPath(SplJobContext* job, SplReplayState* state, bool closingSheet) {
  // Why: a cancel that job control saw before the worker's poll, a stream
  // that broke, why job control refused, or else the replay's own failure.
  if (JcReadRunState(job->statusBlock) == kRunStateCancel) SplRecordFailure(job, ERROR_CANCELLED, {});
  KeepStreamFailure(job);
  if (state->refusal != ERROR_SUCCESS) SplRecordFailure(job, state->refusal, state->refusalPlace);
  SplRecordFailure(job, ERROR_GEN_FAILURE, {});
  SplStopJob(job);
  CloseCapture(job->stream, true);
  if (SplHas(job, kSplCaptureCopies)) OstCaptureOn(job->stream);
  EndJobControl(job, true);
  if (SplHas(job, kSplTwoSided) && closingSheet) {
    SplSet(job, kSplClosingSheetStarted);
    SendClosingSheet(job, state);
  }
  CommonClose(job);
  return 0;
}

// A sheet whose printer data is kept for its further copies.
bool OpenCapture(SplJobContext* job, SplReplayState* state, std::size_t next) {
  SplListEntry page;
  WString name;
  WString path;
  if (!SplEntryAt(state->list, next, &page) || page.kind != kEntryPage ||
      !SplFileNamePart(page.name, kTempNameChars, u"h", &name) || !SplJoinTempPath(job, name, &path) ||
      path.size() >= kPathChars) {
    return false;
  }
  PageFileHeader header{};
  if (!SplReadPageHeader(job, page.name, &header)) return false;
  HANDLE file = CaptureFileCreate(SplNativePath(path));
  if (!file) return false;
  CaptureFileHeader head{};
  std::memcpy(head.magic, kSplFileMagic, kFileMagicSize);
  std::memcpy(head.printMask, header.printMask, 4);
  if (!CaptureFileWriteAt(file, 0, &head, sizeof(head))) {
    CaptureFileClose(file);
    return false;
  }
  OutputStream* stream = job->stream;
  OstFlush(stream);
  stream->firstCapture = file;
  stream->currentCapture = file;
  stream->captureSize = 0;
  stream->captureCount = 0;
  std::memcpy(stream->captureName, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  state->capturePath = path;
  return OstCaptureOn(stream) != 0;
}

enum class Step { Next, Fail, FailWithClosingSheet, Done, Wait };

struct ReplayWalk {
  std::size_t sheetStart = 0;    // H
  std::size_t restart = 0;       // J
  bool replaySeen = false;
  DWORD keepAlive = 0;
};

Step SendResult(int result) {
  if (result == 1) return Step::Next;
  return result == 3 ? Step::FailWithClosingSheet : Step::Fail;
}

// Skips a count entry and its end-of-sheet mark.
std::size_t AfterCount(const SplReplayState& state, std::size_t entryEnd) {
  return entryEnd < state.list.size() && state.list[entryEnd] == kEntrySheetEnd ? entryEnd + 1 : entryEnd;
}

Step HandleEntry(SplJobContext* job, SplReplayState* state, ReplayWalk* walk) {
  SplListEntry entry;
  if (!SplEntryAt(state->list, state->cursor, &entry)) return Step::Fail;
  switch (entry.kind) {
    case kEntryPage:
      walk->sheetStart = state->cursor;
      return SplSendPage(job, state, true, 1) == 1 ? Step::Next : Step::Fail;
    case kEntryCopySet:
      if (!OpenCapture(job, state, entry.end)) return Step::Fail;
      state->cursor = entry.end;
      return Step::Next;
    case kEntryReplay:
      if (!walk->replaySeen) {
        walk->replaySeen = true;
        if (SplHas(job, kSplCollate) && job->jcJob && !SplCloseFirstCopy(job, state)) return Step::Fail;
        walk->restart = state->cursor;
      }
      walk->sheetStart = state->cursor;
      return SendResult(SplSendPage(job, state, false, 1));
    case kEntrySheetRepeat:
      for (DWORD k = entry.count; k-- > 0;) {
        state->cursor = walk->sheetStart;
        const Step step = SendResult(SplSendPage(job, state, false, k));
        if (step != Step::Next) return step;
      }
      state->cursor = AfterCount(*state, entry.end);
      return Step::Next;
    case kEntryCollatedRepeat:
      for (DWORD k = entry.count; k-- > 0;) {
        state->cursor = walk->restart;
        if (SplHas(job, kSplJobPerCopy)) state->loadedJobFile.clear();
        while (state->cursor < entry.begin) {
          const Step step = SendResult(SplSendPage(job, state, true, k));
          if (step != Step::Next) return step;
          // Past the sheet's end mark, and any copy-set start before the next.
          if (state->cursor < state->list.size() && state->list[state->cursor] == kEntrySheetEnd) ++state->cursor;
          while (state->cursor < entry.begin && state->list[state->cursor] == kEntryCopySet) ++state->cursor;
        }
      }
      state->cursor = AfterCount(*state, entry.end);
      return Step::Next;
    case kEntryFrontPassEnd: {
      walk->replaySeen = false;
      walk->restart = entry.end;
      state->secondPass = true;
      EndJobControl(job, false);
      OstFlush(job->stream);
      if (job->onceFlags.load() & kOnceDummyFlush) SplSendDummyData(job);
      DWORD counters[2] = {};
      JcReadPageCounters(job->statusBlock, counters);
      const DWORD sent = job->pagesSent.load();
      if (sent != 0 && sent != counters[1]) {
        if (SplHas(job, kSplRawDatatype)) walk->keepAlive = kKeepAliveBudget;
        // Only a meter can tell that the sheets were turned.
        if (job->portName != u"FILE:" && SplMeterJobOpen(job)) job->awaitingTurn = 1;
      }
      state->cursor = entry.end;
      return Step::Wait;
    }
    case kEntryDocumentEnd:
      if (job->jcJob) {
        if (SplHas(job, kSplCaptureCopies)) OstCaptureOn(job->stream);
        EndJobControl(job, false);
      }
      if (!state->loadedJobFile.empty()) {
        WString path;
        if (SplJoinTempPath(job, state->loadedJobFile, &path)) SplDeleteTempFile(job, path);
      }
      state->cursor = entry.end;
      return Step::Done;
    case kEntrySheetEnd:
      state->cursor = entry.end;
      return Step::Next;
    default:
      return Step::Fail;
  }
}

// The end of the last sheet or document mark among the entries from `from`.
std::size_t LastMark(const std::vector<BYTE>& list, std::size_t from) {
  std::size_t mark = 0;
  for (std::size_t at = from; at < list.size();) {
    SplListEntry entry;
    if (!SplEntryAt(list, at, &entry)) break;
    if (entry.kind == kEntrySheetEnd || entry.kind == kEntryDocumentEnd) mark = entry.end;
    at = entry.end;
  }
  return mark;
}

DWORD RunWorker(SplJobContext* job) {
  if (!job || !job->pageList.IsOpen() || SplHas(job, kSplStop)) return 0;
  if (!CreateStream(job, &job->stream)) return 0;
  SplReplayState state;
  job->jobEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE monitor = CreateThread(nullptr, 0, SplJobMonitorThread, job, CREATE_SUSPENDED, nullptr);
  job->monitorThread = monitor;
  if (monitor) {
    ResumeThread(monitor);
  } else {
    SetEvent(job->jobEvent);
  }
  // The monitor always sets the event; its end is waited for as well, so
  // that a monitor that could not run never holds the worker.
  const HANDLE started[2] = {job->jobEvent, monitor};
  const DWORD wait = WaitForMultipleObjects(monitor ? 2 : 1, started, FALSE, INFINITE);
  if (wait == WAIT_FAILED) return StopPath(job, &state, false);
  if (SplHas(job, kSplStop)) return StopPath(job, &state, false);
  if (SplTakeOnce(job, kOncePrePrintSent) && !job->prePrintCommandsSent.exchange(true)) {
    SplSendModelCommands(job, kPrePrintCommands);
  }
  if (!(job->onceFlags.load() & kOnceDummyFlush) && SplWantsDummyData(job)) {
    SplTakeOnce(job, kOnceDummyFlush);
    SplSendDummyData(job);
  }

  ReplayWalk walk;
  std::size_t processed = 0;
  bool waiting = false;
  bool done = false;
  for (;;) {
    const DWORD size = job->pageListSize.load();
    SplUpdatePageProgress(job);
    if (waiting) {
      if (walk.keepAlive > 0) {
        OstWrite(job->stream, kKeepAlive, sizeof(kKeepAlive));
        OstFlush(job->stream);
        --walk.keepAlive;
      }
      if (job->awaitingTurn.load() == 0) waiting = false;
    } else if (processed < size && SplReadList(job->pageList, size, &state.list)) {
      state.lastMark = LastMark(state.list, processed);
      state.cursor = processed;
      while (state.lastMark > processed && state.cursor < state.lastMark) {
        const Step step = HandleEntry(job, &state, &walk);
        processed = state.cursor;
        // Printer data the stream could not write cuts the job: the sheets
        // after it are not rendered for nothing.
        std::string place;
        if (step == Step::Fail || OstFailure(job->stream, &place) != ERROR_SUCCESS) return StopPath(job, &state, false);
        if (step == Step::FailWithClosingSheet) return StopPath(job, &state, true);
        if (step == Step::Done) done = true;
        if (step == Step::Wait) {
          waiting = true;
          break;
        }
        if (SplHas(job, kSplStop) || done) break;
      }
    }
    // A job whose document end was taken, or that stops, ends at once.
    // Otherwise the worker waits for the list to grow, or for the poll's
    // time while it waits for its turn (the list cannot move it on then).
    if (!done && !SplHas(job, kSplStop)) {
      if (waiting) {
        Sleep(job->workerPollMs);
      } else {
        WaitForSingleObject(job->listGrown, job->workerPollMs);
      }
    }
    SplPollJobStatus(job);
    if (SplHas(job, kSplStop) || done) return EndPath(job, &state);
  }
}

}  // namespace

DWORD SplJobWorkerThread(void* parameter) {
  auto* job = static_cast<SplJobContext*>(parameter);
  const DWORD result = RunWorker(job);
  // The monitor looks at once at a worker that has ended.
  if (job) SetEvent(job->monitorWake);
  return result;
}
