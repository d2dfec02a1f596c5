/*
 * Starts programs and makes each one a waitable kernel object. The CreateProcess functions resolve
 * the name with FindProgram and meet in Spawn, which enters one CProcess in the handle table for
 * both returned handles. From then on a detached thread blocks in waitpid and publishes the exit
 * code through Finish, while the functions that take a process handle look the object up and ask
 * it. The mutex of the object guards its finished flag and codes.
 */
#include "platform/system/processes/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/processes/CommandLine.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/modules/ModuleSearch.h"
#include "platform/system/processes/Thread.h"

extern char** environ;

namespace {

// Atomic, as one thread may switch it while another is starting a program; Spawn reads it once per
// start.
std::atomic<bool> g_startedProgramsQuiet{false};

// A started program. A thread of its own waits for it, so that it is reaped
// as soon as it ends and its handle becomes signalled then.
class CProcess : public CKernelObject {
 public:
  explicit CProcess(pid_t pid) : m_pid(pid) {}

  pid_t Pid() const { return m_pid; }

  // Called once, after a shared_ptr owns the object, since shared_from_this needs one. The
  // thread's own reference keeps the object alive until the program is reaped, even if its handles
  // are closed earlier.
  void WatchForEnd() {
    std::shared_ptr<CProcess> self = std::static_pointer_cast<CProcess>(shared_from_this());
    std::thread([self] {
      int status = 0;
      pid_t rc;
      // A signal handled by this thread can interrupt waitpid without the program having ended, so
      // the wait is taken up again.
      do {
        rc = waitpid(self->m_pid, &status, 0);
      } while (rc < 0 && errno == EINTR);
      // Stands when waitpid fails, so that Finish still runs and nobody waits forever.
      DWORD code = 1;
      if (rc == self->m_pid) {
        // An exit status is at most 255, so a program that ends by itself is not mistaken for
        // STILL_ACTIVE, which is 259.
        if (WIFEXITED(status)) code = static_cast<DWORD>(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) code = 128 + static_cast<DWORD>(WTERMSIG(status));
      }
      self->Finish(code);
    }).detach();
  }

  DWORD ExitCode() const {
    std::lock_guard lock(m_mutex);
    return m_finished ? m_exitCode : STILL_ACTIVE;
  }

  // Only asks for the end: the object becomes signalled later, when the watching thread has reaped
  // the program. The code is stored under the mutex before the kill, so that Finish finds it and
  // reports it instead of 128 + 9 = 137. A program already finished keeps its own code.
  bool Terminate(UINT code) {
    std::lock_guard lock(m_mutex);
    if (m_finished) return false;
    m_forcedCode = code;
    m_forced = true;
    return kill(m_pid, SIGKILL) == 0;
  }

  bool IsWaitable() const override { return true; }
  // Takes nothing from the object: once finished it stays signalled for every later wait.
  DWORD TryAcquire() override {
    std::lock_guard lock(m_mutex);
    return m_finished ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock lock(m_mutex);
    // Handled apart because INFINITE is 0xFFFFFFFF, which as a count of milliseconds would run out
    // after about 49.7 days.
    if (milliseconds == INFINITE) {
      m_changed.wait(lock, [this] { return m_finished; });
      return WAIT_OBJECT_0;
    }
    // The predicate is tested before sleeping and after each wake-up, so a timeout of 0 just
    // reports the present state and a spurious wake-up does not end the wait.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_finished; })
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
  }

 private:
  // The code is set together with the flag under the mutex, so whoever sees the process finished
  // also sees its final code. All waiters are woken, as the end releases each of them.
  void Finish(DWORD code) {
    std::lock_guard lock(m_mutex);
    m_exitCode = m_forced ? m_forcedCode : code;
    m_finished = true;
    m_changed.notify_all();
  }

  const pid_t m_pid;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_finished = false;
  bool m_forced = false;
  DWORD m_forcedCode = 0;
  DWORD m_exitCode = STILL_ACTIVE;
};

bool IsRunnableFile(const std::string& path) {
  struct stat st {};
  // Folders commonly carry the execute bit too, hence the test for a regular file. stat follows
  // symbolic links, so a link to a program counts.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindExactly(const std::string& name) {
  if (name.empty()) return {};
  // A name with a slash is a path and is taken as it stands, without any search.
  if (name.find('/') != std::string::npos) return IsRunnableFile(name) ? name : std::string();
  const std::string own = ExecutableFolder() + "/" + name;
  if (IsRunnableFile(own)) return own;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // With "/a::/b" the entries are "/a", an empty one and "/b". After the last, end is the size 6
  // and start becomes 7, which ends the loop.
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    // An empty entry would mean the current folder, which is not searched.
    if (!folder.empty() && IsRunnableFile(folder + "/" + name)) return folder + "/" + name;
    start = end + 1;
  }
  return {};
}

bool EndsWithExe(const std::string& name) {
  // Longer than 4, so that cutting the ending off never leaves an empty name.
  return name.size() > 4 && StrCmpIAscii(std::string_view(name).substr(name.size() - 4), ".exe") == 0;
}

// The environment block of CreateProcess as "name=value" strings.
std::vector<std::string> EnvironmentStrings(LPVOID block, bool wide) {
  std::vector<std::string> strings;
  if (wide) {
    for (auto* p = static_cast<const WCHAR*>(block); *p; p += WStrLen(p) + 1) strings.push_back(Utf16ToUtf8(p));
  } else {
    for (auto* p = static_cast<const char*>(block); *p; p += std::strlen(p) + 1) strings.emplace_back(p);
  }
  return strings;
}

