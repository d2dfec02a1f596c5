#pragma once
// A program the journey starts beside itself (the window manager, the
// designer, a tool): its own process with the environment given, ended
// with the object unless it ended before. It dies with the test, however
// the test ends.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace journey {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `arguments[0]` (a path, or a name looked up on PATH) with the
  // test's environment changed by `environment`; its output goes to `log`
  // (appended). False when it could not start.
  bool Start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
             const std::string& log);
  pid_t Pid() const { return m_pid; }
  // Whether it still runs (false once it ended and was reaped).
  bool Running();
  // Waits up to `limit` for it to end; true once it has. Its exit status
  // is then `Status()` (as waitpid gives it).
  bool WaitForExit(std::chrono::milliseconds limit);
  int Status() const { return m_status; }
  // The processor time it used so far, user and system, from /proc; a
  // negative duration once it ended.
  std::chrono::milliseconds CpuTime() const;
  // Its main thread's scheduling state from /proc ('R' running or ready to
  // run, 'S' asleep, ...); 0 once it ended.
  char State() const;
  // Holds it where it is, and lets it go on, as a machine too busy to run
  // it for a while does: what reaches it meanwhile waits for it.
  void Pause();
  void Resume();
  // Ends it (SIGTERM, then SIGKILL), held or not, and reaps it.
  void Stop();

 private:
  pid_t m_pid = -1;
  int m_status = -1;
};

// Runs a program to its end (at most `limit`); answers its exit code, or
// -1 when it did not start, was killed or overran.
int RunToEnd(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
             const std::string& log, std::chrono::milliseconds limit);

}  // namespace journey
