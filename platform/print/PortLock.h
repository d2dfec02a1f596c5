#pragma once
// One job at a time on a port, as every spooler sends jobs: a job holds its
// port while it is sent, so that the data of two jobs never mix in a device
// or a pipe, and a command or a file of a port takes one job after the
// other, whichever user's process sends them (the printers are the
// machine's).
//
// The lock goes by what the port reaches, not by the name it was given, so
// that any two names of one port (a symbolic link, a doubled slash) wait
// for each other: a device or a pipe by its device and inode; a port file,
// which every job replaces with a new file, by the folder it lies in (its
// device and inode) and its name there, once links are followed; a command
// port by its command line. The lock is a lock file (CSharedLockFile)
// named by that identity in the machine's folder for shared objects
// (/dev/shm, owned by root and sticky: every user may make files in it,
// and only a file's owner, or root, may remove it). A name there that is
// no plain file is refused, naming it and what it is: every job to the
// port fails so until its owner removes it. A job killed while it held
// the port leaves it to the next job in line; the file it leaves goes at
// the start of the next job of its user, as does every lock file of that
// user's that nobody holds (a process removes no other user's lock file).
//
// A job waits for its port as long as the port is busy, but never beyond
// the job's own life: it looks every kWaitStepMs whether it is still wanted,
// and one that is not (cancelled meanwhile) ends its wait without touching
// the port. A waiting process holds nothing, so killing it harms no job.

#include <functional>
#include <string>

#include "platform/base/types/WinTypes.h"
#include "platform/system/files/SharedLockFile.h"

class CPortLock {
 public:
  CPortLock() = default;
  CPortLock(const CPortLock&) = delete;
  CPortLock& operator=(const CPortLock&) = delete;

  // How often a waiting job looks whether it is still wanted.
  static constexpr DWORD kWaitStepMs = 100;

  // Waits until the port is this job's: `port` is the path of a file,
  // device or pipe, or with `command` a command port's command line.
  // ERROR_SUCCESS, ERROR_PRINT_CANCELLED when `wanted` answered false
  // first, or the failure of the lock file with its place in `place`
  // (CSharedLockFile::Take): ERROR_LOCK_FAILED with what is wrong with the
  // file in words, naming it ("the port's lock file PATH is a symbolic link
  // of the user nobody, not a plain file", "cannot make the port's lock
  // file PATH: Too many open files", "...: No space left on device"). The
  // port is held until this object goes.
  DWORD Acquire(const std::string& port, bool command, const std::function<bool()>& wanted, std::string* place);
  // The lock file of a port (as Acquire takes it): the same for every name
  // of the port.
  static std::string LockFilePath(const std::string& port, bool command);

 private:
  CSharedLockFile m_file;
};
