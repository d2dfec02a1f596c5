/*
 * Starts a program with fork and exec, watches it through waitpid and /proc, and ends it by
 * signalling its process group. m_pid carries the state: it is positive from a successful Start
 * until Running reaps the child, and -1 otherwise. WaitForExit, Pause, Resume and Stop all go
 * through Running, so the exit status is picked up in one place. Status() has meaning only after
 * one of them has seen the child end.
 */
#include "testing/journey/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace journey {

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, const std::string& log) {
  if (arguments.empty() || m_pid > 0) return false;
  // Everything the child needs is made before the fork: after it, only
  // calls that are safe in a child of a threaded process.
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto equals = entry.find('=');
    // Split at the first '=' only: "A=b=c" gives the name A and the value b=c.
    if (equals != std::string::npos) merged[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  for (const auto& [name, value] : environment) merged[name] = value;
  std::vector<std::string> entries;
  for (const auto& [name, value] : merged) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (output < 0 || input < 0) {
    if (output >= 0) close(output);
    if (input >= 0) close(input);
    return false;
  }
  const pid_t parent = getpid();
  m_pid = fork();
  if (m_pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died between fork and prctl, and then no death signal would ever come;
    // the changed parent id shows it.
    if (getppid() != parent) _exit(127);
    setpgid(0, 0);
    // The copies made by dup2 do not carry O_CLOEXEC, so they stay open across the exec.
    if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0)
      _exit(127);
    close_range(3, ~0U, 0);
    execvpe(argv[0], argv.data(), envp.data());
    // Reached only when the exec fails. Start still returns true in the parent, so a program that
    // cannot be found shows up as exit code 127.
    _exit(127);
  }
  close(output);
  close(input);
  m_status = -1;
  return m_pid > 0;
}

bool ChildProcess::Running() {
  if (m_pid <= 0) return false;
  int status = 0;
  const pid_t done = waitpid(m_pid, &status, WNOHANG);
  if (done == 0) return true;
  m_status = done == m_pid ? status : -1;
  // Once reaped, the id may be given to another process, so it is dropped here and no later signal
  // can reach a stranger.
  m_pid = -1;
  return false;
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::chrono::milliseconds ChildProcess::CpuTime() const {
  if (m_pid <= 0) return std::chrono::milliseconds(-1);
  std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::chrono::milliseconds(-1);
  // The command name in parentheses may hold spaces: the fields after it
  // are counted from its closing parenthesis. utime and stime are the
  // 14th and 15th fields, in clock ticks.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::chrono::milliseconds(-1);
  // Skips the parenthesis and the space after it, so the first field read is the 3rd, the state.
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (index == 15) {
      stime = std::strtoull(field.c_str(), nullptr, 10);
      break;
    }
  }
  const long ticks = sysconf(_SC_CLK_TCK);
  // At 100 ticks a second, 150 user and 50 system ticks give 200 * 1000 / 100 = 2000 ms.
  return std::chrono::milliseconds((utime + stime) * 1000 / static_cast<unsigned long long>(ticks > 0 ? ticks : 100));
}

char ChildProcess::State() const {
  if (m_pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

void ChildProcess::Pause() {
  if (Running()) kill(m_pid, SIGSTOP);
}

void ChildProcess::Resume() {
  if (Running()) kill(m_pid, SIGCONT);
}

void ChildProcess::Stop() {
  if (!Running()) return;
  // Its whole process group: whatever it started for itself goes too.
  const pid_t group = m_pid;
  kill(-group, SIGTERM);
  // A stopped process keeps SIGTERM pending until it is continued, so a paused child would
  // otherwise sit out the whole wait.
  kill(-group, SIGCONT);
  if (WaitForExit(std::chrono::milliseconds(3000))) return;
  kill(-group, SIGKILL);
  WaitForExit(std::chrono::milliseconds(3000));
}

int RunToEnd(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
             const std::string& log, std::chrono::milliseconds limit) {
  ChildProcess child;
  if (!child.Start(arguments, environment, log)) return -1;
  // After an overrun the child still runs; the destructor of `child` stops it on the way out,
  // which can add about six seconds to `limit`.
  if (!child.WaitForExit(limit)) return -1;
  return WIFEXITED(child.Status()) ? WEXITSTATUS(child.Status()) : -1;
}

}  // namespace journey
