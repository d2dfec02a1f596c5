#include "platform/print/PrintJobStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/base/runtime/Time.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/JobInfo.h"
#include "platform/print/PortWriter.h"
#include "platform/print/PrintKey.h"
#include "platform/print/PrinterStore.h"
#include "platform/system/files/SharedLockFile.h"
#include "platform/system/kernelobjects/SharedMemoryName.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"
#include "platform/system/registry/RegistryKeySnapshot.h"

namespace {

constexpr WCHAR kNextJobId[] = u"Next Job Id";
constexpr WCHAR kBytesSent[] = u"Bytes Sent";
constexpr WCHAR kPortTaking[] = u"Port Taking";
constexpr WCHAR kOwnerLife[] = u"Owner Life";

// Job ids are handed out, and the spool folder swept of the files no job
// names, under one lock that every process printing on the machine root
// takes, whichever user's (as a port's lock is): held only while the
// counter is read and advanced, or the folder swept. A process that died
// holding it lets go of it with its end.
class CJobIdLock {
 public:
  // How long the lock is waited for, and how often it is looked at.
  static constexpr DWORD kWaitMs = 10000;
  static constexpr DWORD kStepMs = 20;

  CJobIdLock() {
    const ULONGLONG until = GetTickCount64() + kWaitMs;
    m_failure = m_file.Take(CPrintJobStore::JobIdLockPath(), "the print system's job number lock", kStepMs,
                            [until] { return GetTickCount64() < until; }, &m_place);
    if (m_failure == ERROR_CANCELLED) {
      m_failure = ERROR_TIMEOUT;
      m_place = std::to_string(kWaitMs / 1000) +
                " s for a job number while another process held the print system's job numbers";
    }
  }
  CJobIdLock(const CJobIdLock&) = delete;
  CJobIdLock& operator=(const CJobIdLock&) = delete;
  bool Held() const { return m_failure == ERROR_SUCCESS; }
  // Why it is not held, with the failure's place: ERROR_TIMEOUT with what
  // it waited for, or why the lock file could not be made or used (no room
  // for it in the shared-object folder, a name there that is no plain file).
  DWORD Failure(std::string* place) const {
    *place = m_place;
    return m_failure;
  }