// Expects `program` already resolved and `arguments` to include the program name as its first
// entry. A null `environment` passes ours on, while an empty vector starts the program with no
// variables at all.
BOOL Spawn(const std::string& program, const std::vector<std::string>& arguments,
           const std::vector<std::string>* environment, const std::string& currentDirectory,
           LPPROCESS_INFORMATION info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Checked up front to give a bad folder its own error; a failed change of folder inside
  // posix_spawn could otherwise come back as ENOENT and read as a missing program.
  if (!currentDirectory.empty()) {
    struct stat st {};
    if (stat(currentDirectory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }
  // posix_spawn takes pointers to non-const characters, so copies are made. The pointers lead into
  // these strings, which must not change or go away before the call.
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment ? *environment : std::vector<std::string>();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder is changed in the child before the program is loaded, which is why FindProgram
  // returns absolute paths.
  if (!currentDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, currentDirectory.c_str());
  if (g_startedProgramsQuiet) {
    for (const int output : {STDOUT_FILENO, STDERR_FILENO}) {
      posix_spawn_file_actions_addopen(&actions, output, "/dev/null", O_WRONLY, 0);
    }
  }
  pid_t pid = 0;
  // Returns the error number itself rather than setting errno, so the mapping below works on rc.
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    SetLastError(rc == ENOENT ? ERROR_FILE_NOT_FOUND : rc == ENOEXEC ? ERROR_BAD_EXE_FORMAT : WinErrorFromErrno(rc));
    return FALSE;
  }
  auto process = std::make_shared<CProcess>(pid);
  // Started as soon as the object exists, so the program is reaped whatever becomes of the
  // handles.
  process->WatchForEnd();
  info->hProcess = CKernelHandleTable::Instance().Insert(process);
  info->hThread = CKernelHandleTable::Instance().Insert(process);
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

BOOL StartFromCommandLine(const std::string& application, const std::string& commandLine, LPVOID environment,
                          bool wideEnvironment, const std::string& currentDirectory, DWORD startFlags,
                          LPPROCESS_INFORMATION info) {
  if (startFlags & STARTF_USESTDHANDLES) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::vector<std::string> arguments = SplitCommandLine(commandLine);
  // The application name decides which file runs, but the arguments still come whole from the
  // command line, its first one included. With an empty command line the name becomes the only
  // argument.
  const std::string name = !application.empty() ? application : arguments.empty() ? std::string() : arguments[0];
  if (arguments.empty()) arguments.push_back(name);
  const std::string program = FindProgram(name);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::vector<std::string> env;
  if (environment) env = EnvironmentStrings(environment, wideEnvironment);
  // The pointer, not the vector's size, tells whether a block was given, so an empty block is not
  // taken for "pass ours on".
  return Spawn(program, arguments, environment ? &env : nullptr, currentDirectory, info);
}

}  // namespace

std::string FindProgram(const std::string& name) {
  std::string found = FindExactly(name);
  if (found.empty() && EndsWithExe(name)) found = FindExactly(name.substr(0, name.size() - 4));
  // Absolute, so that a program found through a relative folder still runs
  // in another current folder.
  std::error_code error;
  // If the absolute path cannot be formed, the result is an empty path, which callers treat as not
  // found.
  if (!found.empty() && found[0] != '/') found = std::filesystem::absolute(found, error).string();
  return found;
}

// The unnamed parameters have no effect here, and of the creation flags only
// CREATE_UNICODE_ENVIRONMENT is looked at. A null string is passed on as an empty one, so an empty
// application name also falls back to the command line.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
  if (!applicationName && !commandLine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return StartFromCommandLine(applicationName ? applicationName : "", commandLine ? commandLine : "", environment,
                              (creationFlags & CREATE_UNICODE_ENVIRONMENT) != 0,
                              currentDirectory ? currentDirectory : "", startupInfo ? startupInfo->dwFlags : 0,
                              processInformation);
}

// Converts its strings to UTF-8 and then takes the same way as CreateProcessA. The environment
// goes through untouched, because its width depends on the flag and not on which of the two
// functions was called.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
  if (!applicationName && !commandLine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return StartFromCommandLine(applicationName ? Utf16ToUtf8(applicationName) : "",
                              commandLine ? Utf16ToUtf8(commandLine) : "", environment,
                              (creationFlags & CREATE_UNICODE_ENVIRONMENT) != 0,
                              currentDirectory ? Utf16ToUtf8(currentDirectory) : "",
                              startupInfo ? startupInfo->dwFlags : 0, processInformation);
}

BOOL CreateProcessFromArguments(const std::vector<std::string>& arguments, const std::string& currentDirectory,
                                LPPROCESS_INFORMATION processInformation) {
  if (arguments.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string program = FindProgram(arguments[0]);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // A null environment, so the program gets ours.
  return Spawn(program, arguments, nullptr, currentDirectory, processInformation);
}

void SetStartedProgramsQuiet(bool quiet) { g_startedProgramsQuiet = quiet; }

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto object = CKernelHandleTable::Instance().LookupAs<CProcess>(process);
  if (!object || !exitCode) {
    // Only the null pointer is reported here; after a failed lookup the last error stays as the
    // lookup left it.
    if (object) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

// Success means that the signal was sent, so GetExitCodeProcess may still give STILL_ACTIVE just
// afterwards; wait on the handle for the end. A program that has already finished gives
// ERROR_ACCESS_DENIED.
BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto object = CKernelHandleTable::Instance().LookupAs<CProcess>(process);
  if (!object) return FALSE;
  if (!object->Terminate(exitCode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

// The id stays readable after the program has ended, as the object keeps it; 0 means that the
// handle names no process.
DWORD GetProcessId(HANDLE process) {
  auto object = CKernelHandleTable::Instance().LookupAs<CProcess>(process);
  return object ? static_cast<DWORD>(object->Pid()) : 0;
}
