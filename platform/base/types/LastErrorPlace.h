#pragma once
// Where the thread's last error happened, beside the last error itself
// (WinError.h), when the layer that set it knows: the file or folder a
// failed write went to, so that a message can say where as well as why
// ("cannot write into /var/spool: No space left on device"); for a wait
// that timed out (ERROR_TIMEOUT), how long it waited and for what ("10 s
// for a job number while another process held the print system's job
// numbers"); for a print job cancelled on its way to its port
// (ERROR_PRINT_CANCELLED), how much of it the port had taken ("1048576 of
// its 1776215 bytes"); for a lock or shared object that could not be
// taken (ERROR_LOCK_FAILED), what is wrong with it ("the port's lock file
// /dev/shm/kavelo-port.… is a pipe of the user nobody, not a plain file");
// for a module that could not be loaded, which module and why
// ("USP10.DLL: not found in /opt/kavelo/bin"); or the value of a file
// that could not be used.
// SetLastError forgets the place; SetLastErrorAt sets both.

#include <string>

#include "platform/base/types/WinTypes.h"

void SetLastErrorAt(DWORD error, const std::string& place);
const std::string& GetLastErrorPlace();

// A value read from a file that the reader could not use (a key of the
// driver data file naming no module of ours): what the file is to the
// reader ("the driver data file"), its path, the key and the value found
// under it (empty when the key is missing).
struct FileValue {
  std::string what;
  std::string file;
  std::string key;
  std::string value;
};
// The failure came from the value: it is the place, with no file or
// folder place beside it (a failed write did not happen in that file).
void SetLastErrorAt(DWORD error, const FileValue& place);
// The value the last error came from; an empty `file` when its place is
// none (SetLastError and SetLastErrorAt with a path forget it).
const FileValue& GetLastErrorFileValue();

// The thread's last error with its place, kept through a cleanup that may
// set another (a handle closed, an object freed, after the step that
// failed), and put back as it goes, so that the caller hears why the step
// failed.
class CKeptLastError {
 public:
  CKeptLastError();
  ~CKeptLastError();
  CKeptLastError(const CKeptLastError&) = delete;
  CKeptLastError& operator=(const CKeptLastError&) = delete;

 private:
  DWORD m_error;
  std::string m_place;
  FileValue m_value;
};