 private:
  CSharedLockFile m_file;
  DWORD m_failure = ERROR_SUCCESS;
  std::string m_place;
};

// Ids tried past one whose spool file exists (left by a job of another
// user's count, or of a store restored from a copy) before giving up.
constexpr int kIdAttempts = 1000;

WString JobsKey(WStringView printer) { return CPrinterStore::PrinterKeyPath(printer) + u"\\Jobs"; }
WString JobKey(WStringView printer, DWORD id) { return JobsKey(printer) + u"\\" + Utf8ToUtf16(std::to_string(id)); }

std::vector<BYTE> TimeBytes(const SYSTEMTIME& time) {
  const WORD fields[] = {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
                         time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
  std::vector<BYTE> bytes;
  for (WORD field : fields) {
    bytes.push_back(static_cast<BYTE>(field));
    bytes.push_back(static_cast<BYTE>(field >> 8));
  }
  return bytes;
}

SYSTEMTIME TimeFromBytes(const std::vector<BYTE>& bytes) {
  SYSTEMTIME time{};
  if (bytes.size() != 16) return time;
  WORD* fields[] = {&time.wYear, &time.wMonth,  &time.wDayOfWeek, &time.wDay,
                    &time.wHour, &time.wMinute, &time.wSecond,    &time.wMilliseconds};
  for (std::size_t i = 0; i < 8; ++i) *fields[i] = static_cast<WORD>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return time;
}

DWORD WriteJob(const CPrintKey& key, const JobRecord& job) {
  const std::pair<const char16_t*, const WString*> strings[] = {
      {u"Document", &job.document}, {u"Output File", &job.outputFile}, {u"Datatype", &job.datatype},
      {u"User", &job.user},         {u"Machine", &job.machine},        {u"Status Text", &job.statusText}};
  for (const auto& [name, value] : strings) {
    if (const DWORD error = key.SetString(name, *value); error != ERROR_SUCCESS) return error;
  }
  const std::pair<const char16_t*, DWORD> numbers[] = {{u"Status", job.status},
                                                       {u"Priority", job.priority},
                                                       {u"Total Pages", job.totalPages},
                                                       {u"Pages Printed", job.pagesPrinted},
                                                       {u"Size", job.size},
                                                       {kBytesSent, job.bytesSent},
                                                       {kPortTaking, job.portTaking ? 1u : 0u}};
  for (const auto& [name, value] : numbers) {
    if (const DWORD error = key.SetNumber(name, value); error != ERROR_SUCCESS) return error;
  }
  if (const DWORD error = key.SetString(kOwnerLife, Utf8ToUtf16(job.owner.Text())); error != ERROR_SUCCESS) {
    return error;
  }
  return key.Set(u"Submitted", REG_BINARY, TimeBytes(job.submitted));
}

// The job's process by its life; none (an empty key) for a job of a store
// written before jobs named their process so.
ProcessLife OwnerOf(const CRegistryKeySnapshot& key) {
  ProcessLife owner;
  ProcessLife::FromText(Utf16ToUtf8(key.String(kOwnerLife)), &owner);
  return owner;
}

// The printer's job ids as the table lists them, in no particular order.
std::vector<DWORD> StoredIds(WStringView printer) {
  std::vector<DWORD> ids;
  CPrintKey key;
  if (key.Open(JobsKey(printer), KEY_READ) != ERROR_SUCCESS) return ids;
  std::vector<WString> names;
  key.SubKeys(&names);
  for (const WString& name : names) {
    const DWORD id = static_cast<DWORD>(std::strtoul(Utf16ToUtf8(name).c_str(), nullptr, 10));
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

std::string SpoolFileName(DWORD id) {
  char name[32];
  std::snprintf(name, sizeof(name), "%05u.SPL", static_cast<unsigned>(id));
  return name;
}

// The job id whose spool file, or whose spool file's note of what its port
// holds (CPortWriter::NotePath), has this name, or 0 for any other name.
DWORD SpoolFileId(std::string_view name) {
  constexpr std::string_view kSuffix = ".SPL";
  constexpr std::size_t kMostDigits = 10;
  const std::size_t end = name.find(kSuffix);
  if (end == std::string_view::npos || end == 0 || end > kMostDigits) return 0;
  ULONGLONG id = 0;
  for (char digit : name.substr(0, end)) {
    if (!std::isdigit(static_cast<unsigned char>(digit))) return 0;
    id = id * 10 + static_cast<ULONGLONG>(digit - '0');
  }
  if (id == 0 || id > 0xFFFFFFFFu) return 0;
  const std::string spoolFile = SpoolFileName(static_cast<DWORD>(id));
  return name == spoolFile || name == CPortWriter::NotePath(spoolFile) ? static_cast<DWORD>(id) : 0;
}

// The print system's log is one file that the processes of every user
// who prints on the machine add lines to, whichever of them makes it. Root
// hands the log it makes to the owner and group of the folder it lies in
// (as the printer settings' database does with the files it makes beside
// itself), so that the user the machine was given to can write it; and
// where the folder lets its group add files (a machine shared through a
// group), the folder's group may write it too. Never everyone: no user may
// rewrite the lines of another. Its mode is set as it is made, whatever the
// umask of the process that happens to make it; every line is appended.
// Another user may own the folder: the log is opened without following a
// link, and only a plain file is written.
constexpr mode_t kLogMode = 0644;
// What OpenLog answers for a name that is no plain file (a link, a pipe).
constexpr int kNotAPlainFile = -1;

// Gives the log this process has just made in `folder` its owner, group
// and mode. Where the system refuses them, the log keeps what it was made
// with: its lines are written all the same, and a user who may not write
// it then says so.
void SetUpNewLog(int log, const struct stat& folder) {
  if (geteuid() == 0 && fchown(log, folder.st_uid, folder.st_gid) != 0) return;
  struct stat made {};
  if (fstat(log, &made) != 0) return;
  const mode_t groupWrite = made.st_gid == folder.st_gid ? folder.st_mode & S_IWGRP : 0;
  fchmod(log, kLogMode | groupWrite);
}

// Opens the log for appending, making it when it is not there: 0,
// kNotAPlainFile, or the errno value of what failed.
int OpenLog(const std::string& path, int* log) {
  for (;;) {
    int opened = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0 && errno == ENOENT) {
      struct stat folder {};
      if (stat(path.substr(0, path.find_last_of('/')).c_str(), &folder) != 0) return errno;
      opened = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLogMode);
      if (opened < 0 && errno == EEXIST) continue;  // another process made it this moment
      if (opened >= 0) SetUpNewLog(opened, folder);
    }
    if (opened < 0) return errno == ELOOP ? kNotAPlainFile : errno;
    struct stat info {};
    if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(opened);
      return kNotAPlainFile;
    }
    *log = opened;
    return 0;
  }
}

// The first line of the log that this process could not write since it
// was last asked, in words.
std::mutex g_logFailureLock;
std::string g_logFailure;

// Appends a line to the print system's log, after the time, in one write
// so that the lines of processes cleaning up at once never mix. A name in
// it is the printing program's to choose: it never starts a line. A line
// that cannot be written is kept in words for the program to tell
// (CPrintJobStore::TakeLogFailure): the job goes all the same.
void Log(const std::string& text) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  std::string line = stamp + text;
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  line += '\n';
  const std::string path = CPrinterStore::LogPath();
  int log = -1;
  int error = OpenLog(path, &log);
  if (error == 0) {
    const ssize_t written = write(log, line.data(), line.size());
    error = written < 0 ? errno : static_cast<std::size_t>(written) != line.size() ? ENOSPC : 0;
    if (close(log) != 0 && error == 0) error = errno;
  }
  if (error == 0) return;
  const std::lock_guard guard(g_logFailureLock);
  if (g_logFailure.empty()) {
    g_logFailure = "cannot write the print log " + path + ": " +
                   (error == kNotAPlainFile ? std::string("not a plain file") : std::string(std::strerror(error)));
  }
}

