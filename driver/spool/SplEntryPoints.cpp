/*
 * Takes one print job from its start to its release through a shared job context. Data arriving
 * between pages is read as settings records; data inside a page is stored in a page file or, after
 * a special head, passed raw to the printer. Finished pages are entered by name in list files, and
 * a worker thread is tried at each page end and again at the end of the document. The job lock
 * stays held when a page end succeeds, and the next page start, document end or close lets it go.
 * A stopped job still accepts data but drops it, and a capturing job writes it to a file instead.
 */
#include "driver/spool/SplEntryPoints.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/stream/OutputStream.h"
#include "driver/spool/SplJobData.h"
#include "driver/spool/SplModelCommands.h"
#include "driver/spool/SplModuleKeys.h"
#include "driver/spool/SplMonitor.h"
#include "driver/spool/SplPageList.h"
#include "driver/spool/SplPageWriter.h"
#include "driver/spool/SplProgressMeter.h"
#include "driver/spool/SplSheetOrder.h"
#include "driver/spool/SplSpooler.h"
#include "driver/spool/SplSpoolFiles.h"
#include "driver/spool/SplStrings.h"
#include "driver/spool/SplTempFolder.h"
#include "driver/spool/SplWorker.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/Time.h"
#include "platform/print/PrintJobs.h"
#include "platform/system/Event.h"
#include "platform/system/KernelHandleTable.h"
#include "platform/system/ModuleLoader.h"
#include "platform/system/Registry.h"
#include "platform/system/SpecialFolders.h"
#include "platform/system/TempFiles.h"
#include "platform/system/Thread.h"
#include "platform/system/Wait.h"

