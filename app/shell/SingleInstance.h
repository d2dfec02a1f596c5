#pragma once
// One running program per user and name. The first start holds a lock file
// in the user's runtime folder ($XDG_RUNTIME_DIR; a private folder under
// /tmp when that is unset or too deep for a socket's path) and listens on a
// socket beside it, both named by a hash of the instance name; a later start finds the
// lock held, asks the first over the socket to come to the front and ends.
// The lock goes with the process, so a program that died leaves no stale
// claim behind.

#include <string>

class CSingleInstance {
 public:
  enum class Outcome {
    kFirst,    // this process runs the program
    kRunning,  // another process runs it and has been asked to come forward
    kFailed,   // the runtime folder or lock cannot be made
  };

  CSingleInstance() = default;
  ~CSingleInstance();
  CSingleInstance(const CSingleInstance&) = delete;
  CSingleInstance& operator=(const CSingleInstance&) = delete;

  Outcome Claim(const std::string& name);
  // In the first process: TRUE once for every later start that asked since
  // the last call (never waits).
  bool TakeRaiseRequest();
  // The socket's path for a name (also where the lock lies, with ".lock").
  static std::string SocketPath(const std::string& name);

 private:
  int m_lock = -1;
  int m_listener = -1;
  std::string m_socketPath;
};
