/*
 * Turns failures of file operations into CFileException objects and into message texts. Two
 * switches map Windows codes and errno values onto one set of causes; the throw helpers run the
 * matching switch and throw a new object by pointer. A failure raised from an errno keeps the
 * cause, a Windows code and the errno itself. The message is built from the cause and the file
 * name, while SystemReason goes back to the errno for wording that the other two have lost.
 */
#include "platform/framework/files/FileException.h"

#include <cerrno>
#include <cstring>

#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/WinError.h"

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  // Indexed by the cause, so the order must follow the enum in the header: accessDenied is 5, and
  // the sixth text is the one about denied access.
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unknown error occurred while accessing %s.",
      "%s was not found.",
      "%s contains an invalid path.",
      "%s could not be opened because there are too many open files.",
      "Access to %s was denied.",
      "An invalid file handle was associated with %s.",
      "%s could not be removed because it is the current directory.",
      "%s could not be created because the directory is full.",
      "Seek failed on %s.",
      "A hardware I/O error was reported while accessing %s.",
      "A sharing violation occurred while accessing %s.",
      "A locking violation occurred while accessing %s.",
      "Disk full while accessing %s.",
      "An attempt was made to access %s past its end.",
  };
  // m_cause is a public int and can hold a number outside the enum; 99 would index past the table,
  // so it gets text 1 instead.
  const int index = (m_cause >= none && m_cause <= endOfFile) ? m_cause : genericException;
  const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString();
  CString text;
  // A name longer than its folder takes is no invalid path: it says so in
  // the system's words.
  if (m_lOsError == static_cast<LONG>(ERROR_FILENAME_EXCED_RANGE)) {
    text.Format("%s: %s.", name, ErrorReason(ERROR_FILENAME_EXCED_RANGE).c_str());
  } else {
    text.Format(kTexts[index], name);
  }
  return CopyMessage(text, lpszError, nMaxError);
}

// The errno wins when there is one: EISDIR gives the system's own phrase, where the cause says no
// more than accessDenied.
std::string CFileException::SystemReason() const {
  return m_nErrno != 0 ? std::strerror(m_nErrno) : ErrorReason(static_cast<DWORD>(m_lOsError));
}

int CFileException::OsErrorToException(LONG lOsError) {
  switch (static_cast<DWORD>(lOsError)) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
  }
}

int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    // A non-blocking lock request answers EWOULDBLOCK when another open holds a conflicting lock,
    // hence a sharing violation.
    case EWOULDBLOCK: return sharingViolation;
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName) {
  throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// The cause comes straight from the errno, not from the translated Windows code. ESPIPE thus
// arrives as badSeek, a cause OsErrorToException never gives.
void CFileException::ThrowErrno(int nErrno, LPCSTR lpszFileName) {
  auto* e = new CFileException(ErrnoToException(nErrno), static_cast<LONG>(WinErrorFromErrno(nErrno)), lpszFileName);
  e->m_nErrno = nErrno;
  throw e;
}

// Throws a new heap object because this one may be a local of the caller, as in the CStdioFile
// constructor, and would be gone by the time a handler looks at it. The constructor takes no
// errno, so that is carried over separately.
void CFileException::ThrowCopy() const {
  auto* e = new CFileException(m_cause, m_lOsError, m_strFileName);
  e->m_nErrno = m_nErrno;
  throw e;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