// A job as the log names it: its id, document, user and printer.
std::string JobInWords(const JobRecord& job) {
  return std::to_string(job.id) + " \"" + Utf16ToUtf8(job.document) + "\" of " + Utf16ToUtf8(job.user) + " on \"" +
         Utf16ToUtf8(job.printer) + "\"";
}

// What the port had taken of a job as last counted: "N of its SIZE bytes".
std::string TakenOfSize(const JobRecord& job) {
  return std::to_string(job.bytesSent) + " of its " + std::to_string(job.size) + " bytes";
}

// Names a cancelled job in the log, with what its port had taken of it.
void LogCancelled(const JobRecord& job) {
  Log("cancelled job " + JobInWords(job) + ": " +
      (job.bytesSent == 0 ? "none of it went to the port" : "the port had taken " + TakenOfSize(job)));
}

// Whether the job failed as it was spooled: its driver set it in error,
// with why as its status text, before it let it go.
bool FailedAsSpooled(const JobRecord& job) {
  return (job.status & JOB_STATUS_SPOOLING) && (job.status & JOB_STATUS_ERROR);
}

// Names a job that failed as it was spooled in the log, with why.
void LogFailed(const JobRecord& job) {
  const std::string why = job.statusText.empty() ? std::string() : Utf16ToUtf8(job.statusText) + "; ";
  Log("failed job " + JobInWords(job) + ": " + why + "none of it went to the port");
}

// The job ids of every printer's table.
std::set<DWORD> AllStoredIds() {
  std::vector<WString> printers;
  CPrinterStore::PrinterNames(&printers);
  std::set<DWORD> ids;
  for (const WString& printer : printers) {
    for (DWORD id : StoredIds(printer)) ids.insert(id);
  }
  return ids;
}

