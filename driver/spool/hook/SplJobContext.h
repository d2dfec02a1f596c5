#pragma once
// The per-job state of the spooler-side hook: made by DrvSplStartDoc,
// handed to every entry point and to the job's worker and monitor threads,
// freed by DrvSplClose. Words that more than one thread touches are atomic;
// the rest belongs to the thread named beside it.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "driver/spool/job/JobStatusBlock.h"
#include "driver/spool/pagefiles/SplFile.h"
#include "driver/spool/pagefiles/SplRecords.h"
#include "driver/spool/driverdata/SplRegistry.h"
#include "driver/spool/hook/SplSettingsFields.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/CriticalSection.h"

struct OutputStream;

// jobFlags.
constexpr DWORD kSplStop = 0x1;
constexpr DWORD kSplKeepTempFiles = 0x2;
constexpr DWORD kSplCaptureMode = 0x4;
constexpr DWORD kSplInPage = 0x8;
constexpr DWORD kSplCollate = 0x10;
constexpr DWORD kSplReverseOrder = 0x20;
constexpr DWORD kSplCaptureCopies = 0x40;
constexpr DWORD kSplJobPerCopy = 0x80;
constexpr DWORD kSplRawPassThrough = 0x100;
constexpr DWORD kSplRawDatatype = 0x200;
constexpr DWORD kSplNoJobInfo = 0x400;
constexpr DWORD kSplWatermarkCopied = 0x800;
constexpr DWORD kSplWatermark = 0x8000;
constexpr DWORD kSplWatermarkFirstPageOnly = 0x10000;
constexpr DWORD kSplBooklet = 0x20000;
constexpr DWORD kSplLayoutChanged = 0x40000;
constexpr DWORD kSplTwoSided = 0x80000;
constexpr DWORD kSplFirstHeaderSeen = 0x100000;
constexpr DWORD kSplSettingsFileWritten = 0x800000;
constexpr DWORD kSplNotice2 = 0x1000000;
constexpr DWORD kSplClosingSheetStarted = 0x2000000;
constexpr DWORD kSplNotice1 = 0x10000000;
constexpr DWORD kSplNoProgressEstimate = 0x40000000;
constexpr DWORD kSplFirstPageStarted = 0x80000000;

// jobFlags2.
constexpr DWORD kSpl2Notice8 = 0x8;
constexpr DWORD kSpl2Notice16 = 0x10;
constexpr DWORD kSpl2PrinterTwoSided = 0x80;
constexpr DWORD kSpl2BackListReversed = 0x100;
constexpr DWORD kSpl2BackListOdd = 0x200;
constexpr DWORD kSpl2ModeNoticeOn = 0x400;
constexpr DWORD kSpl2StartOption20 = 0x800;
constexpr DWORD kSpl2Notice128 = 0x4000;
constexpr DWORD kSpl2Notice64 = 0x8000;
constexpr DWORD kSpl2Notice256 = 0x10000;
constexpr DWORD kSpl2Notice512 = 0x20000;
constexpr DWORD kSpl2Notice1024 = 0x40000;
constexpr DWORD kSpl2Notice2048 = 0x80000;
constexpr DWORD kSpl2Notice4096 = 0x100000;
constexpr DWORD kSpl2Notice8192 = 0x200000;
constexpr DWORD kSpl2Notice16384 = 0x400000;
constexpr DWORD kSpl2Notice32768 = 0x800000;
constexpr DWORD kSpl2CaptureWithoutEnd = 0x1000000;
constexpr DWORD kSpl2Notice65536 = 0x2000000;
// Everything the pre-print notices set, cleared once they are done.
constexpr DWORD kSpl2NoticeBits = 0x02FFC418;

// onceFlags.
constexpr DWORD kOnceMeterBound = 0x1;
constexpr DWORD kOnceNoticesShown = 0x2;
constexpr DWORD kOncePrePrintSent = 0x4;
constexpr DWORD kOnceDummyFlush = 0x8;

// printerOptions bit: wait for the pre-print program's go-ahead.
constexpr DWORD kPrinterOptionWait = 0x2;