namespace {

constexpr WCHAR kDivisionKey[] = u"SOFTWARE\\Ondix\\PRINTER\\OdFILDIV";
constexpr WCHAR kClueKey[] = u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE";
constexpr DWORD kPassThroughHead = 16;
constexpr DWORD kPrePrintPollMs = 1000;

// The job could not be set up: the hook has no window of its own, so the
// message goes to the error output of the process that prints.
void ReportFatalError() { std::fputs("Ondix: Fatal Error\n", stderr); }

// Releases what SplStartDoc set up, for a failed start as well as for SplClose, so the status
// block and the event may still be null. SplClose clears its status block pointer first, which
// prevents a second close.
void FreeJob(SplJobContext* job) {
  if (job->statusBlock) {
    SplCloseJobStatusBlock(job->statusBlock);
    delete job->statusBlock;
  }
  if (job->monitorIdle) CloseHandle(job->monitorIdle);
  SplUnbindRegistry(&job->registry);
  DeleteCriticalSection(&job->jobLock);
  delete job;
}

// Frees the half-built job and answers null, so that a failing step can return the result
// directly.
SplJobContext* Fail(SplJobContext* job, bool tell) {
  if (tell) ReportFatalError();
  FreeJob(job);
  return nullptr;
}

// Tries the block in two modes, 0 and then 1, and judges each by whether a mapping exists. The
// handle is closed between the tries and deleted when both fail, so the caller gets a mapped block
// or null.
JobStatusHandle* OpenStatusBlock(const WString& name) {
  auto* status = new JobStatusHandle();
  SplOpenJobStatusBlock(status, name.c_str(), 0, 1);
  if (SplHasStatusMapping(status)) return status;
  SplCloseJobStatusBlock(status);
  SplOpenJobStatusBlock(status, name.c_str(), 1, 1);
  if (SplHasStatusMapping(status)) return status;
  SplCloseJobStatusBlock(status);
  delete status;
  return nullptr;
}

// The Windows folder is tried only when the temp path is missing or not usable; an empty answer
// makes SplStartDoc fail.
WString FirstTempFolder() {
  WCHAR path[kPathChars] = {};
  WString folder;
  if (GetTempPathW(kPathChars, path) && SplUsableTempBase(path, &folder)) return folder;
  if (GetWindowsDirectoryW(path, kPathChars) && SplUserTempFolder(path, &folder)) return folder;
  return WString();
}

// Once a day the files that earlier jobs left behind go.
void DailyCleanUp(SplJobContext* job) {
  const SplRegKey key(job->registry, job->driverKey, kRegReadWrite);
  // Without the key no date can be kept, so the cleaning is then done for every job.
  if (!key.IsOpen()) {
    SplEraseOldSpoolFiles(job);
    return;
  }
  const auto write = [&] { key.Write(u"LastEraseTime", REG_BINARY, &job->jobSubmitted, sizeof(SYSTEMTIME)); };
  SYSTEMTIME last{};
  // With no date to compare, only today's is stored; the first cleaning comes with a job on a
  // later day.
  if (!key.Exists(u"LastEraseTime") || key.Read(u"LastEraseTime", &last, sizeof(last)) != ERROR_SUCCESS) {
    write();
    return;
  }
  const SYSTEMTIME& now = job->jobSubmitted;
  // Month and day each fit into 8 bits, so the numbers sort as the dates do: 31 January ends in
  // 0x011F, below 0x0201 for 1 February.
  const auto day = [](const SYSTEMTIME& t) { return (t.wYear << 16) | (t.wMonth << 8) | t.wDay; };
  // A stored date in the future, as after the clock was set back, would put off cleaning until
  // that day; it is replaced by today's.
  if (day(last) > day(now)) {
    write();
  } else if (day(last) < day(now)) {
    write();
    SplEraseOldSpoolFiles(job);
  }
}

// "OdCLUE" 2 keeps the temp files; 1 sends the next job's raw stream to the
// file "OdCLUEFILE" names (and goes back to 0). Without that file the job
// prints normally. False when the capture file cannot be made.
bool ReadClue(SplJobContext* job) {
  const SplRegKey key(job->registry, kClueKey, kRegReadWrite);
  DWORD clue = 0;
  if (!key.ReadDword(u"OdCLUE", &clue)) return true;
  if (clue == 2) SplSet(job, kSplKeepTempFiles);
  if (clue != 1) return true;
  // Put back before the capture file is even looked for, so one request affects one job whether or
  // not the capture works.
  key.WriteDword(u"OdCLUE", 0);
  WString path;
  if (!key.ReadString(u"OdCLUEFILE", &path) || path.empty()) return true;
  if (!SplFile::CreateAlways(path, &job->captureFile)) return false;
  SplSet(job, kSplCaptureMode);
  return true;
}

void Publish(SplJobContext* job) {
  SplPublishPageBlocks(job, job->pageFileName);
}

// The per-job value the driver UI left (bit 1: wait for the pre-print
// program), read once from both registry views and deleted.
void ReadPrinterOptions(SplJobContext* job) {
  // When both views hold the value, the one read last wins.
  for (const DWORD access : {kRegReadWrite, kRegReadWrite32}) {
    const SplRegKey key(job->registry, job->driverKey, access);
    if (!key.Exists(job->statusName.c_str())) continue;
    // A capturing job does not use the value but still deletes it below.
    if (!SplHas(job, kSplCaptureMode)) {
      BYTE value[2] = {};
      const LONG result = key.Read(job->statusName.c_str(), value, sizeof(value));
      if (result == ERROR_SUCCESS) {
        job->printerOptions = LoadLE16(value);
      } else if (result == ERROR_MORE_DATA) {
        // The value does not fit into two bytes: a longer one, up to 18 bytes, is read again and
        // only its first byte is used.
        BYTE longer[18] = {};
        if (key.Read(job->statusName.c_str(), longer, sizeof(longer)) == ERROR_SUCCESS) job->printerOptions = longer[0];
      }
    }
    key.Delete(job->statusName.c_str());
  }
  StoreLE32(job->deviceData.printerOptions, job->printerOptions);
}

// The EMF preparation of the job record: meter, mode control, pre-print
// commands through a stream of its own.
void PrepareEmfJob(SplJobContext* job) {
  if (SplTakeOnce(job, kOnceMeterBound) && !SplBindProgressMeter(job)) {
    SplStopJob(job);
    return;
  }
  if (SplTakeOnce(job, kOnceNoticesShown) && SplMeterJobOpen(job)) {
    SplShowPrePrintNotices(job);
    if (SplHas(job, kSplStop)) return;
  }
  if (!SplTakeOnce(job, kOncePrePrintSent)) return;
  OstCreateParams params{kOstCreatePrinter, job->printerHandle, nullptr, &job->jobLock, 4096};
  OutputStream* stream = nullptr;
  if (OstCreate(&params, &stream) != kOstOk) return;
  // The helpers get only the job, so the temporary stream is lent to them through job->stream. The
  // earlier value must go back afterwards, because StartPassThrough refuses a job whose stream is
  // set.
  OutputStream* kept = job->stream;
  job->stream = stream;
  // The exchange lets just one caller see false, so the commands go out once even if another
  // thread uses the same flag.
  if (!job->prePrintCommandsSent.exchange(true)) SplSendModelCommands(job, kPrePrintCommands);
  if (SplWantsDummyData(job)) {
    SplTakeOnce(job, kOnceDummyFlush);
    SplSendDummyData(job);
  }
  OstClose(stream);
  job->stream = kept;
}

// Rounds the length stored at offset 2 up to a multiple of 4 and adds the fixed part: a stored 10
// counts as 12, and 12 stays 12.
DWORD RecordLength(const BYTE* record) {
  return static_cast<DWORD>(kSettingsRecordFixed + ((LoadLE16(record + 2) + 3u) & ~3u));
}

// Accepts only whole records of kind 0x11 or 0x12. On success taken is normally the length of one
// record, which can be less than the buffer; the caller offers the remainder again.
BOOL BetweenPages(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken) {
  const BYTE kind = buffer[0];
  if (kind != 0x11 && kind != 0x12) return FALSE;
  // The length field ends at byte 4, so the first test has to come before RecordLength reads it.
  if (length < 4 || length < RecordLength(buffer)) return FALSE;
  if (kind == 0x11) {
    if (!SplSaveJobFile(job, buffer, length, true)) return FALSE;
    if (!(LoadLE32(job->jobSettings + sb::kMarginFlags) & kSplMarginSkipPreparation) && SplIsEmfJob(job)) {
      PrepareEmfJob(job);
      if (SplHas(job, kSplStop)) {
        *taken = length;
        return TRUE;
      }
    }
  } else if (job->pagesInPart.load() == 0 && job->sheetsBefore.load() == 0) {
    // No page has been stored yet, so the new settings simply replace the job file.
    if (!job->jobFileName.empty()) SplDeleteTempFile(job, job->jobFileName);
    job->jobFileName.clear();
    if (!SplSaveJobFile(job, buffer, length, true)) return FALSE;
  } else {
    int noBlankPage = 0;
    // Changed settings may not share a sheet with earlier pages, so the current sheet is filled up
    // first. When the comparison answers zero, the record is only taken.
    if (SplCompareSettings(job, buffer + kRecordHeadSize, &noBlankPage)) {
      if (!SplPadSheet(job)) return FALSE;
      // An odd sheet index means that the next sheet would land on a back side; an empty page
      // fills that side so the new settings start on a front.
      if (SplHas(job, kSplTwoSided) && !SplHas(job, kSplBooklet) && SplCurrentSheetIndex(job) % 2 == 1 && !noBlankPage) {
        SplStartPage(job);
        SplEndPage(job);
        // SplEndPage returns with the job lock held, and no caller outside will release it for
        // this inserted page.
        SplLeaveJobLock(job);
        if (!SplPadSheet(job)) return FALSE;
      }
      // SplStartPage clears this flag, so it is still set only when no page has started since the
      // last settings file. That file was replaced before it was needed and can go.
      if (SplHas(job, kSplSettingsFileWritten) && !job->jobFileName.empty()) {
        SplDeleteTempFile(job, job->jobFileName);
        job->jobFileName.clear();
      }
      if (!SplSaveJobFile(job, buffer, length, false)) return FALSE;
      SplSet(job, kSplSettingsFileWritten);
    }
  }
  *taken = RecordLength(buffer);
  return TRUE;
}

// Forwards exactly the number of bytes the last head announced. With 5000 announced and buffers of
// 4096, the first goes out whole and then 904 bytes of the second; what follows is looked at as a
// possible new head.
BOOL PassThrough(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken) {
  if (job->rawBytesLeft > 0) {
    // Only the raw bytes announced go on; the rest is offered again.
    const DWORD forward = std::min(length, job->rawBytesLeft);
    if (!OstWrite(job->stream, buffer, forward)) return FALSE;
    job->rawBytesLeft -= forward;
    *taken = forward;
    return TRUE;
  }
  if (buffer[0] == 0x17 && length >= kPassThroughHead) {
    job->rawBytesLeft = LoadLE32(buffer + 4);
    *taken = kPassThroughHead;
    return TRUE;
  }
  *taken = length;
  // Outside an announced run, data without a head is taken but not sent.
  return TRUE;
}

bool IsPassThroughHead(const BYTE* buffer, DWORD length) {
  // Needs a buffer of exactly 16 bytes, with the kind at 0 and the tag at 8; the 6 compared bytes
  // include the tag's closing zero.
  return length == kPassThroughHead && buffer[0] == 0x17 && std::memcmp(buffer + 8, "Ondix", 6) == 0;
}

BOOL StartPassThrough(SplJobContext* job, const BYTE* buffer, DWORD* taken) {
  // The worker's stream is the worker's: a job already printing its pages
  // cannot turn into raw data.
  if (job->stream || job->workerThread.load()) return FALSE;
  job->copies = 1;
  job->pagesPerSheet = 1;
  // Raw data goes out once and in the order it comes, so the settings for copies and page order
  // are dropped.
  SplClear(job, kSplCollate | kSplReverseOrder | kSplCaptureCopies);
  SplSet(job, kSplRawPassThrough);
  if (!SplBindJobControl(job)) return FALSE;
  OstCreateParams params{kOstCreatePrinter, job->printerHandle, nullptr, &job->jobLock, 4096};
  if (OstCreate(&params, &job->stream) != kOstOk) return FALSE;
  job->stream->firstCapture = nullptr;
  job->stream->currentCapture = nullptr;
  // SplStartPage had already opened a page file. Nothing will be stored in it now, so it is closed
  // first and then deleted together with the job file.
  job->pageFile.Close();
  if (!job->pageFileName.empty()) SplDeleteTempFile(job, job->pageFileName);
  job->pageFileName.clear();
  if (!job->jobFileName.empty()) SplDeleteTempFile(job, job->jobFileName);
  job->jobFileName.clear();
  SplPostRequestState(job->statusBlock, kRequestPrinting);
  job->rawBytesLeft = LoadLE32(buffer + 4);
  *taken = kPassThroughHead;
  return TRUE;
}

// Waits for a thread of the job and forgets its handle.
void Join(std::atomic<HANDLE>* thread) {
  // Clearing the handle at the end makes a second call harmless, as when SplClose follows
  // SplEndDoc.
  const HANDLE handle = thread->load();
  if (!handle) return;
  WaitForSingleObject(handle, INFINITE);
  CloseHandle(handle);
  *thread = nullptr;
}

// The worker's gate at the end of the document: the pre-print program's
// answer, or its end, or (when it never showed up) a grace period.
void StartWorkerAtEnd(SplJobContext* job) {
  if (job->workerTried) return;
  const ULONGLONG start = GetTickCount64();
  SplPollJobStatus(job);
  // Each round first tries a normal start (0). The start with 1 is used only once the shared
  // memory has been released, or when no pre-print mutex has appeared within the grace period.
  while (!SplHas(job, kSplStop)) {
    if (SplStartJobWorker(job, 0)) return;
    const bool neverStarted = !job->statusBlock->prePrintMutex && GetTickCount64() - start >= job->prePrintGraceMs;
    if (SplIsJobMemoryReleased(job->statusBlock) || neverStarted) {
      SplStartJobWorker(job, 1);
      return;
    }
    // Never sleeps longer than the grace period itself: a grace of 300 ms is polled every 300 ms
    // instead of every 1000.
    Sleep(std::min<DWORD>(kPrePrintPollMs, job->prePrintGraceMs));
    SplPollJobStatus(job);
  }
}

// Copies page list 2 into page list 1 sheet by sheet from the last; after
// each sheet its uncollated copy entries.
bool ReverseIntoPageList(SplJobContext* job) {
  std::vector<BYTE> back;
  if (!SplReadList(job->backList, job->backListSize.load(), &back)) return false;
  std::vector<std::pair<std::size_t, std::size_t>> sheets;
  std::size_t start = 0;
  // Cuts the list into byte ranges, one per sheet. The end of the list closes a sheet too, so a
  // last one without its end entry is kept.
  for (std::size_t at = 0; at < back.size();) {
    SplListEntry entry;
    if (!SplEntryAt(back, at, &entry)) break;
    at = entry.end;
    if (entry.kind == kEntrySheetEnd || at >= back.size()) {
      sheets.emplace_back(start, at);
      start = at;
    }
  }
  // Only the order of the sheets is turned round; the entries within a sheet stay as they were.
  // Ranges [0,40) and [40,100) are written as 40 to 100 and then 0 to 40.
  for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet) {
    if (!SplWriteToList(job, back.data() + sheet->first, sheet->second - sheet->first, kPageList)) return true;
    // Uncollated copies must directly follow their sheet, and they are written from the name of
    // its first page, which is looked up here.
    if (!SplHas(job, kSplCollate) && job->copies.load() > 1) {
      WString firstPage;
      for (std::size_t at = sheet->first; at < sheet->second;) {
        SplListEntry entry;
        if (!SplEntryAt(back, at, &entry)) break;
        if (entry.kind == kEntryPage) {
          firstPage = entry.name;
          break;
        }
        at = entry.end;
      }
      if (!SplWriteSheetCopies(job, firstPage, kPageList)) return true;
    }
  }
  return true;
}

}  // namespace