// Removes the spool files that no job of any printer names and that no
// process is making: what a process killed between making a job's spool
// file and recording the job left behind, each named in the log. A process
// making a spool file makes it under the job id lock and holds it locked
// (flock) from then until the job's record is written. So a file that this
// process can lock while it holds the job id lock has no maker left, and if
// its job is still not recorded once the file is locked, it never will be.
// The notes of spool files (a job removed while it was being sent) go the
// same way, unnamed: they are no jobs.
void RemoveOrphanSpoolFiles() {
  const std::string folderPath = CPrinterStore::SpoolDirectory();
  std::vector<std::pair<std::string, DWORD>> unnamed;
  if (DIR* folder = opendir(folderPath.c_str())) {
    while (const dirent* entry = readdir(folder)) {
      if (const DWORD id = SpoolFileId(entry->d_name)) unnamed.emplace_back(entry->d_name, id);
    }
    closedir(folder);
  }
  if (unnamed.empty()) return;
  std::set<DWORD> stored = AllStoredIds();
  std::erase_if(unnamed, [&](const auto& file) { return stored.count(file.second) != 0; });
  if (unnamed.empty()) return;
  const CJobIdLock lock;
  if (!lock.Held()) return;
  struct Locked {
    std::string path;
    DWORD id;
    int file;
    off_t size;
  };
  std::vector<Locked> locked;
  for (const auto& [name, id] : unnamed) {
    // Only regular files: never a link, a folder or a pipe of that name.
    const std::string path = folderPath + "/" + name;
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) continue;
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || flock(file, LOCK_EX | LOCK_NB) != 0) {
      close(file);
      continue;
    }
    locked.push_back({path, id, file, info.st_size});
  }
  stored = AllStoredIds();
  for (const Locked& file : locked) {
    if (stored.count(file.id) == 0 && unlink(file.path.c_str()) == 0 &&
        file.path == CPrintJobStore::SpoolFilePath(file.id)) {
      Log("dropped job " + std::to_string(file.id) +
          ": its process ended before it recorded the job (its spool file held " + std::to_string(file.size) +
          " bytes)");
    }
    close(file.file);
  }
}

// The spool file of a job being added, held locked until the job's record
// is written (see RemoveOrphanSpoolFiles).
class CSpoolFileHold {
 public:
  CSpoolFileHold() = default;
  ~CSpoolFileHold() {
    if (m_file >= 0) close(m_file);
  }
  CSpoolFileHold(const CSpoolFileHold&) = delete;
  CSpoolFileHold& operator=(const CSpoolFileHold&) = delete;
  // Makes the file new, never opening one that exists, and locks it:
  // ERROR_SUCCESS, ERROR_FILE_EXISTS for a file already there, or what
  // failed with its place (StepFailure: the step, the file and why).
  DWORD Make(const std::string& path, std::string* place) {
    const std::string folder = CPrinterStore::SpoolDirectory();
    m_file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_file < 0 && errno == EEXIST) return ERROR_FILE_EXISTS;
    if (m_file < 0) return StepFailure(errno, "cannot make the spool file " + path, folder, place);
    // Nobody else can hold a file made this moment under the job id lock.
    if (flock(m_file, LOCK_EX | LOCK_NB) == 0) return ERROR_SUCCESS;
    const int error = errno;
    unlink(path.c_str());
    close(m_file);
    m_file = -1;
    return StepFailure(error, "cannot lock the spool file " + path, folder, place);
  }

 private:
  int m_file = -1;
};

