#include "driver/spool/hook/SplEntryPoints.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/gfx/stream/OutputStream.h"
#include "driver/spool/hook/SplJobData.h"
#include "driver/spool/driverdata/SplCaptureRequest.h"
#include "driver/spool/driverdata/SplModuleKeys.h"
#include "driver/spool/pagefiles/SplPageList.h"
#include "driver/spool/pagefiles/SplPageWriter.h"
#include "driver/spool/job/SplProgressMeter.h"
#include "driver/spool/pagefiles/SplSheetOrder.h"
#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "driver/spool/pagefiles/SplTempFolder.h"
#include "driver/spool/job/SplSpooler.h"
#include "driver/spool/job/SplWorker.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/FileAttributes.h"
#include "platform/system/files/SpecialFolders.h"
#include "platform/system/files/TempFiles.h"
#include "platform/system/kernelobjects/Wait.h"

namespace {

constexpr WCHAR kDivisionKey[] = u"SOFTWARE\\Ondix\\PRINTER\\OdFILDIV";

// The job could not be set up: the hook has no window of its own, so the
// message goes to the error output of the process that prints.
void ReportFatalError() { std::fputs("Ondix: Fatal Error\n", stderr); }

void FreeJob(SplJobContext* job) {
  if (job->statusBlock) {
    SplCloseJobStatusBlock(job->statusBlock);
    delete job->statusBlock;
  }
  if (job->monitorIdle) CloseHandle(job->monitorIdle);
  if (job->monitorWake) CloseHandle(job->monitorWake);
  if (job->listGrown) CloseHandle(job->listGrown);
  SplUnbindRegistry(&job->registry);
  DeleteCriticalSection(&job->jobLock);
  delete job;
}

SplJobContext* Fail(SplJobContext* job, bool tell) {
  if (tell) ReportFatalError();
  FreeJob(job);
  return nullptr;
}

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
  if (!key.IsOpen()) {
    SplEraseOldSpoolFiles(job);
    return;
  }
  const auto write = [&] { key.Write(u"LastEraseTime", REG_BINARY, &job->jobSubmitted, sizeof(SYSTEMTIME)); };
  SYSTEMTIME last{};
  if (!key.Exists(u"LastEraseTime") || key.Read(u"LastEraseTime", &last, sizeof(last)) != ERROR_SUCCESS) {
    write();
    return;
  }
  const SYSTEMTIME& now = job->jobSubmitted;
  const auto day = [](const SYSTEMTIME& t) { return (t.wYear << 16) | (t.wMonth << 8) | t.wDay; };
  if (day(last) > day(now)) {
    write();
  } else if (day(last) < day(now)) {
    write();
    SplEraseOldSpoolFiles(job);
  }
}

// The job's raw stream goes to the file instead of job control; false
// when the file cannot be made.
bool StartCapture(SplJobContext* job, const WString& path) {
  if (!SplFile::CreateAlways(path, &job->captureFile)) return false;
  SplSet(job, kSplCaptureMode);
  return true;
}

// Requests of processes that have ended (killed before their job took its
// request) go: they capture nobody. The registry utility lists no values,
// so the key's values are listed from the registry itself.
void RemoveEndedRequests(const SplRegKey& key) {
  HKEY listed = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCaptureSwitchKey, 0, KEY_READ, &listed) != ERROR_SUCCESS) return;
  std::vector<WString> ended;
  for (DWORD index = 0;; ++index) {
    WCHAR name[256] = {};
    DWORD chars = 256;
    const LONG result = RegEnumValueW(listed, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;  // a name too long for a request
    if (result != ERROR_SUCCESS) break;
    ProcessLife process;
    if (CaptureRequestProcess(WStringView(name, chars), &process) && !process.IsRunning()) {
      ended.emplace_back(name, chars);
    }
  }
  RegCloseKey(listed);
  for (const WString& name : ended) key.Delete(name.c_str());
}

// The capture switch (SplCaptureRequest.h). This process's own request for
// its next job's stream is this job's, and goes as it is taken; requests of
// ended processes go too. Otherwise
// "OdCLUE" 2 keeps the temp files, and 1 sends the raw stream to the file
// "OdCLUEFILE" names (and goes back to 0). Without a file the job prints
// normally. False when the capture file cannot be made.
bool ReadClue(SplJobContext* job) {
  const SplRegKey key(job->registry, kCaptureSwitchKey, kRegReadWrite);
  RemoveEndedRequests(key);
  // A process without a life file cannot have asked.
  const ProcessLife self = ProcessLife::Own();
  const WString request = CaptureRequestName(self);
  WString path;
  if (!self.key.empty() && key.ReadString(request.c_str(), &path)) {
    key.Delete(request.c_str());
    return path.empty() || StartCapture(job, path);
  }
  DWORD clue = 0;
  if (!key.ReadDword(u"OdCLUE", &clue)) return true;
  if (clue == 2) SplSet(job, kSplKeepTempFiles);
  if (clue != 1) return true;
  key.WriteDword(u"OdCLUE", 0);
  if (!key.ReadString(u"OdCLUEFILE", &path) || path.empty()) return true;
  return StartCapture(job, path);
}