// The exchange makes extra calls harmless, so entry points can call this without knowing whether a
// page end came before. A critical section must be left by the thread that entered it, so page end
// and release belong on one thread.
void SplLeaveJobLock(SplJobContext* job) {
  if (job->jobLockHeld.exchange(0) != 0) LeaveCriticalSection(&job->jobLock);
}

SplJobContext* SplStartDoc(HANDLE printer, DWORD jobId, const WString& dataFile) {
  auto* job = new SplJobContext();
  InitializeCriticalSection(&job->jobLock);
  // Manual-reset and set from the start, so a page end does not wait until something has reset the
  // event.
  job->monitorIdle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  job->dataFile = dataFile;
  WString registryPath;
  // The registry comes first because the temp folder, the part size and the capture switch are
  // read through it.
  if (!job->monitorIdle || !SplGetModulePath(kModuleRegistryUtility, dataFile, &registryPath) ||
      !SplBindRegistry(&job->registry, registryPath)) {
    return Fail(job, false);
  }
  job->printerHandle = printer;
  job->jobId = jobId;
  std::memcpy(job->pageHeader.magic, kSplFileMagic, kFileMagicSize);
  SplCaptureJobIdentity(job);
  job->fileDivSize = kDefaultFileDivSize;
  job->tempFolder = FirstTempFolder();
  if (job->tempFolder.empty()) return Fail(job, true);
  WString chosen;
  // A folder found in the settings replaces the default one, which must exist in any case.
  if (SplChooseTempFolder(job->driverKey, job->registry, &chosen)) job->tempFolder = chosen;
  {
    const SplRegKey division(job->registry, kDivisionKey, kRegRead);
    DWORD size = 0;
    if (division.ReadDword(u"FileDivSize", &size)) job->fileDivSize = size;
  }
  job->statusName = u"OndixPPEXESMNAME" + Utf8ToUtf16(std::to_string(jobId));
  DailyCleanUp(job);
  if (!ReadClue(job)) return Fail(job, false);
  job->statusBlock = OpenStatusBlock(job->statusName);
  // A capturing job can do without the status block; for any other job a missing one is fatal, so
  // later code may use the pointer unchecked.
  if (SplHas(job, kSplCaptureMode)) {
    if (job->statusBlock) SplPostRequestState(job->statusBlock, kRequestPrinting);
    return job;
  }
  if (!job->statusBlock) return Fail(job, true);
  return job;
}