// Appends the bytes to the job's spool file; what failed with its place
// (StepFailure: the step, the file and why; a full disk with the spool
// folder).
DWORD AppendToSpoolFile(DWORD id, const void* data, DWORD bytes, std::string* place) {
  const std::string path = CPrintJobStore::SpoolFilePath(id);
  const std::string folder = CPrinterStore::SpoolDirectory();
  const int spool = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  // A spool file gone is told by its job (a cancel takes the file).
  if (spool < 0 && errno == ENOENT) return ERROR_FILE_NOT_FOUND;
  if (spool < 0) return StepFailure(errno, "cannot open the spool file " + path, folder, place);
  const auto* at = static_cast<const BYTE*>(data);
  for (DWORD done = 0; done < bytes;) {
    const ssize_t put = write(spool, at + done, bytes - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      close(spool);
      return StepFailure(error, "cannot write the spool file " + path, folder, place);
    }
    done += static_cast<DWORD>(put);
  }
  if (close(spool) == 0) return ERROR_SUCCESS;
  return StepFailure(errno, "cannot write the spool file " + path, folder, place);
}

// A failure of the record of a job of `printer` that the print system's
// settings failed (their file could not be written or read), told whole
// as that, with the printer, the file and why, so that it is never taken
// for one of another place (the spool folder, the port); any other failure
// as it is.
DWORD StoreFailure(DWORD error, const WString& printer, std::string* place) {
  if (error == ERROR_SUCCESS) return error;
  const std::string settings =
      RegistryHiveFailureInWords(HKEY_LOCAL_MACHINE, "the settings of the printer " + Utf16ToUtf8(printer));
  if (settings.empty()) return error;
  *place = settings;
  return ERROR_EXTENDED_ERROR;
}

}  // namespace

std::string CPrintJobStore::JobIdLockPath() {
  return std::string(kSharedObjectFolder) + "/kavelo-jobids." + MachineScope();
}

std::string CPrintJobStore::SpoolFilePath(DWORD id) {
  return CPrinterStore::SpoolDirectory() + "/" + SpoolFileName(id);
}

DWORD CPrintJobStore::Add(JobRecord* job, std::string* place) {
  // A new job is where printing starts: what killed jobs left is cleared
  // first, their queue entries and spool files, and the shared objects
  // through which their processes talked.
  RemoveAbandoned();
  RemoveAbandonedNamedObjects();
  ProcessLife::RemoveEnded();
  DWORD lifeError = ERROR_SUCCESS;
  const ProcessLife owner = ProcessLife::Own(&lifeError, place);
  if (owner.key.empty()) return lifeError;
  DWORD id = 0;
  CSpoolFileHold spool;
  {
    const CJobIdLock lock;
    if (!lock.Held()) return lock.Failure(place);
    CPrintKey root;
    if (const DWORD error = root.Create(CPrinterStore::RootKeyPath()); error != ERROR_SUCCESS) return error;
    DWORD next = std::max<DWORD>(root.Number(kNextJobId, 1), 1);
    for (int attempt = 0; id == 0; ++attempt) {
      if (attempt == kIdAttempts) return ERROR_FILE_EXISTS;
      const DWORD tried = next;
      next = next + 1 == 0 ? 1 : next + 1;
      // The counter moves past a number before a spool file is made with
      // it: a process killed in between leaves the number unused, never
      // a file that the next look at the queue drops while the counter
      // still offers its number.
      if (const DWORD error = root.SetNumber(kNextJobId, next); error != ERROR_SUCCESS) return error;
      if (const DWORD error = spool.Make(SpoolFilePath(tried), place); error == ERROR_SUCCESS) {
        id = tried;
      } else if (error != ERROR_FILE_EXISTS) {
        return error;
      }
    }
  }
  job->id = id;
  job->owner = owner;
  // The record appears whole: a process clearing abandoned jobs must never
  // see this one spooling without its owner, or it would take it for an
  // older store's and leave it for good.
  const LSTATUS error = RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
    CPrintKey key;
    const DWORD created = key.Create(JobKey(job->printer, id));
    return static_cast<LSTATUS>(created == ERROR_SUCCESS ? WriteJob(key, *job) : created);
  });
  if (error != ERROR_SUCCESS) std::remove(SpoolFilePath(id).c_str());
  return static_cast<DWORD>(error);
}

