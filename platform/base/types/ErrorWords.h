#pragma once
// A failure in the words of the standard tools, for messages that say why
// and where as well as what ("cannot write into /var/spool: No space left
// on device").

#include <string>

#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinTypes.h"

// The system's reason behind a Windows error ("No space left on device",
// "not a module"); empty when the error names none a person can act on.
std::string ErrorReason(DWORD error);
// A failed write with the place it went to, as the layer that failed told
// it (GetLastErrorPlace): "cannot write into FOLDER: REASON" for a folder,
// "cannot write FILE: REASON" for a file; the reason alone without a place,
// the place alone without a reason, and empty when neither is known.
std::string WriteFailureInWords(DWORD error, const std::string& place);
// The same with the reason in the system's words ("Operation not
// permitted"), for a failure that no Windows code tells as it is.
std::string WriteFailureInWords(const std::string& reason, const std::string& place);
// Settings that could not be read or written where they are kept (their
// file), as the layer that keeps them told it: "cannot write the printer
// settings in FILE: No space left on device" ("cannot read" for a read);
// without the reason when it told none.
std::string SettingsFailureInWords(const std::string& settings, const std::string& reason, const std::string& where,
                                   bool write);
// A value of a file that could not be used, as the reader told it: "the
// driver data file FILE has a bad value \"VALUE\" for KEY: REASON", or
// "... has no value for KEY" when the key is missing or empty; without the
// reason when the error names none.
std::string BadValueInWords(DWORD error, const FileValue& value);
// A step of making a lock file (a shared lock, a process's life file) in
// its folder that failed with the system's `error`: ERROR_LOCK_FAILED with
// `step` (what it did, on which file: "cannot make the life file PATH")
// and the system's words for the error as its place ("...: Too many open
// files", "...: No space left on device"), so that no reason is lost (a
// file system without RENAME_NOREPLACE, EINVAL) nor told as another (EPERM
// is not EACCES's "Permission denied"), and a folder with no room left
// names the file it had no room for.
DWORD LockFileMakingFailure(int error, const std::string& step, std::string* place);
// A step on a file that failed with the system's `error`, told whole where
// no Windows code tells the error as it is (EPERM is not EACCES's
// "Permission denied"; a lock refused, an input/output error or a rename
// across devices have none): ERROR_EXTENDED_ERROR, with `what` (the step
// and its file: "cannot lock the spool file PATH") and the system's words
// for the error as its place ("...: No locks available"). A full disk
// keeps its code, with `where` (the file or folder that has no room) as its
// place, as its callers tell it ("cannot write into FOLDER: No space left
// on device").
DWORD StepFailure(int error, const std::string& what, const std::string& where, std::string* place);
// A failure as the layer that failed told it (GetLastErrorPlace,
// GetLastErrorFileValue): a bad value when its place is a value of a file,
// "it waited PLACE" for a wait that timed out, the place alone for a lock
// that could not be taken or a step told whole (ERROR_EXTENDED_ERROR: it
// says what is wrong), "cannot load the module
// PLACE" for a module that could not be loaded (the place names it and
// says why), else a failed write.
std::string FailureInWords(DWORD error, const std::string& place, const FileValue& value);
