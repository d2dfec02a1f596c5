/*
 * Turns error codes, with the place or file value recorded beside them, into one-line messages.
 * FailureInWords is the dispatcher: it tries the file value first, then codes whose place is
 * already the message, then module failures, and leaves the remainder to WriteFailureInWords,
 * which takes its reason from ErrorReason. LockFileMakingFailure and StepFailure run the other
 * way: they take an errno, return a code and fill the place that FailureInWords later prints.
 */
#include "platform/base/types/ErrorWords.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/base/types/WinError.h"

std::string ErrorReason(DWORD error) {
  switch (error) {
    // Codes with an errno counterpart are mapped back to it so that the C library words them; the
    // module codes have fixed texts.
    case ERROR_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED: return std::strerror(EACCES);
    case ERROR_FILENAME_EXCED_RANGE: return std::strerror(ENAMETOOLONG);
    case ERROR_BROKEN_PIPE: return std::strerror(EPIPE);
    case ERROR_TOO_MANY_OPEN_FILES: return std::strerror(EMFILE);
    case ERROR_BAD_EXE_FORMAT: return "not a module";
    case ERROR_MOD_NOT_FOUND: return "the module cannot be loaded";
    case ERROR_PROC_NOT_FOUND: return "the module lacks an entry it must have";
    default: return {};
  }
}

std::string WriteFailureInWords(DWORD error, const std::string& place) {
  return WriteFailureInWords(ErrorReason(error), place);
}

std::string WriteFailureInWords(const std::string& reason, const std::string& place) {
  if (place.empty()) return reason;
  std::error_code ignored;
  // The error_code overload does not throw, so a place that is missing or cannot be examined is
  // worded as a file.
  const std::string where =
      "cannot write " + std::string(std::filesystem::is_directory(place, ignored) ? "into " : "") + place;
  return reason.empty() ? where : where + ": " + reason;
}

DWORD LockFileMakingFailure(int error, const std::string& step, std::string* place) {
  *place = step + ": " + std::strerror(error);
  return ERROR_LOCK_FAILED;
}

DWORD StepFailure(int error, const std::string& what, const std::string& where, std::string* place) {
  // A used-up quota counts as a full disk; `what` is dropped here.
  if (error == ENOSPC || error == EDQUOT) {
    *place = where;
    return ERROR_DISK_FULL;
  }
  *place = what + ": " + std::strerror(error);
  return ERROR_EXTENDED_ERROR;
}

std::string SettingsFailureInWords(const std::string& settings, const std::string& reason, const std::string& where,
                                   bool write) {
  const std::string what = std::string(write ? "cannot write " : "cannot read ") + settings + " in " + where;
  return reason.empty() ? what : what + ": " + reason;
}

std::string BadValueInWords(DWORD error, const FileValue& value) {
  const std::string reason = ErrorReason(error);
  const std::string found =
      value.value.empty() ? " has no value for " : " has a bad value \"" + value.value + "\" for ";
  const std::string what = value.what + " " + value.file + found + value.key;
  return reason.empty() ? what : what + ": " + reason;
}

std::string FailureInWords(DWORD error, const std::string& place, const FileValue& value) {
  if (!value.file.empty()) return BadValueInWords(error, value);
  // A timeout without a place falls through to WriteFailureInWords and yields an empty string, as
  // ErrorReason has no words for it.
  if (error == ERROR_TIMEOUT && !place.empty()) return "it waited " + place;
  if (error == ERROR_LOCK_FAILED || error == ERROR_EXTENDED_ERROR) return place;
  const bool module = error == ERROR_MOD_NOT_FOUND || error == ERROR_BAD_EXE_FORMAT || error == ERROR_PROC_NOT_FOUND;
  if (module && !place.empty()) return "cannot load the module " + place;
  return WriteFailureInWords(error, place);
}