// The key of the driver data file that names the registry utility, with
// the value found under it: the place of a failure to bind it.
FileValue RegistryUtilityValue(const WString& dataFile) {
  WString value;
  SplGetModuleKeyName(kModuleRegistryUtility, dataFile, &value);
  return {"the driver data file", Utf16ToUtf8(dataFile), Utf16ToUtf8(JcModuleKeyName(kModuleRegistryUtility)),
          Utf16ToUtf8(value)};
}

// Binds the registry utility the driver data file names; the reason when
// it cannot: ERROR_INVALID_DATA for a key that names no file, the system's
// for a file that is not there, the loader's for one it cannot bind, with
// where and why in `place` when the failure told them (a data file that
// cannot be read, a module the loader could not open).
DWORD BindRegistryUtility(SplJobContext* job, std::string* place) {
  WString path;
  SetLastError(ERROR_SUCCESS);
  if (!SplGetModulePath(kModuleRegistryUtility, job->dataFile, &path)) {
    *place = GetLastErrorPlace();
    return place->empty() ? ERROR_INVALID_DATA : GetLastError();
  }
  SetLastError(ERROR_SUCCESS);
  if (SplBindRegistry(&job->registry, path)) return ERROR_SUCCESS;
  const DWORD bound = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_INVALID_DATA;
  *place = GetLastErrorPlace();
  WIN32_FILE_ATTRIBUTE_DATA entry{};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &entry)) return bound;
  place->clear();
  return GetLastError();
}

// Whether a failure to bind the registry utility is its value's: the key
// names no file, none that is there, no module or one without the entries
// the hook binds. A data file or a module that the system fails to read
// or load is no fault of the value.
bool ValueToBlame(DWORD error, const std::string& place) {
  return place.empty() || error == ERROR_BAD_EXE_FORMAT || error == ERROR_PROC_NOT_FOUND;
}

void Publish(SplJobContext* job) {
  SplPublishPageBlocks(job, job->pageFileName);
}

// The per-job value the driver UI left (bit 1: wait for the pre-print
// program), read once from both registry views and deleted.
void ReadPrinterOptions(SplJobContext* job) {
  for (const DWORD access : {kRegReadWrite, kRegReadWrite32}) {
    const SplRegKey key(job->registry, job->driverKey, access);
    if (!key.Exists(job->statusName.c_str())) continue;
    if (!SplHas(job, kSplCaptureMode)) {
      BYTE value[2] = {};
      const LONG result = key.Read(job->statusName.c_str(), value, sizeof(value));
      if (result == ERROR_SUCCESS) {
        job->printerOptions = LoadLE16(value);
      } else if (result == ERROR_MORE_DATA) {
        BYTE longer[18] = {};
        if (key.Read(job->statusName.c_str(), longer, sizeof(longer)) == ERROR_SUCCESS) job->printerOptions = longer[0];
      }
    }
    key.Delete(job->statusName.c_str());
  }
  StoreLE32(job->deviceData.printerOptions, job->printerOptions);
}

}  // namespace

void SplJoinJobThreads(SplJobContext* job) {
  const HANDLE worker = job->workerThread.load();
  if (worker) WaitForSingleObject(worker, INFINITE);
  SetEvent(job->monitorWake);
  if (const HANDLE monitor = job->monitorThread.load()) {
    WaitForSingleObject(monitor, INFINITE);
    job->monitorThread = nullptr;
    CloseHandle(monitor);
  }
  if (worker) {
    job->workerThread = nullptr;
    CloseHandle(worker);
  }
}

void SplRecordFailure(SplJobContext* job, DWORD error, const std::string& place) {
  {
    const std::lock_guard guard(job->failureLock);
    if (job->failure != ERROR_SUCCESS) return;
    job->failure = error;
    job->failurePlace = place;
  }
  // A failure that is no cancel is told to the print system before the job
  // goes from it, which then names the job as failed, with why, not as
  // cancelled.
  if (error != ERROR_CANCELLED && error != ERROR_PRINT_CANCELLED) {
    SplSetJobFailed(job, FailureInWords(error, place, {}));
  }
  SplSetJobCommand(job, JOB_CONTROL_CANCEL);
}

bool SplTellFailure(SplJobContext* job) {
  std::string place;
  const DWORD error = SplJobFailure(job, &place);
  if (error == ERROR_SUCCESS) return false;
  SetLastErrorAt(error, place);
  return true;
}