DWORD CPrintJobStore::Get(WStringView printer, DWORD id, JobRecord* job) {
  CRegistryKeySnapshot key;
  if (key.Read(HKEY_LOCAL_MACHINE, JobKey(printer, id).c_str()) != ERROR_SUCCESS) return ERROR_INVALID_PARAMETER;
  job->id = id;
  job->printer = WString(printer);
  job->document = key.String(u"Document");
  job->outputFile = key.String(u"Output File");
  job->datatype = key.String(u"Datatype");
  job->user = key.String(u"User");
  job->machine = key.String(u"Machine");
  job->statusText = key.String(u"Status Text");
  job->status = key.Number(u"Status", 0);
  job->priority = key.Number(u"Priority", DEF_PRIORITY);
  job->totalPages = key.Number(u"Total Pages", 0);
  job->pagesPrinted = key.Number(u"Pages Printed", 0);
  job->size = key.Number(u"Size", 0);
  job->bytesSent = key.Number(kBytesSent, 0);
  job->portTaking = key.Number(kPortTaking, 0) != 0;
  DWORD type = 0;
  std::vector<BYTE> submitted;
  if (key.Raw(u"Submitted", &type, &submitted) == ERROR_SUCCESS) job->submitted = TimeFromBytes(submitted);
  job->owner = OwnerOf(key);
  return ERROR_SUCCESS;
}

DWORD CPrintJobStore::Put(const JobRecord& job) {
  return static_cast<DWORD>(RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
    CPrintKey key;
    const bool opened = key.Open(JobKey(job.printer, job.id), KEY_ALL_ACCESS) == ERROR_SUCCESS;
    return static_cast<LSTATUS>(opened ? WriteJob(key, job) : ERROR_INVALID_PARAMETER);
  }));
}

DWORD CPrintJobStore::Remove(WStringView printer, DWORD id) { return Take(printer, id, nullptr); }

DWORD CPrintJobStore::Cancel(WStringView printer, DWORD id) {
  JobRecord job;
  if (const DWORD error = Take(printer, id, &job); error != ERROR_SUCCESS) return error;
  // A job being sent tells its cancel itself, with what its port took
  // (Send); a job printed and kept is only taken off the list.
  const bool sending = (job.status & JOB_STATUS_PRINTING) && job.owner.IsRunning();
  if (FailedAsSpooled(job)) {
    LogFailed(job);
  } else if (!sending && !(job.status & JOB_STATUS_PRINTED)) {
    LogCancelled(job);
  }
  return ERROR_SUCCESS;
}

DWORD CPrintJobStore::Take(WStringView printer, DWORD id, JobRecord* job) {
  // The files go inside the write that removes the record, so that a
  // process that finds a file of the job gone and then asks about the job
  // (Recorded) hears that the job was removed.
  const LSTATUS error = RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
    if (job && Get(printer, id, job) != ERROR_SUCCESS) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    std::remove(SpoolFilePath(id).c_str());
    std::remove(CPortWriter::NotePath(SpoolFilePath(id)).c_str());
    return static_cast<LSTATUS>(RegDeleteTreeW(HKEY_LOCAL_MACHINE, JobKey(printer, id).c_str()));
  });
  return error == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_PARAMETER : static_cast<DWORD>(error);
}

bool CPrintJobStore::Recorded(const JobRecord& job) {
  const LSTATUS looked = RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
    CPrintKey record;
    return static_cast<LSTATUS>(record.Open(JobKey(job.printer, job.id), KEY_READ));
  });
  return looked != ERROR_FILE_NOT_FOUND;
}

std::string CPrintJobStore::TakeLogFailure() {
  const std::lock_guard guard(g_logFailureLock);
  return std::exchange(g_logFailure, std::string());
}

DWORD CPrintJobStore::Ids(WStringView printer, std::vector<DWORD>* ids) {
  RemoveAbandoned();
  *ids = StoredIds(printer);
  std::sort(ids->begin(), ids->end());
  return ERROR_SUCCESS;
}