BOOL SplWritePrinter(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken) {
  DWORD ignored = 0;
  // Gives the branches below a place to write the count when the caller wants none.
  if (!taken) taken = &ignored;
  *taken = 0;
  if (!job) return FALSE;
  if (SplHas(job, kSplCaptureMode)) {
    if (!buffer || !job->captureFile.Append(buffer, length)) return FALSE;
    *taken = length;
    return TRUE;
  }
  // Claims the whole buffer, so the sender can run to its end without an error while nothing more
  // is stored.
  if (SplHas(job, kSplStop)) {
    *taken = length;
    return TRUE;
  }
  if (!buffer || length == 0) return FALSE;
  // SplStartPage sets this flag and SplEndPage clears it, so the same bytes mean a settings record
  // before a page and page data within one.
  if (!SplHas(job, kSplInPage)) return BetweenPages(job, buffer, length, taken);
  // Must be asked before the head test, because further heads in a raw job belong to PassThrough.
  if (SplHas(job, kSplRawPassThrough)) return PassThrough(job, buffer, length, taken);
  if (IsPassThroughHead(buffer, length)) return StartPassThrough(job, buffer, taken);
  return SplStorePageData(job, buffer, length, taken) ? TRUE : FALSE;
}

BOOL SplStartPage(SplJobContext* job) {
  if (!job) return FALSE;
  SplClear(job, kSplSettingsFileWritten);
  // The options are read before the capture and stop test, so the value left for the job is
  // deleted even when no page is stored.
  if (!SplHas(job, kSplFirstPageStarted)) {
    SplSet(job, kSplFirstPageStarted);
    ReadPrinterOptions(job);
  }
  if (SplHas(job, kSplCaptureMode | kSplStop)) return TRUE;
  SplLeaveJobLock(job);
  SplSet(job, kSplInPage);
  if (!SplOpenPageFile(job)) return FALSE;
  const bool nothingStored = job->pagesInPart.load() == 0 && job->sheetsBefore.load() == 0;
  // With a mark for the first page only, the flag is 1 while nothing is stored and 0 afterwards.
  DWORD flag = SplHas(job, kSplWatermark) && (!SplHas(job, kSplWatermarkFirstPageOnly) || nothingStored) ? 1u : 0u;
  // The very first page fixes the flag and the watermark block; later pages get this saved block,
  // and the saved flag too unless the mark is for the first page only.
  if (nothingStored && job->pagesEnded.load() == 0) {
    job->savedWatermarkFlag = flag;
    std::memcpy(job->savedWatermark, job->pageHeader.watermarkBlock, kWatermarkBlockSize);
  }
  if (!SplHas(job, kSplWatermarkFirstPageOnly)) flag = job->savedWatermarkFlag;
  StoreLE32(job->pageHeader.watermark, flag);
  std::memcpy(job->pageHeader.watermarkBlock, job->savedWatermark, kWatermarkBlockSize);
  const DWORD sheet = SplCurrentSheetIndex(job);
  StoreLE32(job->pageHeader.sheetNumber, sheet + 1);
  if (SplHas(job, kSplTwoSided) && !SplHas(job, kSplBooklet)) {
    LONG shift = 0;
    // Mode 0 shifts the sheets whose parity equals the stored one, mode 1 the even indexes, mode 2
    // those of the other parity. With a stored parity of 1, sheet index 3 is shifted in mode 0 and
    // index 2 in modes 1 and 2.
    const DWORD parity = sheet & 1;
    if ((job->backSideMode == 0 && job->backSideParity == parity) || (job->backSideMode == 1 && parity == 0) ||
        (job->backSideMode == 2 && job->backSideParity != parity)) {
      shift = job->backSideValue;
    }
    StoreLE32(job->pageHeader.backSideShift, static_cast<DWORD>(shift));
  }
  if (!job->pageFile.WriteAt(0, &job->pageHeader, kPageHeaderSize)) return FALSE;
  // The lists are made with the first page that needs them, so a job without pages leaves no list
  // files.
  if (!job->pageList.IsOpen()) {
    job->pageListSize = 0;
    if (!SplCreateTempFile(job, &job->pageListName, &job->pageList, true)) return FALSE;
  }
  if (!job->backList.IsOpen() && SplHas(job, kSplReverseOrder | kSplTwoSided)) {
    job->backListSize = 0;
    if (!SplCreateTempFile(job, &job->backListName, &job->backList, true)) return FALSE;
  }
  // A count of 0 is treated as 1, which keeps the remainder below from dividing by zero.
  const DWORD perSheet = std::max<DWORD>(job->pagesPerSheet.load(), 1);
  // Only a page that opens a sheet goes on. With 4 pages to a sheet and no padding, 4 stored pages
  // give 0 and start a new sheet, while 5 give 1 and return here.
  if ((job->padPages.load() + static_cast<DWORD>(job->pagesInPart.load())) % perSheet != 0) return TRUE;
  job->sheetFirstPage = job->pageFileName;
  if (SplHas(job, kSplCaptureCopies) && job->copies.load() >= 2 &&
      !SplWriteEntry(job, kEntryCopySet, kListOfOrder)) {
    return FALSE;
  }
  return TRUE;
}