DWORD SplJobFailure(SplJobContext* job, std::string* place) {
  const std::lock_guard guard(job->failureLock);
  *place = job->failurePlace;
  return job->failure;
}

BOOL SplStoreResult(SplJobContext* job, BOOL stored) {
  if (stored || !job) return stored;
  // A file that failed is one of the job's temp files unless the layer
  // beneath named another place (the spool folder of a pass-through write).
  const DWORD error = GetLastError();
  if (error == ERROR_SUCCESS || error == ERROR_INVALID_DATA) {
    SplRecordFailure(job, ERROR_INVALID_DATA, {});
  } else {
    // (The capture file of capture mode is the caller's own, which it names.)
    const std::string folder = SplHas(job, kSplCaptureMode) ? std::string() : Utf16ToUtf8(job->tempFolder);
    SplRecordFailure(job, error, GetLastErrorPlace().empty() ? folder : GetLastErrorPlace());
  }
  SplStopJob(job);
  SplTellFailure(job);
  return FALSE;
}

void SplLeaveJobLock(SplJobContext* job) {
  if (job->jobLockHeld.exchange(0) != 0) LeaveCriticalSection(&job->jobLock);
}

SplJobContext* SplStartDoc(HANDLE printer, DWORD jobId, const WString& dataFile) {
  auto* job = new SplJobContext();
  InitializeCriticalSection(&job->jobLock);
  job->monitorIdle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  job->monitorWake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  job->listGrown = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  job->dataFile = dataFile;
  if (!job->monitorIdle || !job->monitorWake || !job->listGrown) return Fail(job, false);
  std::string place;
  if (const DWORD error = BindRegistryUtility(job, &place); error != ERROR_SUCCESS) {
    // Said last, so that nothing the job's end does clears it.
    Fail(job, false);
    if (ValueToBlame(error, place)) {
      SetLastErrorAt(error, RegistryUtilityValue(dataFile));
    } else {
      SetLastErrorAt(error, place);
    }
    return nullptr;
  }
  job->printerHandle = printer;
  job->jobId = jobId;
  std::memcpy(job->pageHeader.magic, kSplFileMagic, kFileMagicSize);
  SplCaptureJobIdentity(job);
  job->fileDivSize = kDefaultFileDivSize;
  job->tempFolder = FirstTempFolder();
  if (job->tempFolder.empty()) return Fail(job, true);
  WString chosen;
  if (SplChooseTempFolder(job->driverKey, job->registry, &chosen)) job->tempFolder = chosen;
  {
    const SplRegKey division(job->registry, kDivisionKey, kRegRead);
    DWORD size = 0;
    if (division.ReadDword(u"FileDivSize", &size)) job->fileDivSize = size;
  }
  job->statusName = u"OndixPPEXESMNAME" + Utf8ToUtf16(std::to_string(jobId));
  DailyCleanUp(job);
  if (!ReadClue(job)) return Fail(job, false);
  SplEraseTempFilesOfEndedProcesses(job);
  job->statusBlock = OpenStatusBlock(job->statusName);
  if (SplHas(job, kSplCaptureMode)) {
    if (job->statusBlock) SplPostRequestState(job->statusBlock, kRequestPrinting);
    return job;
  }
  if (!job->statusBlock) {
    // Why it could not be made (no room for it in the shared-object
    // folder, a name there that is another user's), said last, so that
    // nothing the job's end does clears it. A reason in words is the
    // printing program's to tell; the hook's own message stands only for
    // a failure that has none.
    const DWORD error = GetLastError();
    const std::string place = GetLastErrorPlace();
    Fail(job, place.empty());
    SetLastErrorAt(error, place);
    return nullptr;
  }
  return job;
}

