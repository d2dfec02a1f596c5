#include "platform/print/PortWriter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/print/PortLock.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/AtomicFile.h"

extern char** environ;

namespace {

// What was printed is the user's: a port file is theirs alone, whatever
// mode the file it replaces had (the umask may only take away from this).
constexpr mode_t kPortFileMode = 0600;

// Copies everything from one descriptor into another, counting in `taken`
// what was written, and telling `progress` (when there is one) every
// kProgressStep bytes and once more at the end.
DWORD Pump(int from, int to, const CPortWriter::Progress& progress, ULONGLONG* taken) {
  std::vector<char> chunk(65536);
  ULONGLONG told = 0;
  for (;;) {
    const ssize_t got = read(from, chunk.data(), chunk.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return WinErrorFromErrno(errno);
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, chunk.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return WinErrorFromErrno(errno);
      }
      done += put;
      *taken += static_cast<ULONGLONG>(put);
    }
    if (progress && *taken - told >= CPortWriter::kProgressStep) {
      told = *taken;
      progress(told);
    }
  }
  if (progress && *taken != told) progress(*taken);
  return ERROR_SUCCESS;
}

// The note of a data file, written just before the file made of it
// replaces a port file: that file's device and inode. (A command's note is
// empty: its process makes it as it starts.) One that cannot be written
// leaves the count alone to tell what the port took.
void NoteReplacement(const std::string& dataFile, const std::string& replacing) {
  struct stat info {};
  if (stat(replacing.c_str(), &info) != 0) return;
  ReplaceFileContents(CPortWriter::NotePath(dataFile),
                      std::to_string(info.st_dev) + " " + std::to_string(info.st_ino), kPrivateFileMode);
}

// A note of an earlier sending of the data file says nothing of this one.
void ForgetNote(const std::string& dataFile) { unlink(CPortWriter::NotePath(dataFile).c_str()); }

DWORD RunCommand(const std::string& commandLine, const std::string& dataFile, const CPortWriter::Progress& progress) {
  std::vector<std::string> words;
  std::istringstream split(commandLine);
  for (std::string word; split >> word;) words.push_back(word);
  if (words.empty()) return ERROR_UNKNOWN_PORT;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The command reads the spool file itself: once it runs it holds the
  // whole job, and reads on to its end even if this process goes, so the
  // job's record counts it all as taken from the start. Its process makes
  // the data file's note before it opens the data as its standard input and
  // becomes the command, so that a note is there whenever the command is,
  // even if this process ends before it is told.
  const std::string note = CPortWriter::NotePath(dataFile);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, note.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   kPrivateFileMode);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, dataFile.c_str(), O_RDONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    unlink(note.c_str());
    return WinErrorFromErrno(spawned);
  }
  struct stat data {};
  if (progress && stat(dataFile.c_str(), &data) == 0) progress(static_cast<ULONGLONG>(data.st_size));
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return WinErrorFromErrno(errno);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// Writes the data file into a device, a pipe or a file.
DWORD WriteInto(const std::string& dataFile, const std::string& target, const CPortWriter::Progress& progress) {
  ForgetNote(dataFile);
  const int from = open(dataFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return WinErrorFromErrno(errno);
  // A device or pipe takes the data as it comes. A file receives it whole
  // or not at all: the data goes to a temporary file beside it that
  // replaces it once complete, so a full disk leaves no half a job.
  struct stat info {};
  const bool stream = stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
  FileReplacement replacement;
  if (!stream) {
    if (const DWORD error = replacement.Begin(target, kPortFileMode, ReplacedFileMode::New); error != ERROR_SUCCESS) {
      close(from);
      return error;
    }
  }
  const std::string& written = stream ? target : replacement.TemporaryPath();
  const int to = open(written.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (to < 0) {
    const DWORD error = WinErrorFromErrno(errno);
    close(from);
    return error;
  }
  ULONGLONG taken = 0;
  DWORD error = Pump(from, to, stream ? progress : CPortWriter::Progress(), &taken);
  if (!stream && error == ERROR_SUCCESS && fsync(to) != 0) error = WinErrorFromErrno(errno);
  if (close(to) != 0 && error == ERROR_SUCCESS) error = WinErrorFromErrno(errno);
  close(from);
  if (error == ERROR_SUCCESS && !stream) {
    NoteReplacement(dataFile, replacement.TemporaryPath());
    error = replacement.Commit();
    if (error == ERROR_SUCCESS && progress) progress(taken);
  }
  return error;
}

// Sends the data file to a port of either kind once the port is the job's.
DWORD SendWhenFree(const std::string& target, bool command, const std::string& dataFile,
                   const CPortWriter::Sending& sending) {
  CPortLock port;
  const auto wanted = [&] { return !sending.wanted || sending.wanted(); };
  if (const DWORD error = port.Acquire(target, command, wanted); error != ERROR_SUCCESS) return error;
  if (!command) return WriteInto(dataFile, target, sending.progress);
  ForgetNote(dataFile);
  return RunCommand(target, dataFile, sending.progress);
}

}  // namespace

DWORD CPortWriter::CopyToFile(const std::string& dataFile, const std::string& target, const Sending& sending) {
  return SendWhenFree(target, false, dataFile, sending);
}

DWORD CPortWriter::Send(WStringView port, const std::string& dataFile, const Sending& sending) {
  std::vector<std::pair<WString, WString>> ports;
  if (const DWORD error = CPrinterStore::Ports(&ports); error != ERROR_SUCCESS) return error;
  for (const auto& [name, monitor] : ports) {
    if (!WStrEqualI(name, port)) continue;
    return SendWhenFree(Utf16ToUtf8(name), WStrEqualI(monitor, kCommandPortMonitor), dataFile, sending);
  }
  return ERROR_UNKNOWN_PORT;
}

std::string CPortWriter::NotePath(const std::string& dataFile) { return dataFile + ".port"; }

bool CPortWriter::Holds(const std::string& dataFile, const std::string& target) {
  const int note = open(NotePath(dataFile).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (note < 0) return false;
  char text[64] = {};
  const ssize_t got = read(note, text, sizeof(text) - 1);
  close(note);
  if (got == 0) return true;
  unsigned long long device = 0, inode = 0;
  struct stat info {};
  return got > 0 && std::sscanf(text, "%llu %llu", &device, &inode) == 2 && stat(target.c_str(), &info) == 0 &&
         S_ISREG(info.st_mode) && info.st_dev == device && info.st_ino == inode;
}
