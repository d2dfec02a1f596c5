#pragma once
// One running program per user and name. The first start holds a lock file
// in the user's runtime folder and listens on a socket beside it, both
// named by a hash of the instance name; a later start finds the lock held,
// asks the first over the socket to come to the front and to open the files
// it was given, and ends. The lock goes with the process, so a program that
// died leaves no stale claim behind.
//
// The runtime folder is $XDG_RUNTIME_DIR; when that is unset or too deep
// for a socket's path, "kavelo-<uid>" in the temporary folder ($TMPDIR or
// /tmp). A folder there is used only when it is a real folder of this user
// that nobody else may enter; when another user took the name first, the
// next of a few numbered names ("kavelo-<uid>-1", ...) is tried, so every
// start of this user still finds the same one.

#include <string>
#include <vector>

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

  // `files` (absolute paths) go to the first process when it runs already.
  Outcome Claim(const std::string& name, const std::vector<std::string>& files = {});
  // Why the claim failed, naming the folder (after kFailed).
  const std::string& Problem() const { return m_problem; }
  // In the first process: true once for every later start that asked since
  // the last call (never waits), with the files those starts were given
  // added to `files` in the order they came.
  bool TakeRaiseRequest(std::vector<std::string>* files = nullptr);
  // The socket's path for a name (also where the lock lies, with ".lock");
  // empty when no runtime folder can be used, with the reason in `problem`.
  static std::string SocketPath(const std::string& name, std::string* problem = nullptr);

 private:
  std::string m_problem;
  int m_lock = -1;
  int m_listener = -1;
  std::string m_socketPath;
};