namespace {

BOOL StartPageBody(SplJobContext* job) {
  SplClear(job, kSplSettingsFileWritten);
  if (!SplHas(job, kSplFirstPageStarted)) {
    SplSet(job, kSplFirstPageStarted);
    ReadPrinterOptions(job);
  }
  if (SplHas(job, kSplCaptureMode | kSplStop)) return TRUE;
  SplLeaveJobLock(job);
  SplSet(job, kSplInPage);
  if (!SplOpenPageFile(job)) return FALSE;
  const bool nothingStored = job->pagesInPart.load() == 0 && job->sheetsBefore.load() == 0;
  DWORD flag = SplHas(job, kSplWatermark) && (!SplHas(job, kSplWatermarkFirstPageOnly) || nothingStored) ? 1u : 0u;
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
    const DWORD parity = sheet & 1;
    if ((job->backSideMode == 0 && job->backSideParity == parity) || (job->backSideMode == 1 && parity == 0) ||
        (job->backSideMode == 2 && job->backSideParity != parity)) {
      shift = job->backSideValue;
    }
    StoreLE32(job->pageHeader.backSideShift, static_cast<DWORD>(shift));
  }
  if (!job->pageFile.WriteAt(0, &job->pageHeader, kPageHeaderSize)) return FALSE;
  if (!job->pageList.IsOpen()) {
    job->pageListSize = 0;
    if (!SplCreateTempFile(job, &job->pageListName, &job->pageList, true)) return FALSE;
  }
  if (!job->backList.IsOpen() && SplHas(job, kSplReverseOrder | kSplTwoSided)) {
    job->backListSize = 0;
    if (!SplCreateTempFile(job, &job->backListName, &job->backList, true)) return FALSE;
  }
  const DWORD perSheet = std::max<DWORD>(job->pagesPerSheet.load(), 1);
  if ((job->padPages.load() + static_cast<DWORD>(job->pagesInPart.load())) % perSheet != 0) return TRUE;
  job->sheetFirstPage = job->pageFileName;
  if (SplHas(job, kSplCaptureCopies) && job->copies.load() >= 2 &&
      !SplWriteEntry(job, kEntryCopySet, kListOfOrder)) {
    return FALSE;
  }
  return TRUE;
}

BOOL EndPageBody(SplJobContext* job) {
  if (SplHas(job, kSplCaptureMode | kSplStop)) return TRUE;
  SplClear(job, kSplInPage);
  if (!SplHas(job, kSplRawPassThrough)) {
    if (!job->pageFile.IsOpen()) return FALSE;
    job->pageFile.Close();
    WString name;
    if (!SplFileNamePart(job->pageFileName, kTempNameChars, u"", &name) ||
        !SplWriteNamedEntry(job, kEntryPage, name, kListOfOrder)) {
      return FALSE;
    }
    job->pagesInPart += 1;
    job->pagesEnded += 1;
    const DWORD perSheet = std::max<DWORD>(job->pagesPerSheet.load(), 1);
    if ((job->padPages.load() + static_cast<DWORD>(job->pagesInPart.load())) % perSheet == 0 && !SplEndSheet(job)) {
      return FALSE;
    }
    if (!SplHas(job, kSplBooklet)) Publish(job);
  }
  SplPollJobStatus(job);
  if (!job->workerTried && !SplHas(job, kSplRawPassThrough)) {
    SplStartJobWorker(job, 0);
    // A job whose worker could not start (its job control could not be
    // loaded) ends the page with why, before the print system's job goes.
    std::string place;
    if (SplJobFailure(job, &place) != ERROR_SUCCESS) return FALSE;
  }
  if (const HANDLE monitor = job->monitorThread.load()) {
    // A monitor that has ended never sets the event again.
    const HANDLE idle[2] = {job->monitorIdle, monitor};
    WaitForMultipleObjects(2, idle, FALSE, INFINITE);
  }
  EnterCriticalSection(&job->jobLock);
  job->jobLockHeld = 1;
  return TRUE;
}

}  // namespace

BOOL SplStartPage(SplJobContext* job) {
  if (!job || SplTellFailure(job)) return FALSE;
  SetLastError(ERROR_SUCCESS);
  return SplStoreResult(job, StartPageBody(job));
}

BOOL SplEndPage(SplJobContext* job) {
  if (!job || SplTellFailure(job)) return FALSE;
  SetLastError(ERROR_SUCCESS);
  return SplStoreResult(job, EndPageBody(job));
}

void SplClose(SplJobContext* job) {
  if (!job) return;
  SplLeaveJobLock(job);
  // The threads end before anything they use goes: a stopped job ends
  // them at their next poll (the worker's is cut short).
  if (job->workerThread.load() || job->monitorThread.load()) {
    SplStopJob(job);
    SetEvent(job->listGrown);
    SplJoinJobThreads(job);
  }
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
      SplDeleteListedFiles(job, *list);
      list->Close();
    }
    if (!name.empty()) SplDeleteTempFile(job, name);
  }
  if (SplHas(job, kSplWatermarkCopied)) {
    SplDeleteTempFile(job, SplLoadWide(job->savedWatermark + kWatermarkPathOffset, kPathChars));
  }
  job->pageFile.Close();
  if (!job->pageFileName.empty()) {
    WString name;
    if (SplFileNamePart(job->pageFileName, kTempNameChars, u"", &name)) SplDeletePageChain(job, name);
  }
  if (!job->jobFileName.empty()) SplDeleteTempFile(job, job->jobFileName);
  if (job->stream) {
    OstClose(job->stream);
    job->stream = nullptr;
  }
  job->captureFile.Close();
  if (job->jobEvent) CloseHandle(job->jobEvent);
  job->jobEvent = nullptr;
  FreeJob(job);
}
