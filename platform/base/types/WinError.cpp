/*
 * Keeps the last error per thread as three variables: the code, a place in words and a file value.
 * The setters keep at most one of the two places filled, so a message never pairs a code with the
 * place of an earlier failure. CKeptLastError saves and restores the three together.
 */
#include "platform/base/types/WinError.h"
#include "platform/base/types/LastErrorPlace.h"

#include <cerrno>
#include <utility>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
thread_local std::string t_lastErrorPlace;
thread_local FileValue t_lastErrorFileValue;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) {
  t_lastError = error;
  if (!t_lastErrorPlace.empty()) t_lastErrorPlace.clear();
  // `file` alone tells whether a value is recorded; the test spares the usual call an assignment.
  if (!t_lastErrorFileValue.file.empty()) t_lastErrorFileValue = FileValue();
}

// (Either place may be the one kept: it is assigned, never cleared first.)
void SetLastErrorAt(DWORD error, const std::string& place) {
  t_lastError = error;
  t_lastErrorPlace = place;
  if (!t_lastErrorFileValue.file.empty()) t_lastErrorFileValue = FileValue();
}

void SetLastErrorAt(DWORD error, const FileValue& place) {
  t_lastError = error;
  t_lastErrorFileValue = place;
  if (!t_lastErrorPlace.empty()) t_lastErrorPlace.clear();
}

// The reference is to the thread's own string, so the next error set changes what it shows; copy
// it to keep it.
const std::string& GetLastErrorPlace() { return t_lastErrorPlace; }

const FileValue& GetLastErrorFileValue() { return t_lastErrorFileValue; }

CKeptLastError::CKeptLastError()
    : m_error(t_lastError), m_place(t_lastErrorPlace), m_value(t_lastErrorFileValue) {}

// The variables are written directly, because a setter would forget one of the two places.
CKeptLastError::~CKeptLastError() {
  t_lastError = m_error;
  t_lastErrorPlace = std::move(m_place);
  t_lastErrorFileValue = std::move(m_value);
}

// Several errnos share a code, so the way back loses detail: EPERM becomes ERROR_ACCESS_DENIED,
// which ErrorReason words as EACCES. The last error is not touched.
DWORD WinErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ETIMEDOUT: return WAIT_TIMEOUT;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
  }
}