BOOL SplEndPage(SplJobContext* job) {
  if (!job) return FALSE;
  if (SplHas(job, kSplCaptureMode | kSplStop)) return TRUE;
  SplClear(job, kSplInPage);
  if (!SplHas(job, kSplRawPassThrough)) {
    if (!job->pageFile.IsOpen()) return FALSE;
    // Closed before its name goes into the list, so no entry leads to a file still being written
    // here.
    job->pageFile.Close();
    WString name;
    if (!SplFileNamePart(job->pageFileName, kTempNameChars, u"", &name) ||
        !SplWriteNamedEntry(job, kEntryPage, name, kListOfOrder)) {
      return FALSE;
    }
    job->pagesInPart += 1;
    job->pagesEnded += 1;
    const DWORD perSheet = std::max<DWORD>(job->pagesPerSheet.load(), 1);
    // The counter already includes this page: with 4 to a sheet, the fourth page gives 0 and ends
    // the sheet.
    if ((job->padPages.load() + static_cast<DWORD>(job->pagesInPart.load())) % perSheet == 0 && !SplEndSheet(job)) {
      return FALSE;
    }
    if (!SplHas(job, kSplBooklet)) Publish(job);
  }
  SplPollJobStatus(job);
  // Tried after every page until an attempt has been recorded in workerTried, so printing can
  // begin before the document is complete.
  if (!job->workerTried && !SplHas(job, kSplRawPassThrough)) SplStartJobWorker(job, 0);
  if (const HANDLE monitor = job->monitorThread.load()) {
    // A monitor that has ended never sets the event again.
    const HANDLE idle[2] = {job->monitorIdle, monitor};
    WaitForMultipleObjects(2, idle, FALSE, INFINITE);
  }
  // Stays held on return, over the time until the caller's next step. SplLeaveJobLock must come
  // before any wait for the job's threads, as they may need the lock.
  EnterCriticalSection(&job->jobLock);
  job->jobLockHeld = 1;
  return TRUE;
}

