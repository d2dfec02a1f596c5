#include "platform/print/PortWriter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/base/types/WinError.h"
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

DWORD RunCommand(const std::string& commandLine, int input, const CPortWriter::Progress& progress) {
  std::vector<std::string> words;
  std::istringstream split(commandLine);
  for (std::string word; split >> word;) words.push_back(word);
  if (words.empty()) return ERROR_UNKNOWN_PORT;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The command reads the spool file itself: once it runs it holds the
  // whole job, and reads on to its end even if this process goes, so the
  // job's record counts it all as taken from the start.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return WinErrorFromErrno(spawned);
  struct stat data {};
  if (progress && fstat(input, &data) == 0) progress(static_cast<ULONGLONG>(data.st_size));
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return WinErrorFromErrno(errno);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace

DWORD CPortWriter::CopyToFile(const std::string& dataFile, const std::string& target, const Progress& progress) {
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
  DWORD error = Pump(from, to, stream ? progress : Progress(), &taken);
  if (!stream && error == ERROR_SUCCESS && fsync(to) != 0) error = WinErrorFromErrno(errno);
  if (close(to) != 0 && error == ERROR_SUCCESS) error = WinErrorFromErrno(errno);
  close(from);
  if (error == ERROR_SUCCESS && !stream) {
    error = replacement.Commit();
    if (error == ERROR_SUCCESS && progress) progress(taken);
  }
  return error;
}

DWORD CPortWriter::Send(WStringView port, const std::string& dataFile, const Progress& progress) {
  std::vector<std::pair<WString, WString>> ports;
  if (const DWORD error = CPrinterStore::Ports(&ports); error != ERROR_SUCCESS) return error;
  for (const auto& [name, monitor] : ports) {
    if (!WStrEqualI(name, port)) continue;
    if (WStrEqualI(monitor, kCommandPortMonitor)) {
      const int input = open(dataFile.c_str(), O_RDONLY | O_CLOEXEC);
      if (input < 0) return WinErrorFromErrno(errno);
      const DWORD error = RunCommand(Utf16ToUtf8(name), input, progress);
      close(input);
      return error;
    }
    return CopyToFile(dataFile, Utf16ToUtf8(name), progress);
  }
  return ERROR_UNKNOWN_PORT;
}