void CPrintJobStore::RemoveAbandoned() {
  std::vector<WString> printers;
  CPrinterStore::PrinterNames(&printers);
  for (const WString& printer : printers) {
    for (DWORD id : StoredIds(printer)) {
      JobRecord job;
      if (Get(printer, id, &job) != ERROR_SUCCESS) continue;
      const bool spooling = job.status & JOB_STATUS_SPOOLING;
      const bool unsent = !spooling && (job.status & (JOB_STATUS_PRINTING | JOB_STATUS_ERROR)) &&
                          !(job.status & (JOB_STATUS_PAUSED | JOB_STATUS_PRINTED));
      if (!spooling && !unsent) continue;
      // A job of a store written before jobs named their process by its
      // life has no owner to ask about: it is left alone.
      if (job.owner.key.empty() || job.owner.IsRunning()) continue;
      // What the port holds of a job being sent is told by the note its
      // sending left, which goes with the job.
      bool held = false;
      if (job.status & JOB_STATUS_PRINTING) {
        PrinterRecord record;
        const WString target = !job.outputFile.empty()                                        ? job.outputFile
                               : CPrinterStore::GetPrinter(printer, &record) == ERROR_SUCCESS ? record.port
                                                                                              : WString();
        held = CPortWriter::Holds(SpoolFilePath(id), Utf16ToUtf8(target));
      }
      if (Remove(printer, id) == ERROR_SUCCESS) LogRemoved(job, held);
    }
  }
  RemoveOrphanSpoolFiles();
}

void CPrintJobStore::LogRemoved(const JobRecord& job, bool held) {
  const std::string size = std::to_string(job.size);
  // What the port had taken is known as of the last count: it may have
  // taken more before the process ended, never less; and all of it when
  // the port holds the job by the note of its sending.
  const bool failed = job.status & JOB_STATUS_ERROR;
  const bool spooling = job.status & JOB_STATUS_SPOOLING;
  const bool delivered = !failed && !spooling && (held || job.bytesSent >= job.size);
  std::string why;
  if (failed) {
    why = "its data could not be delivered" +
          (job.statusText.empty() ? std::string() : " (" + Utf16ToUtf8(job.statusText) + ")") +
          " and its process has ended";
  } else if (spooling) {
    why = "its process ended while it was being spooled (" + size + " bytes so far); none of it went to the port";
  } else if (delivered) {
    why = "its process ended after the port had taken all " + size + " bytes; removed from the queue";
  } else if (!job.portTaking) {
    why = "its process ended before its port took any of it";
  } else {
    why = "its process ended while sending it to the port, " +
          (job.bytesSent == 0 ? "before the port had taken all of its " + size + " bytes"
                              : "after the port had taken at least " + TakenOfSize(job));
  }
  Log(std::string(delivered ? "job " : "dropped job ") + JobInWords(job) + ": " + why);
}

DWORD CPrintJobStore::Append(JobRecord* job, const void* data, DWORD bytes, std::string* place) {
  place->clear();
  DWORD error = AppendToSpoolFile(job->id, data, bytes, place);
  if (error == ERROR_SUCCESS) {
    job->size += bytes;
    error = StoreFailure(Put(*job), job->printer, place);
  }
  // A cancel takes the job's spool file with its record: what failed for
  // that (the file gone, the record gone) is the cancel.
  return error == ERROR_SUCCESS || Recorded(*job) ? error : ERROR_PRINT_CANCELLED;
}

