#include "platform/print/PortWriter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/base/runtime/Time.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PortLock.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/AtomicFile.h"

extern char** environ;

namespace {

using Sending = CPortWriter::Sending;

// What was printed is the user's: a port file is theirs alone, whatever
// mode the file it replaces had (the umask may only take away from this).
constexpr mode_t kPortFileMode = 0600;

bool Wanted(const Sending& sending) { return !sending.wanted || sending.wanted(); }

void Tell(const Sending& sending, ULONGLONG taken) {
  if (sending.progress) sending.progress(taken);
}

DWORD DeliverIfWanted(const Sending& sending, const std::function<DWORD()>& deliver) {
  if (sending.deliverIfWanted) return sending.deliverIfWanted(deliver);
  return Wanted(sending) ? deliver() : ERROR_PRINT_CANCELLED;
}

// A write into a pipe whose reader has gone fails with EPIPE, and raises
// SIGPIPE at the writing thread, whose default ends the whole process (a
// program's unsaved work with it), unless something in the program has
// happened to set the signal aside. While a job's data goes out the
// signal waits in this thread, and one that a write of the job raised is
// taken before the thread lets the signal through again; the failed write
// tells the job what became of it.
class BrokenPipeHeld {
 public:
  BrokenPipeHeld() {
    sigemptyset(&m_brokenPipe);
    sigaddset(&m_brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &m_brokenPipe, &m_before);
    m_raisedBefore = Raised();
  }
  ~BrokenPipeHeld() {
    if (!m_raisedBefore && Raised()) {
      const timespec none{};
      while (sigtimedwait(&m_brokenPipe, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
  }
  BrokenPipeHeld(const BrokenPipeHeld&) = delete;
  BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

 private:
  static bool Raised() {
    sigset_t raised;
    sigpending(&raised);
    return sigismember(&raised, SIGPIPE) == 1;
  }

  sigset_t m_brokenPipe{};
  sigset_t m_before{};
  bool m_raisedBefore = false;
};

// Waits until a port opened without blocking (a pipe) takes data again, as
// long as the job is wanted: a reader that stops reading holds the job no
// longer than the job's own life. 0, ECANCELED for a job no longer wanted,
// or the errno value of the wait.
int AwaitRoom(int to, const Sending& sending) {
  for (;;) {
    pollfd port{to, POLLOUT, 0};
    const int ready = poll(&port, 1, static_cast<int>(CPortLock::kWaitStepMs));
    // Room, or a reader gone: the next write says which.
    if (ready > 0) return 0;
    if (ready < 0 && errno != EINTR) return errno;
    if (!Wanted(sending)) return ECANCELED;
  }
}

// How a copy of the job's data ended: 0, ECANCELED for a job no longer
// wanted, or the errno value of the read (of the data file) or write (into
// the port) that failed.
struct Pumped {
  int error = 0;
  bool reading = false;
};

// Copies everything from one descriptor into another, counting in `taken`
// what was written. A job no longer wanted stops before its next piece. A
// stream (a device or pipe) has taken what was written: the job is told
// every kProgressStep bytes and once more at the end, however it ends.
Pumped Pump(int from, int to, const Sending& sending, bool stream, ULONGLONG* taken) {
  std::vector<char> chunk(65536);
  ULONGLONG told = 0;
  Pumped pumped;
  while (pumped.error == 0) {
    const ssize_t got = read(from, chunk.data(), chunk.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno != EINTR) pumped = {errno, true};
      continue;
    }
    if (!Wanted(sending)) {
      pumped.error = ECANCELED;
      break;
    }
    for (ssize_t done = 0; done < got && pumped.error == 0;) {
      const ssize_t put = write(to, chunk.data() + done, static_cast<std::size_t>(got - done));
      if (put >= 0) {
        done += put;
        *taken += static_cast<ULONGLONG>(put);
      } else if (errno == EAGAIN) {
        pumped.error = AwaitRoom(to, sending);
      } else if (errno != EINTR) {
        pumped.error = errno;
      }
    }
    if (stream && *taken - told >= CPortWriter::kProgressStep) {
      told = *taken;
      Tell(sending, told);
    }
  }
  if (stream && *taken != told) Tell(sending, *taken);
  return pumped;
}

// Opens a device or a pipe for the job's data. A pipe is opened without
// blocking: while nobody reads it, the job waits for its port, looking
// every step whether it is still wanted, where an open would have held the
// sending process for ever. 0, ECANCELED, or the errno value of the open.
int OpenStream(const std::string& target, bool pipe, const Sending& sending, int* to) {
  for (;;) {
    *to = open(target.c_str(), O_WRONLY | O_CLOEXEC | (pipe ? O_NONBLOCK : 0));
    if (*to >= 0) return 0;
    if (errno == EINTR) continue;
    if (!pipe || errno != ENXIO) return errno;
    if (!Wanted(sending)) return ECANCELED;
    Sleep(CPortLock::kWaitStepMs);
  }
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

DWORD RunCommand(const std::string& commandLine, const std::string& dataFile, const Sending& sending) {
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
  pid_t child = 0;
  const DWORD started = DeliverIfWanted(sending, [&] {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, note.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     kPrivateFileMode);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, dataFile.c_str(), O_RDONLY, 0);
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) return static_cast<DWORD>(ERROR_SUCCESS);
    unlink(note.c_str());
    return WinErrorFromErrno(spawned);
  });
  if (started != ERROR_SUCCESS) return started;
  struct stat data {};
  if (stat(dataFile.c_str(), &data) == 0) Tell(sending, static_cast<ULONGLONG>(data.st_size));
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return WinErrorFromErrno(errno);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// Writes the data file into a device, a pipe or a file. A failure says
// what failed, on which file, and the system's reason, in `place`
// (StepFailure; a full disk with the port as its place): a stream that
// failed after it took some of the job says how much.
DWORD WriteInto(const std::string& dataFile, const std::string& target, const Sending& sending, std::string* place) {
  ForgetNote(dataFile);
  const int from = open(dataFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return StepFailure(errno, "cannot read the job's spool file " + dataFile, target, place);
  // A device or pipe takes the data as it comes. A file receives it whole
  // or not at all: the data goes to a temporary file beside it that
  // replaces it once complete, so a full disk leaves no half a job.
  struct stat info {};
  const bool stream = stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
  FileReplacement replacement;
  int to = -1;
  const auto failed = [&](int error, const std::string& what) {
    if (to >= 0) close(to);
    close(from);
    if (error == ECANCELED) return ERROR_PRINT_CANCELLED;
    return StepFailure(error, what, target, place);
  };
  if (stream) {
    if (const int error = OpenStream(target, S_ISFIFO(info.st_mode), sending, &to); error != 0) {
      return failed(error, "cannot open the port " + target);
    }
  } else if (replacement.Begin(target, kPortFileMode, ReplacedFileMode::New) != ERROR_SUCCESS) {
    return failed(replacement.LastErrno(), replacement.LastStep());
  } else if (to = open(replacement.TemporaryPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); to < 0) {
    return failed(errno, "cannot open the temporary file " + replacement.TemporaryPath());
  }
  if (stream) Tell(sending, 0);
  ULONGLONG taken = 0;
  Pumped pumped;
  {
    const BrokenPipeHeld held;
    pumped = Pump(from, to, sending, stream, &taken);
  }
  const std::string written = stream ? "the port " + target : "the temporary file " + replacement.TemporaryPath();
  if (pumped.error != 0 && pumped.reading) return failed(pumped.error, "cannot read the job's spool file " + dataFile);
  if (pumped.error != 0) {
    struct stat data {};
    const bool sized = fstat(from, &data) == 0;
    const std::string part = stream && taken > 0 && sized
                                 ? " after it had taken " + std::to_string(taken) + " of the job's " +
                                       std::to_string(data.st_size) + " bytes"
                                 : std::string();
    return failed(pumped.error, "cannot write " + written + part);
  }
  if (!stream && fsync(to) != 0) return failed(errno, "cannot write " + written);
  const int closed = close(to);
  to = -1;
  if (closed != 0) return failed(errno, "cannot write " + written);
  close(from);
  if (stream) return ERROR_SUCCESS;
  NoteReplacement(dataFile, replacement.TemporaryPath());
  DWORD error = DeliverIfWanted(sending, [&] { return replacement.Commit(); });
  if (error == ERROR_SUCCESS) Tell(sending, taken);
  if (error == ERROR_PRINT_CANCELLED) ForgetNote(dataFile);
  if (error != ERROR_SUCCESS && error != ERROR_PRINT_CANCELLED) {
    error = StepFailure(replacement.LastErrno(), replacement.LastStep(), target, place);
  }
  return error;
}

// Sends the data file to a port of either kind once the port is the job's.
DWORD SendWhenFree(const std::string& target, bool command, const std::string& dataFile, const Sending& sending,
                   std::string* place) {
  CPortLock port;
  if (const DWORD error = port.Acquire(target, command, [&] { return Wanted(sending); }, place);
      error != ERROR_SUCCESS) {
    return error;
  }
  if (!command) return WriteInto(dataFile, target, sending, place);
  ForgetNote(dataFile);
  return RunCommand(target, dataFile, sending);
}

}  // namespace

DWORD CPortWriter::CopyToFile(const std::string& dataFile, const std::string& target, const Sending& sending,
                              std::string* place) {
  return SendWhenFree(target, false, dataFile, sending, place);
}

DWORD CPortWriter::Send(WStringView port, const std::string& dataFile, const Sending& sending, std::string* place) {
  std::vector<std::pair<WString, WString>> ports;
  if (const DWORD error = CPrinterStore::Ports(&ports); error != ERROR_SUCCESS) return error;
  for (const auto& [name, monitor] : ports) {
    if (!WStrEqualI(name, port)) continue;
    return SendWhenFree(Utf16ToUtf8(name), WStrEqualI(monitor, kCommandPortMonitor), dataFile, sending, place);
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
