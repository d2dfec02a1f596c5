// The job calls over the job table (PrintJobStore.h). A handle's open
// document is kept here, beside the handle table, since it lives exactly as
// long as the handle's document.

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/base/runtime/Time.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrintJobStore.h"
#include "platform/print/PrintJobs.h"
#include "platform/print/PrinterHandles.h"
#include "platform/print/PrinterInfoPacker.h"
#include "platform/print/PrinterStore.h"

namespace {

// Runs a print job from its start on a printer handle to its hand-over to the port, and lets
// callers query or change stored jobs. StartDocPrinterW adds a spooling job record and ties it to
// the handle; page and write calls then find that job through DocumentOf, and EndDocPrinter unties
// it, clears the spooling status and lets SendIfReady despool it. The open documents are shared by
// threads under one lock, while the job records live in CPrintJobStore and are read afresh by each
// call. A job can therefore vanish between two calls, which the writer sees as
// ERROR_PRINT_CANCELLED. GetJobW and SetJobW work by job id and need no open document.
struct OpenDocument {
  DWORD job = 0;
  // Kept with the id because the store looks a job up by printer name and id together.
  WString printer;
  // True between StartPagePrinter and EndPagePrinter; a page still open at EndDocPrinter is
  // counted there.
  bool inPage = false;
  // The first write that lost data, and where it went: the job is cut and
  // never reaches the port.
  DWORD writeError = ERROR_SUCCESS;
  std::string writePlace;
};

class COpenDocuments {
 public:
  static COpenDocuments& Instance() {
    // The object is never deleted, so no destructor runs at process exit and a handle closed late
    // can still reach the map.
    static COpenDocuments* documents = new COpenDocuments;  // lives as long as any handle
    return *documents;
  }
  // Hands out a copy taken under the lock. The copy goes stale as soon as another thread calls
  // Update, so changes made to it are not stored.
  bool Find(HANDLE handle, OpenDocument* document) {
    std::lock_guard guard(m_lock);
    auto found = m_documents.find(handle);
    if (found == m_documents.end()) return false;
    *document = found->second;
    return true;
  }
  void Set(HANDLE handle, const OpenDocument& document) {
    std::lock_guard guard(m_lock);
    m_documents[handle] = document;
  }
  // Changes the handle's document in place: the job's worker writes while
  // the thread that draws ends pages.
  template <class Change>
  void Update(HANDLE handle, Change change) {
    // The change runs with the lock held and the mutex is not recursive, so it must not call back
    // into this class. A handle whose document was dropped meanwhile is skipped without an error.
    std::lock_guard guard(m_lock);
    auto found = m_documents.find(handle);
    if (found != m_documents.end()) change(found->second);
  }
  void Drop(HANDLE handle) {
    std::lock_guard guard(m_lock);
    m_documents.erase(handle);
  }

 private:
  std::mutex m_lock;
  // An entry exists exactly while the handle has a document open; StartDocPrinterW refuses a
  // second one on that ground.
  std::unordered_map<HANDLE, OpenDocument> m_documents;
};

// FALSE also serves as the job id 0 with which StartDocPrinterW reports failure.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL FailAt(DWORD error, const std::string& place) {
  SetLastErrorAt(error, place);
  return FALSE;
}

// The answer of a write into the record of the handle's own job: a job
// whose record has gone was cancelled.
BOOL FailOwnJob(DWORD error) { return Fail(error == ERROR_INVALID_PARAMETER ? ERROR_PRINT_CANCELLED : error); }

// Accepts only a handle opened on a printer. A print server handle is known to the table but has
// no jobs, so it gets the same ERROR_INVALID_HANDLE as an unknown one.
bool PrinterOf(HANDLE handle, PrinterHandleState* state) {
  if (!CPrinterHandles::Instance().Lookup(handle, state) || state->server) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

// The handle's document and its job record; the job may have been
// cancelled behind the writer's back.
bool DocumentOf(HANDLE handle, OpenDocument* document, JobRecord* job) {
  PrinterHandleState state;
  if (!PrinterOf(handle, &state)) return false;
  if (!COpenDocuments::Instance().Find(handle, document)) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return false;
  }
  // The document was found, so a record that can't be fetched is reported as a cancelled job.
  // EndDocPrinter relies on this exact code to tell the case from a bad handle or a missing
  // document.
  if (CPrintJobStore::Get(document->printer, document->job, job) != ERROR_SUCCESS) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return false;
  }
  return true;
}

