#pragma once
// A lock that the processes of every user of the machine take in turn (a
// printer's port, the print system's job numbers): an flock of a lock file
// in a folder that every user may make files in (/dev/shm, owned by root
// and sticky: only a file's owner, or root, may remove it from there).
// Whichever process comes first makes the file: readable by everyone and
// writable by its maker alone, whatever the maker's umask, as taking the
// lock needs no more than reading. It has that mode before it has its
// name, so that another user's process never finds it there shut to it,
// and waits for the lock as for any held one: it is made under a name of
// its own in the folder ("kavelo-lock-making." and six characters that
// mkostemp chooses), held by its maker from then on, given its mode and
// renamed to the lock's name unless a file has it, all of it without
// /proc (which a container or a chroot may lack). A maker killed before
// it renamed the file leaves it under its own name, held by nobody: it
// goes as the next process of its user takes a lock there. A name
// there that is no plain file (a link, a pipe someone made) is never
// followed nor opened: it is refused, naming it, what it is and whose it
// is, as is a file this user may not open. The kernel lets go of the lock
// when its process ends, so a process killed while it held the lock
// leaves it to the next in line.
//
// A file of the process's own user goes as its lock is let go, so that
// the folder keeps no lock file that nobody holds: a process that waits
// on it meanwhile finds it gone once it has the lock, and takes the file
// that has its name then. Another user's file (one whose process ended
// while it held it) is left for that user's next process, by root's as
// by any other user's: root is not to remove by name a file of another
// user in a folder where that user may put another file under the name
// at any moment, and so every user's processes treat the folder alike.

#include <functional>
#include <string>

#include "platform/base/types/WinTypes.h"

class CSharedLockFile {
 public:
  CSharedLockFile() = default;
  // Lets go of the lock, if held, and removes the file when it is this
  // process's user's.
  ~CSharedLockFile();
  CSharedLockFile(const CSharedLockFile&) = delete;
  CSharedLockFile& operator=(const CSharedLockFile&) = delete;

  // Takes the lock of the file at `path`, making the file when it is not
  // there (removing first this user's files being made in its folder that
  // nobody holds); `what` names it in messages ("the port's lock file").
  // While another process holds it, waits for as long as `wanted` answers
  // true, asked at most every `stepMs` (sooner at first, as most locks are
  // held for a moment only). ERROR_SUCCESS once held; ERROR_CANCELLED when
  // `wanted` answered false first; or the failure with its place:
  // ERROR_LOCK_FAILED with what is wrong in words, naming the file: what
  // its name is ("the port's lock file PATH is a pipe of the user nobody,
  // not a plain file"), or the step that failed and the system's words for
  // why ("cannot make the port's lock file PATH: Too many open files", the
  // same with "No space left on device" where no room or no free name is
  // left in the folder, "cannot rename the port's lock file MAKING to PATH:
  // Invalid cross-device link", "the port's lock file PATH cannot be
  // locked: No locks available").
  DWORD Take(const std::string& path, const std::string& what, DWORD stepMs, const std::function<bool()>& wanted,
             std::string* place);

  // Removes the lock file at `path` when no process holds it (one left by
  // a process that ended while it held it) and it is this process's
  // user's, taking its lock to do so, as a process lets go of its own.
  static void RemoveUnheld(const std::string& path);

 private:
  DWORD Open(const std::string& path, const std::string& what, std::string* place);
  void Close();

  int m_file = -1;
  std::string m_path;
  bool m_own = false;  // the file is this process's user's
};
