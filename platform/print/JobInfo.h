#pragma once
// The records and constants of the job calls (PrintJobs.h): the document a
// job is started with and what GetJob answers (levels 1 and 2), laid out in
// the caller's buffer like the printer records.

#include "platform/base/types/WinTypes.h"
#include "platform/print/DevMode.h"

// Job status bits.
constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
constexpr DWORD JOB_STATUS_OFFLINE = 0x00000020;
constexpr DWORD JOB_STATUS_PAPEROUT = 0x00000040;
constexpr DWORD JOB_STATUS_PRINTED = 0x00000080;
constexpr DWORD JOB_STATUS_DELETED = 0x00000100;
constexpr DWORD JOB_STATUS_BLOCKED_DEVQ = 0x00000200;
constexpr DWORD JOB_STATUS_USER_INTERVENTION = 0x00000400;
constexpr DWORD JOB_STATUS_RESTART = 0x00000800;
constexpr DWORD JOB_STATUS_COMPLETE = 0x00001000;
// The bits a port or a language monitor reports through SetJob; the others
// follow the job's own course.
constexpr DWORD kJobReportableStatus = JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT |
                                       JOB_STATUS_BLOCKED_DEVQ | JOB_STATUS_USER_INTERVENTION;

// SetJob commands.
constexpr DWORD JOB_CONTROL_PAUSE = 1;
constexpr DWORD JOB_CONTROL_RESUME = 2;
constexpr DWORD JOB_CONTROL_CANCEL = 3;
constexpr DWORD JOB_CONTROL_RESTART = 4;
constexpr DWORD JOB_CONTROL_DELETE = 5;
constexpr DWORD JOB_CONTROL_SENT_TO_PRINTER = 6;
constexpr DWORD JOB_CONTROL_LAST_PAGE_EJECTED = 7;

constexpr DWORD JOB_POSITION_UNSPECIFIED = 0;
constexpr DWORD MIN_PRIORITY = 1;
constexpr DWORD MAX_PRIORITY = 99;
constexpr DWORD DEF_PRIORITY = 1;

// Keeps printed jobs in the queue (status JOB_STATUS_PRINTED) instead of
// removing them once their data reached the port.
constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;

template <class Ch>
struct DocInfo1T {
  Ch* pDocName;
  Ch* pOutputFile;
  Ch* pDatatype;
};
using DOC_INFO_1W = DocInfo1T<WCHAR>;
using DOC_INFO_1A = DocInfo1T<char>;

template <class Ch>
struct JobInfo1T {
  DWORD JobId;
  Ch* pPrinterName;
  Ch* pMachineName;
  Ch* pUserName;
  Ch* pDocument;
  Ch* pDatatype;
  Ch* pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
};
using JOB_INFO_1W = JobInfo1T<WCHAR>;
using JOB_INFO_1A = JobInfo1T<char>;

template <class Ch>
struct JobInfo2T {
  DWORD JobId;
  Ch* pPrinterName;
  Ch* pMachineName;
  Ch* pUserName;
  Ch* pDocument;
  Ch* pNotifyName;
  Ch* pDatatype;
  Ch* pPrintProcessor;
  Ch* pParameters;
  Ch* pDriverName;
  DevModeT<Ch>* pDevMode;
  Ch* pStatus;
  void* pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
};
using JOB_INFO_2W = JobInfo2T<WCHAR>;
using JOB_INFO_2A = JobInfo2T<char>;