WString UserName() {
  if (const passwd* entry = getpwuid(getuid())) return Utf8ToUtf16(entry->pw_name);
  return WString();
}

WString MachineName() {
  // The array is zeroed and gethostname gets one byte less than its size, so even a cut name of
  // 255 bytes stays terminated.
  char name[256] = {};
  if (gethostname(name, sizeof(name) - 1) != 0) return WString();
  return Utf8ToUtf16(name);
}

// A complete job that is neither paused nor failed goes to the port.
BOOL SendIfReady(JobRecord* job) {
  // One of these bits is enough to hold the job back, and waiting counts as success. A job paused
  // while spooling thus ends its document with TRUE and goes out later, when JOB_CONTROL_RESUME
  // clears the pause and calls this again.
  if (job->status & (JOB_STATUS_SPOOLING | JOB_STATUS_PAUSED | JOB_STATUS_PRINTED)) return TRUE;
  std::string place;
  const DWORD error = CPrintJobStore::Despool(job, &place);
  return error == ERROR_SUCCESS ? TRUE : FailAt(error, place);
}

// Fills one job entry and is run twice by GetJobW: first with a null entry, only to let the packer
// add up the space, then with the real buffer. Both passes must pack the same texts, or the
// measured size would not fit the written one. Any level but 1 is treated as 2, so the caller
// checks the level first.
template <class Ch>
void FillJob(DWORD level, const JobRecord& job, DWORD position, const PrinterRecord& printer,
             const std::vector<BYTE>& devMode, BYTE* entry, CInfoPacker<Ch>& pack) {
  if (level == 1) {
    JobInfo1T<Ch> info{};
    info.JobId = job.id;
    info.pPrinterName = pack.String(job.printer);
    info.pMachineName = pack.String(job.machine);
    info.pUserName = pack.String(job.user);
    info.pDocument = pack.String(job.document);
    info.pDatatype = pack.String(job.datatype);
    info.pStatus = job.statusText.empty() ? nullptr : pack.String(job.statusText);
    info.Status = job.status;
    info.Priority = job.priority;
    info.Position = position;
    info.TotalPages = job.totalPages;
    info.PagesPrinted = job.pagesPrinted;
    info.Submitted = job.submitted;
    // The record is built in a local and copied as bytes, since the caller's byte buffer need not
    // be aligned for it.
    if (entry) std::memcpy(entry, &info, sizeof(info));
    return;
  }
  JobInfo2T<Ch> info{};
  info.JobId = job.id;
  info.pPrinterName = pack.String(job.printer);
  info.pMachineName = pack.String(job.machine);
  info.pUserName = pack.String(job.user);
  info.pDocument = pack.String(job.document);
  info.pNotifyName = pack.String(job.user);
  info.pDatatype = pack.String(job.datatype);
  info.pPrintProcessor = pack.String(printer.printProcessor);
  info.pParameters = pack.String(printer.parameters);
  info.pDriverName = pack.String(printer.driver);
  info.pDevMode = static_cast<DevModeT<Ch>*>(pack.Block(devMode));
  info.pStatus = job.statusText.empty() ? nullptr : pack.String(job.statusText);
  info.Status = job.status;
  info.Priority = job.priority;
  info.Position = position;
  info.StartTime = printer.startTime;
  info.UntilTime = printer.untilTime;
  info.TotalPages = job.totalPages;
  info.Size = job.size;
  info.Submitted = job.submitted;
  info.PagesPrinted = job.pagesPrinted;
  if (entry) std::memcpy(entry, &info, sizeof(info));
}

}  // namespace

DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo) {
  PrinterHandleState state;
  if (!PrinterOf(printer, &state)) return 0;
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (!docInfo) return Fail(ERROR_INVALID_PARAMETER);
  OpenDocument open;
  // One document per handle: the earlier one must be ended or aborted before the next can start.
  if (COpenDocuments::Instance().Find(printer, &open)) return Fail(ERROR_INVALID_PRINTER_STATE);
  const auto* info = reinterpret_cast<const DOC_INFO_1W*>(docInfo);
  JobRecord job;
  job.printer = state.printer;
  job.document = info->pDocName ? WString(info->pDocName) : WString();
  job.outputFile = info->pOutputFile ? WString(info->pOutputFile) : WString();
  // The document's own datatype wins, then the one the handle was opened with, then RAW. With a
  // null pDatatype and a handle opened for "TEXT", the job is "TEXT".
  job.datatype = info->pDatatype ? WString(info->pDatatype) : state.datatype.empty() ? u"RAW" : state.datatype;
  job.user = UserName();
  job.machine = MachineName();
  job.status = JOB_STATUS_SPOOLING;
  GetSystemTime(&job.submitted);
  std::string place;
  // The record is added before the handle is tied to it, so a failed add leaves the handle without
  // a document and free for another try.
  if (const DWORD error = CPrintJobStore::Add(&job, &place); error != ERROR_SUCCESS) return FailAt(error, place);
  OpenDocument document;
  document.job = job.id;
  document.printer = state.printer;
  COpenDocuments::Instance().Set(printer, document);
  return job.id;
}

BOOL StartPagePrinter(HANDLE printer) {
  OpenDocument document;
  JobRecord job;
  if (!DocumentOf(printer, &document, &job)) return FALSE;
  COpenDocuments::Instance().Update(printer, [](OpenDocument& open) { open.inPage = true; });
  return TRUE;
}

// Appends the bytes to the open job. The written count is cleared first and set only after the
// whole append succeeded, so a failure always reports 0. No page needs to be open.
BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD bytes, LPDWORD written) {
  if (written) *written = 0;
  OpenDocument document;
  JobRecord job;
  if (!DocumentOf(printer, &document, &job)) return FALSE;
  if (!data && bytes > 0) return Fail(ERROR_INVALID_PARAMETER);
  std::string told;
  if (const DWORD error = CPrintJobStore::Append(&job, data, bytes, &told); error != ERROR_SUCCESS) {
    // A cancelled job is not noted as a write error, because EndDocPrinter finds the missing
    // record by itself.
    if (error == ERROR_PRINT_CANCELLED) return Fail(error);
    // A failure told whole has its place; another is the spool folder's.
    const std::string place = told.empty() ? CPrinterStore::SpoolDirectory() : told;
    COpenDocuments::Instance().Update(printer, [&](OpenDocument& open) {
      // Only the first failure is kept. If write 2 fails and write 3 fails differently,
      // EndDocPrinter reports the error and place of write 2.
      if (open.writeError != ERROR_SUCCESS) return;
      open.writeError = error;
      open.writePlace = place;
    });
    return FailAt(error, place);
  }
  if (written) *written = bytes;
  return TRUE;
}

BOOL EndPagePrinter(HANDLE printer) {
  OpenDocument document;
  JobRecord job;
  if (!DocumentOf(printer, &document, &job)) return FALSE;
  // Without an open page the call succeeds and counts nothing, so a repeated EndPagePrinter can't
  // raise the total.
  if (document.inPage) {
    COpenDocuments::Instance().Update(printer, [](OpenDocument& open) { open.inPage = false; });
    ++job.totalPages;
    if (const DWORD error = CPrintJobStore::Put(job); error != ERROR_SUCCESS) return FailOwnJob(error);
  }
  return TRUE;
}