// The default division size of page files.
constexpr DWORD kDefaultFileDivSize = 0x4000000;
// How long the end of a document waits for a pre-print program that was
// asked for but never showed up before it starts printing anyway.
constexpr DWORD kPrePrintAbsentGraceMs = 30000;
// How long the job's worker waits between looks at the spooler's job when
// the page list has not grown.
constexpr DWORD kWorkerPollMs = 100;
// How long the job's monitor waits between its looks at the job, unless
// the job's end wakes it first.
constexpr DWORD kMonitorPollMs = 1000;

// Job control, bound by ordinal.
using JCStartDocFn = void* (*)(const BYTE* settings, const BYTE* devMode, OutputStream* stream,
                               JobStatusHandle* status, DWORD options);
using JCSendPageFn = LONG (*)(void* job, LPCWSTR pageFile, LONG lastPart, DWORD printMask, const BYTE* jobData);
using JCEndDocFn = LONG (*)(void* job);

struct SplJobControl {
  HMODULE module = nullptr;
  JCStartDocFn startDoc = nullptr;  // ordinal 1
  JCEndDocFn endDoc = nullptr;      // ordinal 2
  JCEndDocFn abortDoc = nullptr;    // ordinal 3
  JCSendPageFn sendPage = nullptr;  // ordinal 4
};

// The progress meter, bound by ordinal.
struct SplMeter {
  HMODULE module = nullptr;
  void* (*open)(LPCWSTR printer, LPCWSTR port, DWORD mode, const DWORD* jobId) = nullptr;           // 51
  void (*close)(void* meter) = nullptr;                                                               // 2
  DWORD (*openJob)(void* meter, DWORD kind, const void* data) = nullptr;                              // 100
  void (*closeJob)(void* meter, DWORD job) = nullptr;                                                 // 101
  void (*setItem)(void* meter, DWORD job, DWORD item, const void* value, DWORD extra) = nullptr;      // 200
  DWORD (*showItem)(void* meter, DWORD job, DWORD item, DWORD show) = nullptr;                        // 201
  DWORD (*readItem)(void* meter, DWORD job, DWORD item, DWORD* value, DWORD size, DWORD* got) = nullptr;  // 202
  void* handle = nullptr;
  std::atomic<DWORD> job{0};
};

struct SplJobContext {
  // Identity and counters.
  HANDLE printerHandle = nullptr;
  DWORD jobId = 0;
  std::atomic<DWORD> jobFlags{0};
  std::atomic<DWORD> jobFlags2{0};
  std::atomic<DWORD> copies{0};
  std::atomic<DWORD> pagesPerSheet{1};
  std::atomic<DWORD> tilesPerPage{1};
  std::atomic<LONG> pagesInPart{0};
  std::atomic<DWORD> pagesEnded{0};
  std::atomic<DWORD> padPages{0};
  std::atomic<DWORD> sheetsBefore{0};
  std::atomic<DWORD> pagesSent{0};
  DWORD rawBytesLeft = 0;
  SYSTEMTIME jobSubmitted{};

  // Job control and the printer output.
  WString dataFile;
  SplJobControl jobControl;
  void* jcJob = nullptr;          // worker
  OutputStream* stream = nullptr; // worker, or the entry points in pass-through
  BYTE jobSettings[kSettingsBlockSize] = {};
  PageFileHeader pageHeader{};

  // Files.
  SplFile captureFile;
  SplFile pageFile;
  WString driverKey;
  WString tempFolder;
  WString pageFileName;
  WString sheetFirstPage;
  WString jobFileName;
  BYTE savedWatermark[kWatermarkBlockSize] = {};
  DWORD savedWatermarkFlag = 0;
  std::atomic<HANDLE> workerThread{nullptr};
  SplFile pageList;
  WString pageListName;
  std::atomic<DWORD> pageListSize{0};
  SplFile backList;
  WString backListName;
  std::atomic<DWORD> backListSize{0};
  std::atomic<LONG> listedSheetAdjust{0};
  WString statusName;
  PageDataRecord pageData{};
  DeviceDataRecord deviceData{};
  WString jobControlPath;
  DWORD printerOptions = 0;

