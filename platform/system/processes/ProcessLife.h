#pragma once
// A process as any other process can tell whether it still runs, whatever
// the pid namespace, the user or the view of /proc of the one that asks: a
// process id means nothing outside its pid namespace (kill and /proc there
// answer for another process or for none), and /proc may be hidden or show
// only the asking user's processes.
//
// Each process that names itself in a record (a print job, a temporary file
// of the spooler, a request for a spool stream) holds, for as long as it
// lives, a write lock (the lock of an open file description) of a file of
// its own in the shared-object folder, its life file
// "kavelo-life.<user id>.<key>": readable by every user, writable by its
// maker's user alone, made at its first ask with a key of 16 hex digits
// drawn at random, which no process is given again. It has ended exactly
// when its life file is gone, or another process can take a read lock of
// it: the kernel lets go of the write lock with the process however it
// ended (killed, crashed). Only a process that may write the file, of its
// maker's user, can hold a write lock of it, so another user's process can
// neither keep an ended process running (a read lock of its file takes
// nothing from the next one that asks) nor end a running one; and a file
// under the name that is not the maker's user's is not its life file.
//
// A process that ends by itself (exit) removes its life file; one killed
// leaves it to the next of its user's processes that removes ended ones.
// A process forked from one that has its life file has none until it asks,
// and never names itself by its parent's; a program that replaces itself
// (exec) lets go of its life, as the records of the program before have
// ended. A life file that cannot be looked at (no file number left) is
// taken for a running process's: a record goes only once its process is
// known to have ended.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/base/types/WinTypes.h"

struct ProcessLife {
  uid_t user = 0;   // the maker's user
  std::string key;  // 16 hex digits; empty: no process

  // The calling process's life, its life file made at the first ask. An
  // empty key where the file cannot be made, with the error and its place
  // (in words the step that failed, on which file, and why: "cannot make
  // the life file PATH: No space left on device") in `error` and `place`.
  static ProcessLife Own(DWORD* error = nullptr, std::string* place = nullptr);
  // Whether the process still runs (see above). An empty key names no
  // process.
  bool IsRunning() const;
  // "<user id>.<key>", as a record names the process; and back, false for
  // a text that is none.
  std::string Text() const;
  static bool FromText(std::string_view text, ProcessLife* life);
  // Whether the text is a key (16 hex digits, in capitals).
  static bool IsKey(std::string_view text);
  // Removes this user's life files whose processes have ended, as their
  // records go once they are found ended.
  static void RemoveEnded();

  // "<prefix><key>s": how the name of a file the calling process makes
  // begins, the rest the maker's own and ".tmp" at its end, so that a later
  // process of its user can tell from the name alone whether the maker
  // still runs (the spooler's "DSP" temp files, the option files "odi").
  // False, with the error and its place as the thread's last error, where
  // this process has no life file.
  static bool OwnFileStem(std::string_view prefix, std::string* stem);
  // The maker, of this user, that a name made so names
  // ("<prefix><key>s<1 to 4 hex digits>.tmp"); false for any other name.
  static bool MakerOfFile(std::string_view name, std::string_view prefix, ProcessLife* maker);
};