void SplEndDoc(SplJobContext* job) {
  if (!job) return;
  SplLeaveJobLock(job);
  if (SplHas(job, kSplCaptureMode)) {
    job->captureFile.Close();
    return;
  }
  // A job without stored pages gets no padding, no copies and no end entry.
  const bool stored = job->pagesInPart.load() != 0 || job->sheetsBefore.load() != 0;
  if (!SplHas(job, kSplStop | kSplRawPassThrough) && stored) {
    if (!SplPadSheet(job)) return;
    // A two-sided job that ends on an odd number of sheets lacks its last back side, which an
    // empty page supplies.
    const bool blankBack = SplHas(job, kSplTwoSided) && !SplHas(job, kSplBooklet) && !job->noSecondPass &&
                           SplCurrentSheetIndex(job) % 2 == 1;
    if (blankBack) {
      // When the printer does the two-sided work itself, the end is announced before the blank
      // page; otherwise it follows the blank page.
      if (SplHas2(job, kSpl2PrinterTwoSided)) SplWriteDocumentEnded(job->statusBlock, 1);
      SplStartPage(job);
      SplEndPage(job);
      SplLeaveJobLock(job);
      SplPadSheet(job);
      if (!SplHas2(job, kSpl2PrinterTwoSided)) SplWriteDocumentEnded(job->statusBlock, 1);
    } else {
      SplWriteDocumentEnded(job->statusBlock, 1);
    }
    // Comes before the remaining entries are written, so the worker may already be running while
    // the lists below still grow.
    StartWorkerAtEnd(job);
    if (SplHas(job, kSplReverseOrder) && !ReverseIntoPageList(job)) return;
    if (SplHas(job, kSplCollate) && job->copies.load() > 1 && !SplWriteCollatedCopies(job, kPageList)) return;
    if (SplHas(job, kSplTwoSided) && !SplHas2(job, kSpl2PrinterTwoSided) && job->backList.IsOpen()) {
      // Without these flags the back sides follow the front pass in their stored order; with
      // either one SplReverseBackList adds them instead.
      if (!SplHas2(job, kSpl2BackListOdd | kSpl2BackListReversed)) {
        // Asked before the collated copies make the back list longer.
        const bool blank = SplBackSidesBlank(job);
        if (SplHas(job, kSplCollate) && job->copies.load() > 1 && !SplWriteCollatedCopies(job, kBackList)) return;
        std::vector<BYTE> back;
        if (!SplReadList(job->backList, job->backListSize.load(), &back)) return;
        if (!blank) {
          if (!SplWriteEntry(job, kEntryFrontPassEnd, kPageList) ||
              !SplWriteToList(job, back.data(), back.size(), kPageList)) {
            return;
          }
        } else {
          // Nothing is on the back sides, so neither their entries nor the marker for the end of
          // the front pass is written.
          job->noSecondPass = true;
        }
      } else if (!SplWriteEntry(job, kEntryFrontPassEnd, kPageList) || !SplReverseBackList(job)) {
        return;
      }
    }
    if (job->backList.IsOpen()) {
      // The page list now carries what is needed from this list. Clearing the name also keeps
      // SplClose from deleting the file again.
      job->backList.Close();
      SplDeleteTempFile(job, job->backListName);
      job->backListName.clear();
    }
    // Must be the last entry, after all copies and back sides.
    if (!SplWriteEntry(job, kEntryDocumentEnd, kPageList)) return;
  }
  // The worker is waited for first, and only then the monitor; both handles are cleared for
  // SplClose.
  Join(&job->workerThread);
  Join(&job->monitorThread);
  if (SplHas(job, kSplRawPassThrough) && job->stream) {
    OstClose(job->stream);
    job->stream = nullptr;
  }
  DWORD status = 0;
  // ReadPrinterOptions deleted the value at the first page. A restarted job needs it again, but
  // without the wait bit, so that it does not wait for the pre-print program a second time.
  if (SplGetJobCounts(job, &status, nullptr, nullptr) && (status & JOB_STATUS_RESTART)) {
    const SplRegKey key(job->registry, job->driverKey, kRegWrite);
    BYTE value[2];
    StoreLE16(value, static_cast<WORD>(job->printerOptions & ~kPrinterOptionWait));
    key.Write(job->statusName.c_str(), REG_BINARY, value, sizeof(value));
  }
}

