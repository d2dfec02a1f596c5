// DrvDocumentEvent: GDI's calls around a printer device context and each
// document. The driver hands GDI a validated DEVMODE at CreateDC and
// ResetDC, prepares the temporary folders before a document, resets the
// printer-status values after it, and, once the job has its id, leaves the
// per-job value for the spooler-side module and starts the job's status
// programs.

#include <chrono>
#include <cstring>
#include <thread>

#include "driver/ui/config/status/MonitorCommandLine.h"
#include "driver/ui/config/status/ProcessLauncher.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/exports/PrinterInfoAccess.h"
#include "driver/ui/ddi/programs/ProgramStart.h"
#include "driver/ui/ddi/exports/ScopedSettings.h"
#include "driver/ui/settings/PrinterStatusImport.h"
#include "driver/ui/settings/ProgramLaunch.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrintJobs.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/TempFiles.h"

namespace {

// Dispatches GDI's document events to one handler per stage. The CREATEDCPRE and RESETDCPRE events
// hand out an allocated DEVMODE block, and the matching POST event gets it back to free. The
// handlers that need settings each make their own object for that one event, so nothing is
// remembered in memory between events; what lasts goes into the printer's stored values. The last
// stage, STARTDOCPOST, first writes the job's value and then uses the flags it got back to decide
// which programs to start.
constexpr DWORD kCallerKeyId = 100;
constexpr DWORD kTempFilePathId = 103;
constexpr DWORD kPmFlagId = 107;
constexpr DWORD kTempFilePathUserId = 125;
constexpr DWORD kPpckExtId = 263;
constexpr int kKeyPrePrint = 18;
constexpr WCHAR kDriverKeyRoot[] = u"SOFTWARE\\Ondix\\PRINTER\\";
constexpr auto kPrePrintHeadStart = std::chrono::milliseconds(1000);

// Succeeds only for a value of exactly two bytes; a stored value of another length is treated as
// if it were missing.
bool ReadPmFlag(CDriverSettings* settings, WORD* value) {
  DWORD size = sizeof *value;
  return settings->QueryValue(nullptr, nullptr, kPmFlagId, value, &size, 0) == ERROR_SUCCESS && size == 2;
}

// Option flag 0x20: the printed paper is not one the model lists as it is.
void UpdatePaperMatchFlag(CDriverSettings* settings) {
  // The flag is only ever set here, never cleared, so one that is already set in the DEVMODE
  // stays.
  WORD pmFlag = 0;
  bool mismatch = (ReadPmFlag(settings, &pmFlag) && (pmFlag & 0x2)) || (settings->GetWatermarkFlags() & 0x1) ||
                  settings->GetSettingsKind() == 2;
  LONG papers = 0;
  settings->GetRow56Count(&papers);
  // The paper size and the output paper size must both occur in the model's list. With codes 1 and
  // 9, paper 9 and output paper 8, outputListed stays false and the flag is set. An empty list is
  // a mismatch too.
  bool paperListed = false, outputListed = false;
  for (LONG i = 0; i < papers; ++i) {
    const LONG code = settings->GetPaperCodeAt(i);
    paperListed = paperListed || code == settings->GetPaperSize();
    outputListed = outputListed || code == settings->GetOutputPaperSize();
  }
  mismatch = mismatch || !paperListed || !outputListed;
  if (mismatch) settings->ChangePrintFlagsB(0x20, 1);
}

// CREATEDCPRE and RESETDCPRE: the merged DEVMODE in a block of the driver's.
int MakeDevModeCopy(HANDLE printer, const DEVMODEW* devMode, void* out) {
  // On success the block belongs to the caller until the matching POST event brings it to
  // FreeDevModeCopy. Each failure after the allocation frees the block, and out is then left
  // unwritten.
  if (!out) return DOCUMENTEVENT_FAILURE;
  // GPTR gives fixed, zeroed memory whose handle is also its address, so the block can be filled
  // without GlobalLock and later freed through the same pointer.
  HGLOBAL copy = GlobalAlloc(GPTR, kDriverDevModeSize);
  if (!copy) return DOCUMENTEVENT_FAILURE;
  ScopedSettings settings(CreateDriverSettings(nullptr, printer, nullptr, nullptr));
  if (!settings || !devMode || !settings->LoadFromDevMode(devMode, printer)) {
    GlobalFree(copy);
    return DOCUMENTEVENT_FAILURE;
  }
  if (IsNetworkPrinter(printer)) UpdatePaperMatchFlag(settings.get());
  std::memcpy(copy, settings->GetDevMode(), kDriverDevModeSize);
  *static_cast<void**>(out) = copy;
  return DOCUMENTEVENT_SUCCESS;
}

// The event passes the address of the block's pointer. A null at either level still ends in
// success, since there is simply nothing to free.
int FreeDevModeCopy(void* in) {
  auto* copy = static_cast<void**>(in);
  if (copy && *copy) GlobalFree(*copy);
  return DOCUMENTEVENT_SUCCESS;
}

WString StringValue(CDriverSettings* settings, DWORD id, bool* read) {
  // The size goes in and out in bytes, not characters. The terminator is forced afterwards because
  // registry strings need not be stored with one, and the read flag lets a caller tell a missing
  // value from an empty one.
  WCHAR text[MAX_PATH] = {};
  DWORD size = sizeof text;
  *read = settings->QueryValue(nullptr, nullptr, id, text, &size, 0) == ERROR_SUCCESS;
  text[MAX_PATH - 1] = 0;
  return text;
}

void WriteString(CDriverSettings* settings, DWORD id, const WString& text) {
  // The byte count includes the terminator: a text of three characters is written as 8 bytes.
  SetRegistryValueById(settings, nullptr, nullptr, id, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)),
                     0);
}

