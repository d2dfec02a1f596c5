/*
 * Wraps the spooler's job calls for one print job: reading its info, sending it commands, marking
 * it failed and testing its size and datatype. The readers share one routine that fills a byte
 * buffer, and they take what they need from the structure at its start. Each spooler call is made
 * under the job's lock, which is held for that call only.
 */
#include "driver/spool/job/SplSpooler.h"

#include "platform/base/types/WinError.h"
#include "platform/print/PrintJobs.h"

namespace {

class JobLockGuard {
 public:
  explicit JobLockGuard(SplJobContext* job) : m_job(job) { EnterCriticalSection(&job->jobLock); }
  ~JobLockGuard() { LeaveCriticalSection(&m_job->jobLock); }
  JobLockGuard(const JobLockGuard&) = delete;
  JobLockGuard& operator=(const JobLockGuard&) = delete;

 private:
  SplJobContext* m_job;
};

bool BeginsWithEmf(const WCHAR* datatype) { return datatype && WStringView(datatype).substr(0, 6) == u"NT EMF"; }

}  // namespace

// The first call asks only for the size, so it is expected to fail with an insufficient buffer;
// any other outcome counts as a failed size query. The lock is dropped between the calls, so if
// the info has grown meanwhile the second call fails and this returns false with the flag still
// false. Strings in the result point into the buffer and last only as long as it does.
bool SplGetJobInfo(SplJobContext* job, DWORD level, std::vector<BYTE>* buffer, bool* sizeQueryFailed) {
  if (sizeQueryFailed) *sizeQueryFailed = false;
  DWORD needed = 0;
  {
    const JobLockGuard lock(job);
    if (GetJobW(job->printerHandle, job->jobId, level, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) {
      if (sizeQueryFailed) *sizeQueryFailed = true;
      return false;
    }
  }
  buffer->assign(needed, 0);
  const JobLockGuard lock(job);
  return GetJobW(job->printerHandle, job->jobId, level, buffer->data(), needed, &needed) != FALSE;
}

bool SplSetJobCommand(SplJobContext* job, DWORD command) {
  const JobLockGuard lock(job);
  return SetJobW(job->printerHandle, job->jobId, 0, nullptr, command) != FALSE;
}

bool SplSetJobFailed(SplJobContext* job, const std::string& reason) {
  std::vector<BYTE> buffer;
  if (!SplGetJobInfo(job, 1, &buffer)) return false;
  auto* info = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
  const WString text = !reason.empty()                   ? Utf8ToUtf16(reason)
                       : info->pStatus && *info->pStatus ? WString(info->pStatus)
                                                         : WString(u"its printer's driver could not print it");
  info->Status |= JOB_STATUS_ERROR;
  // The structure only borrows the text, which must stay alive until the call below returns.
  info->pStatus = const_cast<LPWSTR>(text.c_str());
  const JobLockGuard lock(job);
  return SetJobW(job->printerHandle, job->jobId, 1, buffer.data(), 0) != FALSE;
}

// The outputs are zeroed first, so a caller that ignores the result sees status 0 after a failure.
bool SplGetJobCounts(SplJobContext* job, DWORD* status, DWORD* totalPages, DWORD* pagesPrinted) {
  if (status) *status = 0;
  if (totalPages) *totalPages = 0;
  if (pagesPrinted) *pagesPrinted = 0;
  std::vector<BYTE> buffer;
  if (!SplGetJobInfo(job, 1, &buffer)) return false;
  const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
  if (status) *status = info->Status;
  if (totalPages) *totalPages = info->TotalPages;
  if (pagesPrinted) *pagesPrinted = info->PagesPrinted;
  return true;
}

bool SplJobHoldsNoBytes(SplJobContext* job) {
  std::vector<BYTE> buffer;
  if (!SplGetJobInfo(job, 2, &buffer)) return false;
  return reinterpret_cast<const JOB_INFO_2W*>(buffer.data())->Size == 0;
}

// Level 2 is asked only when level 1 fails or names no datatype. "NT EMF 1.008" matches by its
// first six characters, "RAW" does not.
bool SplIsEmfJob(SplJobContext* job) {
  std::vector<BYTE> buffer;
  if (SplGetJobInfo(job, 1, &buffer)) {
    const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    if (info->pDatatype) return BeginsWithEmf(info->pDatatype);
  }
  if (!SplGetJobInfo(job, 2, &buffer)) return false;
  return BeginsWithEmf(reinterpret_cast<const JOB_INFO_2W*>(buffer.data())->pDatatype);
}