void SplClose(SplJobContext* job) {
  if (!job) return;
  SplLeaveJobLock(job);
  // The threads end before anything they use goes: a stopped job ends
  // them at their next poll.
  if (job->workerThread.load() || job->monitorThread.load()) {
    SplStopJob(job);
    Join(&job->workerThread);
    Join(&job->monitorThread);
  }
  // Freed only after both threads have ended, since its functions may be in use until then.
  if (job->jobControl.module) FreeLibrary(job->jobControl.module);
  job->jobControl = SplJobControl();
  SplReleaseProgressMeter(job);
  if (job->statusBlock) {
    SplPostRequestState(job->statusBlock, kRequestOver);
    SplCloseJobStatusBlock(job->statusBlock);
    delete job->statusBlock;
    job->statusBlock = nullptr;
  }
  for (SplFile* list : {&job->backList, &job->pageList}) {
    WString& name = list == &job->backList ? job->backListName : job->pageListName;
    if (list->IsOpen()) {
      // The names of the page files stand in the list itself, so they must be read before it is
      // closed and deleted.
      SplDeleteListedFiles(job, *list);
      list->Close();
    }
    if (!name.empty()) SplDeleteTempFile(job, name);
  }
  if (SplHas(job, kSplWatermarkCopied)) {
    // The copy's path is taken from the block saved at the first page, at the offset where such a
    // block keeps it.
    SplDeleteTempFile(job, SplLoadWide(job->savedWatermark + kWatermarkPathOffset, kPathChars));
  }
  job->pageFile.Close();
  if (!job->pageFileName.empty()) {
    WString name;
    // Covers a page file that was begun but perhaps never entered in a list.
    if (SplFileNamePart(job->pageFileName, kTempNameChars, u"", &name)) SplDeletePageChain(job, name);
  }
  if (!job->jobFileName.empty()) SplDeleteTempFile(job, job->jobFileName);
  // SplEndDoc has already closed and cleared the stream of a raw job; this catches one that was
  // closed without it.
  if (job->stream) {
    OstClose(job->stream);
    job->stream = nullptr;
  }
  job->captureFile.Close();
  if (job->jobEvent) CloseHandle(job->jobEvent);
  job->jobEvent = nullptr;
  // Comes last because it releases the registry and the lock and then deletes the context itself.
  FreeJob(job);
}
