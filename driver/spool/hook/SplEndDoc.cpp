// DrvSplEndDoc: the last sheet completed, the marks that end the front pass
// and the document, the order of reversed and back-side sheets settled in
// page list 1, and the job's threads waited for; a job that failed, was
// cancelled or wrote nothing for the printer ends as a failure.

#include "driver/spool/hook/SplEntryPoints.h"

#include <utility>
#include <vector>

#include "driver/gfx/stream/OutputStream.h"
#include "driver/spool/pagefiles/SplPageList.h"
#include "driver/spool/pagefiles/SplSheetOrder.h"
#include "driver/spool/job/SplSpooler.h"
#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/job/SplWorker.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/base/runtime/Time.h"
#include "platform/print/PrintJobs.h"
#include "platform/system/registry/Registry.h"

namespace {

constexpr DWORD kPrePrintPollMs = 1000;

// The worker's gate at the end of the document: the pre-print program's
// answer, or its end, or (when it never showed up) a grace period.
void StartWorkerAtEnd(SplJobContext* job) {
  if (job->workerTried) return;
  const ULONGLONG start = GetTickCount64();
  SplPollJobStatus(job);
  while (!SplHas(job, kSplStop)) {
    if (SplStartJobWorker(job, 0)) return;
    const bool neverStarted = !job->statusBlock->prePrintMutex && GetTickCount64() - start >= job->prePrintGraceMs;
    if (SplIsJobMemoryReleased(job->statusBlock) || neverStarted) {
      SplStartJobWorker(job, 1);
      return;
    }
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
  for (std::size_t at = 0; at < back.size();) {
    SplListEntry entry;
    if (!SplEntryAt(back, at, &entry)) break;
    at = entry.end;
    if (entry.kind == kEntrySheetEnd || at >= back.size()) {
      sheets.emplace_back(start, at);
      start = at;
    }
  }
  for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet) {
    if (!SplWriteToList(job, back.data() + sheet->first, sheet->second - sheet->first, kPageList)) return true;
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

// Records the end of the document and puts the pages in their order in
// page list 1; false (with the failed write's error left) when a list
// could not be written.
bool RecordEnd(SplJobContext* job) {
  if (!SplPadSheet(job)) return false;
  const bool blankBack = SplHas(job, kSplTwoSided) && !SplHas(job, kSplBooklet) && !job->noSecondPass &&
                         SplCurrentSheetIndex(job) % 2 == 1;
  if (blankBack) {
    if (SplHas2(job, kSpl2PrinterTwoSided)) SplWriteDocumentEnded(job->statusBlock, 1);
    SplStartPage(job);
    SplEndPage(job);
    SplLeaveJobLock(job);
    SplPadSheet(job);
    if (!SplHas2(job, kSpl2PrinterTwoSided)) SplWriteDocumentEnded(job->statusBlock, 1);
  } else {
    SplWriteDocumentEnded(job->statusBlock, 1);
  }
  StartWorkerAtEnd(job);
  if (SplHas(job, kSplReverseOrder) && !ReverseIntoPageList(job)) return false;
  if (SplHas(job, kSplCollate) && job->copies.load() > 1 && !SplWriteCollatedCopies(job, kPageList)) return false;
  if (SplHas(job, kSplTwoSided) && !SplHas2(job, kSpl2PrinterTwoSided) && job->backList.IsOpen()) {
    if (!SplHas2(job, kSpl2BackListOdd | kSpl2BackListReversed)) {
      const bool blank = SplBackSidesBlank(job);
      if (SplHas(job, kSplCollate) && job->copies.load() > 1 && !SplWriteCollatedCopies(job, kBackList)) return false;
      std::vector<BYTE> back;
      if (!SplReadList(job->backList, job->backListSize.load(), &back)) return false;
      if (!blank) {
        if (!SplWriteEntry(job, kEntryFrontPassEnd, kPageList) ||
            !SplWriteToList(job, back.data(), back.size(), kPageList)) {
          return false;
        }
      } else {
        job->noSecondPass = true;
      }
    } else if (!SplWriteEntry(job, kEntryFrontPassEnd, kPageList) || !SplReverseBackList(job)) {
      return false;
    }
  }
  if (job->backList.IsOpen()) {
    job->backList.Close();
    SplDeleteTempFile(job, job->backListName);
    job->backListName.clear();
  }
  return SplWriteEntry(job, kEntryDocumentEnd, kPageList);
}

}  // namespace

bool SplEndDoc(SplJobContext* job) {
  if (!job) return false;
  SplLeaveJobLock(job);
  if (SplHas(job, kSplCaptureMode)) {
    job->captureFile.Close();
    if (SplTellFailure(job)) return false;
    // The stream is all the job gives, and the spooler's job holds none of
    // it: it is told that its data has reached the printer, so that nothing
    // goes to the port, which keeps what it had.
    SetLastError(ERROR_SUCCESS);
    return SplStoreResult(job, SplSetJobCommand(job, JOB_CONTROL_SENT_TO_PRINTER)) != FALSE;
  }
  const bool stored = job->pagesInPart.load() != 0 || job->sheetsBefore.load() != 0;
  if (!SplHas(job, kSplStop | kSplRawPassThrough) && stored) {
    SetLastError(ERROR_SUCCESS);
    // A list that cannot take the end fails the job; its worker, which
    // waits for the end, stops at its next poll and DrvSplClose joins it.
    if (!RecordEnd(job)) {
      SplStoreResult(job, FALSE);
      return false;
    }
  }
  SplJoinJobThreads(job);
  if (SplHas(job, kSplRawPassThrough) && job->stream) {
    OstFlush(job->stream);
    std::string place;
    if (const DWORD error = OstFailure(job->stream, &place)) SplRecordFailure(job, error, place);
    OstClose(job->stream);
    job->stream = nullptr;
  }
  DWORD status = 0;
  if (SplGetJobCounts(job, &status, nullptr, nullptr) && (status & JOB_STATUS_RESTART)) {
    const SplRegKey key(job->registry, job->driverKey, kRegWrite);
    BYTE value[2];
    StoreLE16(value, static_cast<WORD>(job->printerOptions & ~kPrinterOptionWait));
    key.Write(job->statusName.c_str(), REG_BINARY, value, sizeof(value));
  }
  if (SplTellFailure(job)) return false;
  // A job whose pages left no byte for the printer printed nothing: the
  // caller hears it as a failure rather than a job done. A document
  // without pages had nothing to print.
  return !SplHas(job, kSplFirstPageStarted) || !SplJobHoldsNoBytes(job);
}
