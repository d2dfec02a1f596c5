#include "tools/print/LabelPrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "driver/spool/driverdata/SplCaptureRequest.h"
#include "driver/ui/settings/DevModeFields.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/DevMode.h"
#include "platform/print/PrinterInfo.h"
#include "platform/print/WinSpool.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/system/files/AtomicFile.h"
#include "platform/system/processes/ProcessLife.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/ToolFiles.h"

namespace {

// The printer settings the print system keeps, when this thread's last use
// of them failed: that those of the printer (when one is named) could not
// be read (or written), with where they are and why; empty when they were
// answered.
std::string SettingsFailure(const std::string& printer) {
  const std::string settings = printer.empty() ? "the printer settings" : "the settings of the printer " + printer;
  return RegistryHiveFailureInWords(HKEY_LOCAL_MACHINE, settings);
}

// What failed (a printer not found, a value not stored), unless the
// printer settings could not be read or written: then that.
std::string UnlessSettingsFailed(const std::string& printer, const std::string& what) {
  const std::string failure = SettingsFailure(printer);
  return failure.empty() ? what : failure;
}

// Whether the printer prints a job of `devMode` on both sides of the
// paper, and as a booklet, as the options ask: the driver takes the
// settings as it takes the job's and keeps to what the printer can (one
// side where the paper's source cannot feed a sheet through twice); false
// with the reason, naming the printer, when it would not print as asked,
// so that nothing is printed other than asked.
bool PrintsSidesAsAsked(HANDLE printer, const std::string& name, const LabelPrintOptions& options,
                        std::vector<BYTE>* devMode, std::string* error) {
  const LONG size = DocumentPropertiesW(nullptr, printer, nullptr, nullptr, nullptr, 0);
  std::vector<BYTE> taken(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (taken.size() < kDriverDevModeSize ||
      DocumentPropertiesW(nullptr, printer, nullptr, reinterpret_cast<DEVMODEW*>(taken.data()),
                          reinterpret_cast<DEVMODEW*>(devMode->data()), DM_IN_BUFFER | DM_OUT_BUFFER) < 0) {
    *error = UnlessSettingsFailed(name, "cannot read the printer's settings");
    return false;
  }
  CDevModeFields fields(taken.data());
  const bool twoSided = fields.GetDuplex() != DMDUP_SIMPLEX;
  if (options.booklet && !(twoSided && fields.TestUnitFlags(1))) {
    *error = name + " cannot print this job as a booklet";
    return false;
  }
  if (!twoSided) {
    *error = name + " cannot print this job on both sides of the paper";
    return false;
  }
  return true;
}

// The job's DEVMODE (the printer's own unless the options bring one) with
// the job's choices, and the printer's port; false with the reason when the
// printer (`name`) would not print the job as the options ask.
bool JobDevMode(HANDLE printer, const std::string& name, const LabelPrintOptions& options, std::vector<BYTE>* devMode,
                std::string* port, std::string* error) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    *error = UnlessSettingsFailed(name, "cannot read the printer's settings");
    return false;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (info->pPortName) *port = Utf16ToUtf8(info->pPortName);
  if (options.devMode.empty() && !info->pDevMode) {
    *error = "the printer has no settings of its driver";
    return false;
  }
  *devMode = options.devMode.empty() ? DevModeBytes(info->pDevMode) : options.devMode;
  if (devMode->size() < kDriverDevModeSize) {
    *error = "the printer has no settings of our driver";
    return false;
  }
  CDevModeFields fields(devMode->data());
  fields.SetCopies(options.copies);
  fields.SetCollate(options.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
  const bool sides = options.twoSided || options.booklet;
  if (!sides) {
    fields.SetDuplex(DMDUP_SIMPLEX);
  } else if (fields.GetDuplex() == DMDUP_SIMPLEX) {
    // Turned about the edge the settings bind on, as the layout page turns
    // one-sided printing two-sided.
    fields.SetDuplex(fields.GetBindingEdge() == 2 ? DMDUP_VERTICAL : DMDUP_HORIZONTAL);
  }
  // The driver takes the sides asked for only when the DEVMODE says it
  // carries them.
  if (sides) fields.SetFields(fields.GetFields() | static_cast<LONG>(DM_DUPLEX));
  // A booklet is two-sided printing with the booklet unit flag.
  fields.SetUnitFlags(options.booklet ? (fields.GetUnitFlags() | 1) : (fields.GetUnitFlags() & ~1));
  return !sides || PrintsSidesAsAsked(printer, info->pPrinterName ? Utf16ToUtf8(info->pPrinterName) : std::string(),
                                      options, devMode, error);
}

// Asks the driver for the spool stream of this process's next job, into
// `file` (SplCaptureRequest.h): no other process's job takes it.
bool AskForSpoolStream(const std::string& printer, const std::string& file, std::string* error) {
  DWORD lifeError = ERROR_SUCCESS;
  std::string place;
  const ProcessLife self = ProcessLife::Own(&lifeError, &place);
  if (self.key.empty()) {
    *error = "cannot ask the driver for its spool stream: " + FailureInWords(lifeError, place, {});
    return false;
  }
  const WString request = CaptureRequestName(self);
  const WString path = Utf8ToUtf16(file);
  HKEY key = nullptr;
  bool asked = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCaptureSwitchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                               nullptr) == ERROR_SUCCESS;
  if (asked) {
    asked = RegSetValueExW(key, request.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>((path.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  if (!asked) *error = UnlessSettingsFailed(printer, "cannot ask the driver for its spool stream");
  return asked;
}

// The request goes with the job, also when the job failed before the
// driver took it; true when it was still there, untaken.
bool TakeBackSpoolStream() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCaptureSwitchKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  const bool untaken = RegDeleteValueW(key, CaptureRequestName(ProcessLife::Own()).c_str()) == ERROR_SUCCESS;
  RegCloseKey(key);
  return untaken;
}

// The file the driver writes the stream into: a temporary file beside the
// stream file (its user's alone), which replaces it only once the job has
// ended whole, so that a job that fails leaves a file that was there as it
// was; a device takes the stream as it comes.
bool BeginStreamFile(const std::string& path, FileReplacement* replacement, std::string* written, std::string* error) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    *written = path;
    return true;
  }
  if (replacement->Begin(path, kPrivateFileMode, ReplacedFileMode::New) != ERROR_SUCCESS) {
    *error = "cannot write " + path + ": " + std::strerror(replacement->LastErrno());
    return false;
  }
  *written = replacement->TemporaryPath();
  return true;
}

// Makes the whole stream the stream file's; false with the reason (and the
// file as it was).
bool CommitStreamFile(const std::string& path, FileReplacement* replacement, std::string* error) {
  if (replacement->TemporaryPath().empty()) return true;
  const int file = open(replacement->TemporaryPath().c_str(), O_RDONLY | O_CLOEXEC);
  int failed = file < 0 || fsync(file) != 0 ? errno : 0;
  if (file >= 0) close(file);
  if (failed == 0 && replacement->Commit() != ERROR_SUCCESS) failed = replacement->LastErrno();
  if (failed != 0) *error = "cannot write " + path + ": " + std::strerror(failed);
  return failed == 0;
}

bool IsCancel(DWORD error) { return error == ERROR_CANCELLED || error == ERROR_PRINT_CANCELLED; }

// A cancelled job in words, with how much of it the printer's port had
// taken as the print system told it: none, unless the job was cancelled on
// its way there (a port file keeps what it had).
std::string CancelledInWords(const std::string& port) {
  const std::string& taken = GetLastErrorPlace();
  return "the print job was cancelled: " + (taken.empty() ? "nothing of it reached the printer's port " + port
                                                          : "the printer's port " + port + " had taken " + taken);
}

// A failed printer call in words, as the layers beneath told it: what
// failed, then where and why when the system says ("cannot write into
// FOLDER: No space left on device"). A bad value in the driver's own files
// is no refusal of this job: nothing prints to the printer until it is
// mended; nor are printer settings that could not be read or written,
// which the call tells without a place of its own.
std::string PrinterFailure(const std::string& printer, const std::string& what, DWORD error) {
  const FileValue& value = GetLastErrorFileValue();
  const std::string words = FailureInWords(error, GetLastErrorPlace(), value);
  if (!value.file.empty()) return "cannot print to " + printer + ": " + words;
  if (const std::string settings = SettingsFailure(printer); GetLastErrorPlace().empty() && !settings.empty()) {
    return settings;
  }
  return words.empty() ? what : what + ": " + words;
}

// Why the stream file could not be written: the driver's error when it
// names one, else a full disk when the file's disk has no room left.
std::string StreamWriteFailure(const std::string& path, DWORD lastError) {
  std::string reason = ErrorReason(lastError);
  struct statvfs disk {};
  const std::string folder = std::filesystem::absolute(path).parent_path().string();
  if (reason.empty() && statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0) {
    reason = std::strerror(ENOSPC);
  }
  return "cannot write " + path + (reason.empty() ? std::string() : ": " + reason);
}

}  // namespace

bool JobPrinterName(const LabelPrintOptions& options, WString* name, std::string* error) {
  *name = options.printer;
  if (!name->empty()) return true;
  WCHAR defaultName[MAX_PATH] = {};
  DWORD chars = MAX_PATH;
  if (!GetDefaultPrinterW(defaultName, &chars)) {
    // The profile that names it may be there and not be read (a failing
    // disc): that is no printer's absence.
    *error = GetLastError() == ERROR_EXTENDED_ERROR ? "cannot find the default printer: " + GetLastErrorPlace()
                                                    : UnlessSettingsFailed({}, "there is no default printer");
    return false;
  }
  *name = defaultName;
  return true;
}

bool PrintLabelJob(const LabelPrintOptions& options, const std::string& name, int pages, const PageDrawer& draw,
                   std::string* error) {
  WString printerName;
  if (!JobPrinterName(options, &printerName, error)) return false;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName.data(), &printer, nullptr)) {
    *error = UnlessSettingsFailed(Utf16ToUtf8(printerName), "no printer named " + Utf16ToUtf8(printerName));
    return false;
  }
  std::vector<BYTE> devMode;
  std::string port;
  const bool settings = JobDevMode(printer, Utf16ToUtf8(printerName), options, &devMode, &port, error);
  ClosePrinter(printer);
  if (!settings) return false;
  const bool toStream = !options.spoolStream.empty();
  FileReplacement streamFile;
  std::string streamWritten;
  if (toStream && (!CanWriteInto(options.spoolStream, error) ||
                   !BeginStreamFile(options.spoolStream, &streamFile, &streamWritten, error) ||
                   !AskForSpoolStream(Utf16ToUtf8(printerName), streamWritten, error))) {
    return false;
  }
  SetLastError(ERROR_SUCCESS);
  HDC dc = CreatePrinterDC(printerName.c_str(), reinterpret_cast<const DEVMODEW*>(devMode.data()));
  if (!dc) {
    // Why, as the driver told it, before the request's removal sets another.
    *error = PrinterFailure(Utf16ToUtf8(printerName),
                            "cannot print to " + Utf16ToUtf8(printerName) + " (its driver did not start)",
                            GetLastError());
    if (toStream) TakeBackSpoolStream();
    return false;
  }
  const WString document = Utf8ToUtf16(name);
  DOCINFOW doc{sizeof(DOCINFOW), document.c_str(), nullptr, nullptr, 0};
  // A printer call that fails keeps the system's reason and where it
  // happened (the drawing's failures say their own). A cancelled job is
  // told as that, whichever call saw it.
  DWORD printerError = ERROR_SUCCESS;
  bool badDriverValue = false;
  auto step = [&](const std::function<int()>& call, const std::string& what) {
    SetLastError(ERROR_SUCCESS);
    if (call() > 0) return true;
    printerError = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_GEN_FAILURE;
    badDriverValue = !GetLastErrorFileValue().file.empty();
    *error = IsCancel(printerError) ? CancelledInWords(port)
                                    : PrinterFailure(Utf16ToUtf8(printerName), what, printerError);
    return false;
  };
  bool ok = step([&] { return StartDocW(dc, &doc); }, "the printer refused the job");
  for (int page = 0; ok && page < pages; ++page) {
    const std::string refused = "the printer refused page " + std::to_string(page + 1);
    ok = step([&] { return StartPage(dc); }, refused) && draw(dc, page, error) &&
         step([&] { return EndPage(dc); }, refused);
  }
  if (ok) {
    ok = step([&] { return EndDoc(dc); }, "the job's data did not reach the printer's port " + port);
  } else {
    AbortDoc(dc);
  }
  DeleteDC(dc);
  if (!toStream) return ok;
  // A job that ended without taking the request was printed, not written
  // (a driver that knows no such request).
  if (TakeBackSpoolStream() && ok) {
    *error = "cannot write " + options.spoolStream + ": the printer's driver printed the job instead";
    return false;
  }
  // Half a stream is no stream: what was written goes with the temporary
  // file, and a failure to write it is told as that (a driver that could
  // not start says why).
  if (!ok && printerError != ERROR_SUCCESS && !badDriverValue) {
    *error = StreamWriteFailure(options.spoolStream, printerError);
  }
  return ok && CommitStreamFile(options.spoolStream, &streamFile, error);
}