BOOL PrepareTempFolders(CDriverSettings* settings) {
  WCHAR folder[MAX_PATH] = {};
  if (GetTempPathW(MAX_PATH, folder) == 0) return FALSE;
  bool read = false;
  // The two values are kept by different rules. This one follows the current temporary path and is
  // rewritten whenever it is missing or differs, while kTempFilePathId is written only when it is
  // missing, so a folder already set there stays.
  const WString user = StringValue(settings, kTempFilePathUserId, &read);
  if (!read || user != folder) WriteString(settings, kTempFilePathUserId, folder);
  StringValue(settings, kTempFilePathId, &read);
  if (!read) WriteString(settings, kTempFilePathId, folder);
  return TRUE;
}

// Puts the status values of the finished job back to their starting state. Most are touched only
// when the model flags say so; the bin value restarts at 0, the other flagged ones at -1.
void ResetJobStatusValues(HANDLE printer) {
  ScopedSettings settings(CreateDriverSettings(nullptr, printer, nullptr, nullptr));
  if (!settings) return;
  CDriverSettings* s = settings.get();
  ClearPrnStatusTail(s);
  if (s->TestModelFlags28(0x4)) SetBinInfo(s, 0);
  if (s->TestModelFlags24(0x2)) SetStackerInfo(s, -1);
  if (s->TestModelFlags24(0x1002100)) SetPagePosInfo(s, -1);
  if (s->TestModelFlags24(0x1000)) SetOverTempInfo(s, -1);
  if (s->TestModelFlags24(0x80000)) SetPaperRemain(s, -1);
  DWORD ppck = 0, size = sizeof ppck;
  if (GetRegistryValueByExtId(s, kPpckExtId, &ppck, &size, 0)) {
    // The read has overwritten ppck, so it must be zeroed again before it is written back. The
    // value is written only if it could be read, which keeps this reset from creating it on
    // printers that lack it.
    ppck = 0;
    SetRegistryValueByExtId(s, kPpckExtId, &ppck, sizeof ppck, 0);
  }
}