  // Progress meter, identity and layout (set at the start of the job and
  // from every job or settings record).
  SplMeter meter;
  WString documentName;
  WString printerName;
  WString portName;
  WString machineName;
  WORD meterLayout[3] = {};
  std::atomic<LONG> layoutMode{1};
  SHORT bookletOrder = 0;
  SHORT backSideMode = 0;
  SHORT backSideValue = 0;
  DWORD backSideParity = 0;
  std::atomic<DWORD> spoolerPages{0};
  WORD privateLength = 0;
  BYTE inkSet[64] = {};
  std::atomic<bool> pauseAtStart{false};
  std::atomic<bool> noSecondPass{false};
  std::atomic<bool> prePrintCommandsSent{false};
  std::atomic<DWORD> awaitingTurn{0};
  HANDLE jobEvent = nullptr;
  bool workerTried = false;  // the worker's gate opened once (spooler thread)
  DWORD prePrintGraceMs = kPrePrintAbsentGraceMs;
  DWORD workerPollMs = kWorkerPollMs;
  // Set (auto-reset) whenever the page list grows, so that the worker takes
  // a new sheet as soon as it is listed instead of at its next poll.
  HANDLE listGrown = nullptr;

  // Shared status.
  JobStatusHandle* statusBlock = nullptr;
  std::atomic<HANDLE> monitorThread{nullptr};
  // Set (manual reset) once the job's worker has ended or is ending, so
  // that the monitor looks at once instead of at its next poll.
  HANDLE monitorWake = nullptr;
  std::atomic<DWORD> monitorPollMs{kMonitorPollMs};
  JobDataBlock jobDataBlock{};
  HANDLE monitorIdle = nullptr;
  CRITICAL_SECTION jobLock{};
  std::atomic<DWORD> jobLockHeld{0};

  // The page being written and the record walk across calls.
  DWORD pageFileSize = 0;
  DWORD skipBytes = 0;
  DWORD carryLength = 0;
  DWORD nameCarry = 0;     // bytes of a file name cut by the end of a buffer, plus 1
  DWORD fileDivSize = kDefaultFileDivSize;
  BYTE carryBuffer[40] = {};
  std::atomic<DWORD> onceFlags{0};
  SplRegistry registry;

  // Why the job failed or was cancelled, kept by the thread that saw it
  // first (SplRecordFailure): the error, and where it happened when known.
  std::mutex failureLock;
  DWORD failure = 0;
  std::string failurePlace;
};

inline bool SplHas(const SplJobContext* job, DWORD bits) { return (job->jobFlags.load() & bits) != 0; }
inline void SplSet(SplJobContext* job, DWORD bits) { job->jobFlags.fetch_or(bits); }
inline void SplClear(SplJobContext* job, DWORD bits) { job->jobFlags.fetch_and(~bits); }
inline void SplSetTo(SplJobContext* job, DWORD bits, bool on) { on ? SplSet(job, bits) : SplClear(job, bits); }
inline bool SplHas2(const SplJobContext* job, DWORD bits) { return (job->jobFlags2.load() & bits) != 0; }
inline void SplSet2(SplJobContext* job, DWORD bits) { job->jobFlags2.fetch_or(bits); }
inline void SplClear2(SplJobContext* job, DWORD bits) { job->jobFlags2.fetch_and(~bits); }
inline void SplSetTo2(SplJobContext* job, DWORD bits, bool on) { on ? SplSet2(job, bits) : SplClear2(job, bits); }
// Takes a once-flag; true for the caller that took it first.
inline bool SplTakeOnce(SplJobContext* job, DWORD bit) { return (job->onceFlags.fetch_or(bit) & bit) == 0; }

// Leaves the job lock when the spooler thread holds it between pages.
void SplLeaveJobLock(SplJobContext* job);
// Sets stop, so that every part of the job swallows further work.
inline void SplStopJob(SplJobContext* job) { SplSet(job, kSplStop); }
// Keeps why the job cannot end whole (the first reason only): a write that
// failed and where, ERROR_CANCELLED for the user's cancel, or the job's end
// in the print system. With the first reason the job's spooler job goes,
// so that nothing of it reaches the port whatever its caller does next
// (one that failed, not cancelled, goes set in error with the reason in
// words, which the print system names it with as failed), and every later
// call of the graphics driver fails with that reason, so that the program
// that prints stops at its next page.
void SplRecordFailure(SplJobContext* job, DWORD error, const std::string& place);
// The reason kept, 0 while there is none.
DWORD SplJobFailure(SplJobContext* job, std::string* place);