BOOL EndDocPrinter(HANDLE printer) {
  OpenDocument document;
  JobRecord job;
  const bool found = DocumentOf(printer, &document, &job);
  // A cancelled job passes this test so that its entry is still dropped below. Otherwise the
  // handle would keep a dead document and refuse every later StartDocPrinterW.
  if (!found && GetLastError() != ERROR_PRINT_CANCELLED) return FALSE;
  // Dropped before the steps that can fail, so the handle is free for a new document whatever
  // becomes of this job.
  COpenDocuments::Instance().Drop(printer);
  if (!found) return FALSE;
  // Data that could not be stored leaves a cut job: it goes, and the
  // failure is the document's.
  if (document.writeError != ERROR_SUCCESS) {
    CPrintJobStore::Remove(document.printer, document.job);
    return FailAt(document.writeError, document.writePlace);
  }
  // Start, end, start and then EndDocPrinter gives 2 pages: one counted by EndPagePrinter, the
  // open one here.
  if (document.inPage) ++job.totalPages;
  // Must come before SendIfReady, which leaves a job with this bit waiting. The record is stored
  // first, so the store already shows the job as complete when it is despooled.
  job.status &= ~JOB_STATUS_SPOOLING;
  if (const DWORD error = CPrintJobStore::Put(job); error != ERROR_SUCCESS) return FailOwnJob(error);
  return SendIfReady(&job);
}

// Works from the handle's entry without fetching the job record, so a document whose job was
// already cancelled can still be aborted. The result of the removal is not passed on.
BOOL AbortPrinter(HANDLE printer) {
  PrinterHandleState state;
  if (!PrinterOf(printer, &state)) return FALSE;
  OpenDocument document;
  if (!COpenDocuments::Instance().Find(printer, &document)) return Fail(ERROR_SPL_NO_STARTDOC);
  COpenDocuments::Instance().Drop(printer);
  CPrintJobStore::Remove(document.printer, document.job);
  return TRUE;
}

// Must run while the handle is still in the handle table, because EndDocPrinter looks it up there
// and would otherwise leave the entry behind. Testing for a document first keeps a handle without
// one from setting ERROR_SPL_NO_STARTDOC.
void EndJobOfClosedHandle(HANDLE printer) {
  OpenDocument document;
  if (COpenDocuments::Instance().Find(printer, &document)) EndDocPrinter(printer);
}

BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes) {
  PrinterHandleState state;
  if (!PrinterOf(printer, &state)) return FALSE;
  if (!neededBytes) return Fail(ERROR_INVALID_PARAMETER);
  if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
  JobRecord job;
  if (const DWORD error = CPrintJobStore::Get(state.printer, jobId, &job); error != ERROR_SUCCESS) return Fail(error);
  PrinterRecord record;
  if (const DWORD error = CPrinterStore::GetPrinter(state.printer, &record); error != ERROR_SUCCESS) return Fail(error);
  std::vector<DWORD> ids;
  CPrintJobStore::Ids(state.printer, &ids);
  // The position counts from 1 in the order of the store's ids: with ids 4, 7 and 9, job 7 is at
  // position 2.
  const DWORD position = static_cast<DWORD>(std::find(ids.begin(), ids.end(), jobId) - ids.begin()) + 1;
  // A DEVMODE held by the handle takes precedence over the printer's stored one.
  const std::vector<BYTE>& devMode = state.devMode.empty() ? record.devMode : state.devMode;
  const std::size_t fixed = level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
  CInfoPacker<WCHAR> measure(nullptr, fixed);
  FillJob<WCHAR>(level, job, position, record, devMode, nullptr, measure);
  *neededBytes = static_cast<DWORD>(measure.Used());
  // The needed size is already set here, so a caller can pass a null buffer to learn it and then
  // call again.
  if (!buffer || bufferBytes < measure.Used()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memset(buffer, 0, fixed);
  CInfoPacker<WCHAR> write(buffer, fixed);
  FillJob<WCHAR>(level, job, position, record, devMode, buffer, write);
  return TRUE;
}

// Levels 1 and 2 change the job's fields and demand command 0; level 0 ignores info and carries
// out the command. The job must exist in either case.
BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE info, DWORD command) {
  PrinterHandleState state;
  if (!PrinterOf(printer, &state)) return FALSE;
  JobRecord job;
  if (const DWORD error = CPrintJobStore::Get(state.printer, jobId, &job); error != ERROR_SUCCESS) return Fail(error);
  if (level == 1 || level == 2) {
    if (command != 0 || !info) return Fail(ERROR_INVALID_PARAMETER);
    const WCHAR* document = level == 1 ? reinterpret_cast<const JOB_INFO_1W*>(info)->pDocument
                                       : reinterpret_cast<const JOB_INFO_2W*>(info)->pDocument;
    const WCHAR* text = level == 1 ? reinterpret_cast<const JOB_INFO_1W*>(info)->pStatus
                                   : reinterpret_cast<const JOB_INFO_2W*>(info)->pStatus;
    const DWORD status = level == 1 ? reinterpret_cast<const JOB_INFO_1W*>(info)->Status
                                    : reinterpret_cast<const JOB_INFO_2W*>(info)->Status;
    const DWORD priority = level == 1 ? reinterpret_cast<const JOB_INFO_1W*>(info)->Priority
                                      : reinterpret_cast<const JOB_INFO_2W*>(info)->Priority;
    // Checked before the record is touched, so a bad priority changes nothing. Callers that only
    // want a new name must still fill in a valid priority.
    if (priority < MIN_PRIORITY || priority > MAX_PRIORITY) return Fail(ERROR_INVALID_PARAMETER);
    // The two texts treat null differently: a null document name keeps the old one, while a null
    // status text clears it.
    if (document) job.document = document;
    job.statusText = text ? WString(text) : WString();
    // Only the bits in kJobReportableStatus come from the caller; the rest keep the job's values,
    // so a status of 0 clears the reportable bits and no others.
    job.status = (job.status & ~kJobReportableStatus) | (status & kJobReportableStatus);
    job.priority = priority;
    const DWORD error = CPrintJobStore::Put(job);
    return error == ERROR_SUCCESS ? TRUE : Fail(error);
  }
  if (level != 0) return Fail(ERROR_INVALID_LEVEL);
  switch (command) {
    case JOB_CONTROL_PAUSE:
      job.status |= JOB_STATUS_PAUSED;
      break;
    case JOB_CONTROL_RESUME:
      job.status &= ~JOB_STATUS_PAUSED;
      if (const DWORD error = CPrintJobStore::Put(job); error != ERROR_SUCCESS) return Fail(error);
      // Resuming doesn't retry a job in error: it loses its pause but is sent again only by
      // JOB_CONTROL_RESTART.
      return (job.status & JOB_STATUS_ERROR) ? TRUE : SendIfReady(&job);
    case JOB_CONTROL_RESTART:
      // SendIfReady would skip a job still marked printed, so that bit has to go first. Paused and
      // spooling bits are kept, so such a job is reset here but not sent yet.
      job.status = (job.status & ~(JOB_STATUS_ERROR | JOB_STATUS_PRINTED)) | JOB_STATUS_RESTART;
      job.statusText.clear();
      job.pagesPrinted = 0;
      if (const DWORD error = CPrintJobStore::Put(job); error != ERROR_SUCCESS) return Fail(error);
      return SendIfReady(&job);
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE: {
      // If the job is still being written, its writer learns of the loss at its next call, through
      // DocumentOf.
      const DWORD error = CPrintJobStore::Cancel(state.printer, jobId);
      return error == ERROR_SUCCESS ? TRUE : Fail(error);
    }
    case JOB_CONTROL_SENT_TO_PRINTER:
      // The job's data has reached the printer: told while the job is still
      // written, by a driver that delivers its job itself, the job is not
      // sent to the port at its end.
      job.status |= JOB_STATUS_COMPLETE;
      break;
    // Accepted for an existing job, but nothing in the record changes.
    case JOB_CONTROL_LAST_PAGE_EJECTED:
      return TRUE;
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
  // Stores the new status for the commands that leave the switch by break; the others have
  // returned already.
  const DWORD error = CPrintJobStore::Put(job);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}