DWORD CPrintJobStore::Despool(JobRecord* job, std::string* place) {
  PrinterRecord printer;
  if (const DWORD error = CPrinterStore::GetPrinter(job->printer, &printer); error != ERROR_SUCCESS) return error;
  const WString& target = job->outputFile.empty() ? printer.port : job->outputFile;
  *place = Utf16ToUtf8(target);
  // A job whose data reached the printer another way (its driver delivered
  // it itself and said so, JOB_CONTROL_SENT_TO_PRINTER) sends nothing: its
  // port keeps what it had.
  const bool sent = !(job->status & JOB_STATUS_COMPLETE);
  DWORD error = sent ? Send(job, target, place) : ERROR_SUCCESS;
  if (error == ERROR_SUCCESS) {
    job->status |= JOB_STATUS_PRINTED;
    job->pagesPrinted = job->totalPages;
    error = printer.attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS ? Put(*job) : Remove(job->printer, job->id);
    // A cancel that came once the port had the job took its record: the
    // job was cancelled, as late as that, and is told so with what the
    // port had taken of it (all of it), by this process when the canceller
    // saw it being sent.
    if (error == ERROR_INVALID_PARAMETER) {
      error = ERROR_PRINT_CANCELLED;
      if (sent) LogCancelled(*job);
    } else {
      error = StoreFailure(error, job->printer, place);
    }
  }
  if (error == ERROR_PRINT_CANCELLED) *place = job->bytesSent == 0 ? std::string() : TakenOfSize(*job);
  return error;
}

DWORD CPrintJobStore::Send(JobRecord* job, const WString& target, std::string* place) {
  job->status = (job->status & ~(JOB_STATUS_ERROR | JOB_STATUS_RESTART)) | JOB_STATUS_PRINTING;
  job->bytesSent = 0;
  job->portTaking = false;
  // A job cancelled before it is sent has no record to write into: its
  // canceller saw it unsent and told its cancel.
  if (Put(*job) == ERROR_INVALID_PARAMETER) return ERROR_PRINT_CANCELLED;
  const std::string spool = SpoolFilePath(job->id);
  const WString key = JobKey(job->printer, job->id);
  CPortWriter::Sending sending;
  // Only the count is written as the data goes: whatever else another
  // process changes in the record meanwhile stays, and a job cancelled
  // meanwhile has no record to write into.
  sending.progress = [job, &key](ULONGLONG taken) {
    job->bytesSent = static_cast<DWORD>(taken);
    job->portTaking = true;
    RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
      CPrintKey record;
      DWORD error = record.Open(key, KEY_ALL_ACCESS);
      if (error == ERROR_SUCCESS) error = record.SetNumber(kBytesSent, job->bytesSent);
      if (error == ERROR_SUCCESS) error = record.SetNumber(kPortTaking, 1);
      return static_cast<LSTATUS>(error);
    });
  };
  // A cancel removes the job's record: the job is wanted while it is there.
  sending.wanted = [&key] {
    CPrintKey record;
    return record.Open(key, KEY_READ) == ERROR_SUCCESS;
  };
  // The look at the record and the step that gives the port the whole job
  // are one write of the registry, which a cancel's removal of the record
  // comes before or after, never between.
  sending.deliverIfWanted = [&key](const std::function<DWORD()>& deliver) {
    std::optional<DWORD> delivered;  // once the step has run
    const LSTATUS looked = RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
      CPrintKey record;
      if (record.Open(key, KEY_READ) != ERROR_SUCCESS) return static_cast<LSTATUS>(ERROR_PRINT_CANCELLED);
      delivered = deliver();
      return static_cast<LSTATUS>(*delivered);
    });
    // Once the step has run, the port has what it gave, whatever became of
    // the registry's write.
    return delivered ? *delivered : static_cast<DWORD>(looked);
  };
  DWORD error = job->outputFile.empty() ? CPortWriter::Send(target, spool, sending, place)
                                        : CPortWriter::CopyToFile(spool, Utf16ToUtf8(target), sending, place);
  job->status &= ~JOB_STATUS_PRINTING;
  if (error != ERROR_SUCCESS && error != ERROR_PRINT_CANCELLED) {
    job->status |= JOB_STATUS_ERROR;
    job->statusText = u"The data could not be sent to the port.";
    // A cancel takes the spool file with the record: a job that has no
    // record left to take its failure (its data gone as it was opened) was
    // cancelled.
    if (Put(*job) == ERROR_INVALID_PARAMETER) error = ERROR_PRINT_CANCELLED;
  }
  if (error == ERROR_PRINT_CANCELLED) LogCancelled(*job);
  return error;
}