// A job of a network printer whose data is not RAW: its per-job value is
// not written.
BOOL IsRemoteNonRawJob(HANDLE printer, DWORD jobId) {
  // Printer information that cannot be read does not rule the printer out; only a printer known
  // not to be a network one ends here.
  const LockedPtr<BYTE> info = GetPrinterInfoAlloc(printer, 2);
  if (info && !(AsPrinterInfo2(info)->Attributes & PRINTER_ATTRIBUTE_NETWORK)) return FALSE;
  DWORD needed = 0;
  // Asking without a buffer is meant to fail with ERROR_INSUFFICIENT_BUFFER and report the size
  // needed. Any other outcome means the job cannot be examined, and the answer is FALSE, so its
  // value does get written.
  if (GetJobW(printer, jobId, 1, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return FALSE;
  const LockedPtr<BYTE> job = AllocLockedAs<BYTE>(needed);
  if (!job || !GetJobW(printer, jobId, 1, job.get(), needed, &needed)) return FALSE;
  const LPWSTR datatype = reinterpret_cast<const JOB_INFO_1W*>(job.get())->pDatatype;
  WCHAR type[MAX_PATH] = {};
  if (datatype) SafeStrCopyNW(type, MAX_PATH, datatype, MAX_PATH - 1);
  if (!type[0]) return FALSE;
  // Only the first three characters count, so "RAW [FF appended]" passes as RAW, while "NT EMF
  // 1.008" is cut to "NT " and gives TRUE.
  type[3] = 0;
  return WString(type) != u"RAW" ? TRUE : FALSE;
}

// Fails only when the driver name cannot be had. Otherwise outFlags receives the stored PMFlag, or
// 1 when there is none; the value for the job is written just in the first case, under the
// driver's own key.
BOOL WriteJobMonitorValue(DWORD* outFlags, DWORD jobId, HANDLE printer, CDriverSettings* settings) {
  WCHAR driverName[MAX_PATH] = {};
  if (!GetPrinterDriverName(printer, driverName, MAX_PATH)) return FALSE;
  WCHAR key[MAX_PATH] = {};
  SafeStrCopyW(key, MAX_PATH, kDriverKeyRoot);
  SafeStrCatW(key, MAX_PATH, driverName);
  WORD pmFlag = 0;
  if (ReadPmFlag(settings, &pmFlag)) {
    WCHAR name[32] = {};
    SafeStrPrintfW(name, 32, u"OndixPPEXESMNAME%u", static_cast<unsigned>(jobId));
    if (!IsRemoteNonRawJob(printer, jobId)) {
      // Low byte first, whatever the machine's byte order: 0x0102 is stored as 02 01.
      const BYTE bytes[2] = {static_cast<BYTE>(pmFlag), static_cast<BYTE>(pmFlag >> 8)};
      SetRegistryValueById(settings, key, name, kCallerKeyId, REG_BINARY, bytes, sizeof bytes, 0);
    }
    *outFlags = pmFlag;
  } else {
    *outFlags = 1;
  }
  return TRUE;
}

// The pre-print status program with its one argument
// "OndixPPEXESMNAME<job>,<data file>,<printer>,2,<0|1>".
BOOL StartPrePrintProgram(HANDLE printer, const WString& printerName, DWORD jobId, int kind,
                          CDriverSettings* settings) {
  WCHAR program[MAX_PATH] = {};
  const LockedPtr<BYTE> driver = GetPrinterDriverInfoAlloc(printer, 2);
  if (!settings->GetKeyPath(kKeyPrePrint, program, MAX_PATH) || !program[0] || !driver ||
      !AsDriverInfo2(driver)->pDataFile) {
    return FALSE;
  }
  WCHAR argument[2 * MAX_PATH] = {};
  SafeStrPrintfW(argument, 2 * MAX_PATH, u"OndixPPEXESMNAME%u,%s,%s,%d,%d", static_cast<unsigned>(jobId),
                 AsDriverInfo2(driver)->pDataFile, printerName.c_str(), kind, settings->TestModelFlags20(0x80) ? 1 : 0);
  if (!LaunchArguments({program, argument})) return FALSE;
  // The wait gives the program just started a second before the monitor command line is built. It
  // holds up the thread that raised the event, and is skipped when the launch failed.
  std::this_thread::sleep_for(kPrePrintHeadStart);
  return TRUE;
}

// Runs once the job has its id. The printer name comes from the spooler, or from the DEVMODE's
// device name of at most 32 characters when the spooler gives none. Programs that cannot be
// started do not change the answer, so the document still prints.
int StartDocPost(HANDLE printer, const DWORD* jobIdIn) {
  ScopedSettings settings(CreateDriverSettings(nullptr, printer, nullptr, nullptr));
  if (!settings) return DOCUMENTEVENT_UNSUPPORTED;
  CDriverSettings* s = settings.get();
  WString printerName;
  if (const LockedPtr<BYTE> info = GetPrinterInfoAlloc(printer, 2); info && AsPrinterInfo2(info)->pPrinterName) {
    printerName = AsPrinterInfo2(info)->pPrinterName;
  } else {
    WCHAR device[32] = {};
    s->CopyDeviceName(device, 32);
    printerName = device;
  }
  DWORD keltFlags = 0;
  LONG kelt = 0;
  SyncKeltSetting(printer, s, &keltFlags, &kelt);
  const DWORD jobId = jobIdIn ? *jobIdIn : 0;
  DWORD flags = 0;
  if (WriteJobMonitorValue(&flags, jobId, printer, s)) {
    if (flags & 0x2) StartPrePrintProgram(printer, printerName, jobId, 2, s);
    WCHAR commandLine[kMonitorCommandLineChars] = {};
    const LONG job = static_cast<LONG>(jobId);
    const LONG answer =
        BuildMonitorCommandLine(commandLine, kMonitorCommandLineChars, printer, (flags & 0x1) ? 7 : 8, &job, s);
    // Bit 0x1 of the flags picks command kind 7 over 8 and also widens the answers that lead to a
    // start. With flags 3, the pre-print program runs first and answers 2, 3 and 4 all start the
    // command line; with flags 2, only answer 4 does. A missing PMFlag arrives here as 1.
    if (answer == 4 || ((answer == 2 || answer == 3) && (flags & 0x1))) {
      WCHAR folder[MAX_PATH] = {};
      GetDriverFolderOfPrinter(printer, folder);
      StartCommandLine(commandLine, folder);
    }
  }
  return DOCUMENTEVENT_SUCCESS;
}

int DocumentEvent(HANDLE printer, int event, void* in, void* out) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
      // The two PRE events wrap their input differently: here it is a structure with the DEVMODE
      // pointer inside, for RESETDCPRE it is the address of the pointer itself.
      return MakeDevModeCopy(printer, in ? static_cast<DOCEVENT_CREATEDCPRE*>(in)->pdm : nullptr, out);
    case DOCUMENTEVENT_RESETDCPRE:
      return MakeDevModeCopy(printer, in ? *static_cast<DEVMODEW**>(in) : nullptr, out);
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST:
      return FreeDevModeCopy(in);
    case DOCUMENTEVENT_STARTDOC: {
      ScopedSettings settings(CreateDriverSettings(nullptr, printer, nullptr, nullptr));
      if (!settings) return DOCUMENTEVENT_UNSUPPORTED;
      // The result is ignored on purpose of the event's answer: a document starts even when the
      // temporary path could not be found.
      PrepareTempFolders(settings.get());
      return DOCUMENTEVENT_SUCCESS;
    }
    case DOCUMENTEVENT_ENDDOC:
      ResetJobStatusValues(printer);
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOCPOST:
      return StartDocPost(printer, static_cast<const DWORD*>(in));
    default:
      return DOCUMENTEVENT_UNSUPPORTED;
  }
}

}  // namespace

int DrvDocumentEvent(HANDLE printer, HDC, int event, ULONG, void* in, ULONG, void* out) {
  return GuardExport<int>(DOCUMENTEVENT_FAILURE, [&] { return DocumentEvent(printer, event, in, out); });
}
