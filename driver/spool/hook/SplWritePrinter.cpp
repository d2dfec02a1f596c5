// DrvSplWritePrinter: every flush of the graphics driver's stream. Between
// pages only job and settings records; inside a page the page's records,
// or raw pass-through data once a pass-through record asked for it.

#include "driver/spool/hook/SplEntryPoints.h"

#include <cstring>

#include "driver/gfx/stream/OutputStream.h"
#include "driver/spool/hook/SplJobData.h"
#include "driver/spool/driverdata/SplModelCommands.h"
#include "driver/spool/pagefiles/SplPageWriter.h"
#include "driver/spool/job/SplProgressMeter.h"
#include "driver/spool/pagefiles/SplSheetOrder.h"
#include "driver/spool/job/SplSpooler.h"
#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/job/SplWorker.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"

namespace {

// A pass-through head has its kind 0x17 in byte 0 and the count of raw bytes that follow as a u32
// at offset 4.
constexpr DWORD kPassThroughHead = 16;

// The EMF preparation of the job record: meter, mode control, pre-print
// commands through a stream of its own.
void PrepareEmfJob(SplJobContext* job) {
  if (SplTakeOnce(job, kOnceMeterBound) && !SplBindProgressMeter(job)) {
    // The job is discarded: it prints nothing, and says why.
    SplRecordFailure(job, ERROR_MOD_NOT_FOUND, {});
    SplStopJob(job);
    return;
  }
  // The once mark is taken before the meter is asked, so the order of the two tests matters.
  // Showing the notices can stop the job, hence the check before anything is sent.
  if (SplTakeOnce(job, kOnceNoticesShown) && SplMeterJobOpen(job)) {
    SplShowPrePrintNotices(job);
    if (SplHas(job, kSplStop)) return;
  }
  if (!SplTakeOnce(job, kOncePrePrintSent)) return;
  OstCreateParams params{kOstCreatePrinter, job->printerHandle, nullptr, &job->jobLock, 4096};
  OutputStream* stream = nullptr;
  if (OstCreate(&params, &stream) != kOstOk) return;
  // The command senders get only the job, so the temporary stream is put in its place while they
  // run. The old pointer must come back afterwards, because StartPassThrough refuses a job whose
  // stream is set.
  OutputStream* kept = job->stream;
  job->stream = stream;
  // The atomic exchange lets one caller win, so the commands go out once even when another thread
  // gets here too.
  if (!job->prePrintCommandsSent.exchange(true)) SplSendModelCommands(job, kPrePrintCommands);
  if (SplWantsDummyData(job)) {
    SplTakeOnce(job, kOnceDummyFlush);
    SplSendDummyData(job);
  }
  OstClose(stream);
  job->stream = kept;
}

DWORD RecordLength(const BYTE* record) {
  // The private part's length is the u16 at offset 2, rounded up to a multiple of four. A private
  // part of 5 bytes counts as 8, which makes a record of 2400 + 8 = 2408 bytes.
  return static_cast<DWORD>(kSettingsRecordFixed + ((LoadLE16(record + 2) + 3u) & ~3u));
}

BOOL BetweenPages(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken) {
  const BYTE kind = buffer[0];
  if (kind != 0x11 && kind != 0x12) return FALSE;
  // The first test guards the second, since RecordLength reads bytes 2 and 3 of the head.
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
    // No page has been stored yet, so these settings replace the job file as first settings
    // instead of beginning a new part.
    if (!job->jobFileName.empty()) SplDeleteTempFile(job, job->jobFileName);
    job->jobFileName.clear();
    if (!SplSaveJobFile(job, buffer, length, true)) return FALSE;
  } else {
    int noBlankPage = 0;
    // When the comparison yields 0 the record is simply consumed: no padding, no new settings
    // file.
    if (SplCompareSettings(job, buffer + kRecordHeadSize, &noBlankPage)) {
      if (!SplPadSheet(job)) return FALSE;
      // New settings must not begin on the back of a sheet. At an odd index such as 3 an empty
      // page is stored to fill it; at 4 nothing is added. The comparison can veto this through
      // noBlankPage.
      if (SplHas(job, kSplTwoSided) && !SplHas(job, kSplBooklet) && SplCurrentSheetIndex(job) % 2 == 1 && !noBlankPage) {
        SplStartPage(job);
        SplEndPage(job);
        SplLeaveJobLock(job);
        if (!SplPadSheet(job)) return FALSE;
      }
      // Only a file written here for an earlier settings change is deleted. Until the flag is set,
      // the name belongs to the job's first file, which stays.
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

BOOL PassThrough(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken) {
  if (job->rawBytesLeft > 0) {
    // Only the raw bytes announced go on; the rest is offered again.
    const DWORD forward = std::min(length, job->rawBytesLeft);
    if (!OstWrite(job->stream, buffer, forward)) return FALSE;
    job->rawBytesLeft -= forward;
    *taken = forward;
    return TRUE;
  }
  // With the announced bytes used up, another head may start a new run. Data that is no head is
  // reported as taken but dropped.
  if (buffer[0] == 0x17 && length >= kPassThroughHead) {
    job->rawBytesLeft = LoadLE32(buffer + 4);
    *taken = kPassThroughHead;
    return TRUE;
  }
  *taken = length;
  return TRUE;
}

bool IsPassThroughHead(const BYTE* buffer, DWORD length) {
  // The first head must arrive alone, in a flush of exactly 16 bytes, and carry the tag at offset
  // 8. Later heads are checked in PassThrough for kind and minimum length only.
  return length == kPassThroughHead && buffer[0] == 0x17 && std::memcmp(buffer + 8, "Ondix", 6) == 0;
}

BOOL StartPassThrough(SplJobContext* job, const BYTE* buffer, DWORD* taken) {
  // The worker's stream is the worker's: a job already printing its pages
  // cannot turn into raw data.
  if (job->stream || job->workerThread.load()) return FALSE;
  // Raw data cannot be rearranged by page, so copies, sheet layout and ordering are set to neutral
  // values.
  job->copies = 1;
  job->pagesPerSheet = 1;
  SplClear(job, kSplCollate | kSplReverseOrder | kSplCaptureCopies);
  SplSet(job, kSplRawPassThrough);
  if (!SplBindJobControl(job)) return FALSE;
  OstCreateParams params{kOstCreatePrinter, job->printerHandle, nullptr, &job->jobLock, 4096};
  if (OstCreate(&params, &job->stream) != kOstOk) return FALSE;
  job->stream->firstCapture = nullptr;
  job->stream->currentCapture = nullptr;
  // The stored page data is given up in favour of the raw bytes; the file is closed before it is
  // deleted.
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

BOOL WritePrinterBody(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken) {
  if (SplHas(job, kSplCaptureMode)) {
    if (!buffer || !job->captureFile.Append(buffer, length)) return FALSE;
    *taken = length;
    return TRUE;
  }
  // A stopped job reports everything as taken, so the caller sees success and does not offer the
  // data again.
  if (SplHas(job, kSplStop)) {
    *taken = length;
    return TRUE;
  }
  if (!buffer || length == 0) return FALSE;
  if (!SplHas(job, kSplInPage)) return BetweenPages(job, buffer, length, taken);
  // The raw state is tested before the head, so raw bytes that happen to look like a first head do
  // not start pass-through again.
  if (SplHas(job, kSplRawPassThrough)) return PassThrough(job, buffer, length, taken);
  if (IsPassThroughHead(buffer, length)) return StartPassThrough(job, buffer, taken);
  return SplStorePageData(job, buffer, length, taken) ? TRUE : FALSE;
}

}  // namespace

BOOL SplWritePrinter(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken) {
  DWORD ignored = 0;
  if (!taken) taken = &ignored;
  *taken = 0;
  if (!job || SplTellFailure(job)) return FALSE;
  // Clears an error left by earlier calls, so that it is not mistaken for one from this flush.
  SetLastError(ERROR_SUCCESS);
  return SplStoreResult(job, WritePrinterBody(job, buffer, length, taken));
}
